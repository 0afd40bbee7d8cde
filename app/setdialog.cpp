/*
 * Builds the preferences dialog. A column of page buttons switches between a quick-save page
 * (folder, naming rule, prefix, file type, live sample name), a language page of radio buttons and
 * a recording page (name and folder). InitContent loads stored settings, falling back for
 * out-of-range values, and the Get methods read them back. The box indices equal the RYRULES and
 * RYTYPE values because the boxes are filled in enum order. Rule, type and prefix edits refresh
 * the sample. Prefix and recording-name edits run UpdateNameCheck, which disables OK while a name
 * is unsafe. SetFolderChooser and SetClock replace the folder picker and the clock.
 */
#include "setdialog.h"

#include "elidedlineedit.h"
#include "onelinetextedit.h"
#include "ryelidedlabel.h"
#include "storedfolder.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The size of kLanguageNames and the number of language radio buttons, so the button index equals
// the RYLANG value.
constexpr int kLanguageCount = 12;
constexpr int kDialogWidth = 560;
constexpr int kDialogHeight = 320;
// The least width of the page-button column; a wider button text widens the column.
constexpr int kPageColumnWidth = 120;

// Names of the languages in RYLANG order, each in its own script; the first
// comes from the language table. The Russian name starts with a Latin "P".
const char* const kLanguageNames[kLanguageCount] = {
    nullptr,
    "English",
    "French (Français)",
    "German (Deutsch)",
    "Indonesian (Bahasa Indonesia)",
    "Japanese (日本語)",
    "Polish (Polski)",
    "Russian (Pусский)",
    "Simplified Chinese (简体中文)",
    "Traditional Chinese (繁體中文)",
    "Turkish (Türkçe)",
    "Spanish (Español)",
};

const char kQuickSaveFallback[] = "Quick Save";
// Used only when the language table lacks "ids_prefix_invalid".
const char kPrefixInvalid[] =
    "The prefix must not contain \"/\", \"..\" or control characters such as a line break or a tab.";
const char kRecordNameInvalid[] =
    "The recording name must not contain \"/\", \"..\" or control characters such as a line break or a tab.";

QFrame* CreateBoxFrame()
{
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

QSpacerItem* CreateVerticalSpacer()
{
    return new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

QString PicturesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

QString MoviesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
}

QString ChooseFolder(QWidget* parent, const QString& caption, const QString& start)
{
    return QFileDialog::getExistingDirectory(parent, caption, start, QFileDialog::ShowDirsOnly);
}

// The text of `id`, or the fixed English text when the table has none.
QString TextOr(const QMap<QString, QString>& lang, const char* id, const char* fallback)
{
    // An empty translation counts as missing, as an absent key does.
    const QString text = lang.value(QLatin1String(id));
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

// The room a name of the longest rule takes in the label, in the widest of
// the types, as the label itself lays out a text.
int WidestSampleWidth(QLabel* label, const QDateTime& time)
{
    // The label's current text is saved and restored, so measuring leaves the shown sample
    // unchanged.
    const QString shown = label->text();
    int width = 0;
    for (int type = 0; type < kQuickSaveTypeCount; ++type) {
        // Measured with no prefix and counter 1, so only a user's prefix can make the sample wider
        // than this.
        label->setText(QuickSaveName(RULE_YYYY_MM_DD_HH_MM_SS, static_cast<RYTYPE>(type), QString(), 1, time));
        width = std::max(width, label->sizeHint().width());
    }
    label->setText(shown);
    return width;
}

}  // namespace

SetDialog::SetDialog(QMap<QString, QString> lang, QWidget* parent)
    : QDialog(nullptr)
    , m_lang(std::move(lang))
    , m_chooseFolder(ChooseFolder)
    , m_clock(&QDateTime::currentDateTime)
{
    // The main window keeps the dialog for its whole life as a window of its
    // own, so the caller's widget is deliberately not made its parent.
    Q_UNUSED(parent);
    // Builds every page before FittingSize measures them.
    InitPanel();
    setFixedSize(FittingSize());
    setWindowFlags(Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
}

void SetDialog::InitContent(QString path, RYRULES rule, QString prefix, RYTYPE type,
                            RYLANG language, QString recordPath)
{
    // Out-of-list values fall back to the counter rule and to PNG; the results index the boxes
    // directly because the boxes are filled in enum order.
    const int ruleIndex = QuickSaveRuleFrom(rule);
    const int typeIndex = QuickSaveTypeFrom(type);
    // A language outside the buttons falls back to LANG_DEFAULT.
    const int langIndex = language >= 0 && language < m_langButtons.size() ? language : LANG_DEFAULT;

    m_pathEdit->setPlainText(FolderOrDefault(path, QStandardPaths::PicturesLocation));
    m_rulesBox->setCurrentIndex(ruleIndex);
    // Setting the prefix runs OnPrefixChanged, which refreshes both the sample and the name check.
    m_prefixEdit->setPlainText(prefix);
    m_typeBox->setCurrentIndex(typeIndex);
    m_langButtons.at(langIndex)->setChecked(true);
    m_recordPathEdit->setText(FolderOrDefault(recordPath, QStandardPaths::MoviesLocation));
}

QString SetDialog::GetSetPath() const
{
    return m_pathEdit->toPlainText();
}

RYRULES SetDialog::GetSetRule() const
{
    // The index is taken as the rule, which holds because CreateQuickSavePanel adds the entries in
    // RYRULES order.
    return static_cast<RYRULES>(m_rulesBox->currentIndex());
}

QString SetDialog::GetSetPrefix() const
{
    return m_prefixEdit->toPlainText();
}

RYTYPE SetDialog::GetSetType() const
{
    return static_cast<RYTYPE>(m_typeBox->currentIndex());
}

RYLANG SetDialog::GetSetLang() const
{
    // Returns the first checked button's index as the language. The radios share one group box, so
    // at most one is checked.
    for (int i = 0; i < m_langButtons.size(); ++i) {
        if (m_langButtons.at(i)->isChecked())
            return static_cast<RYLANG>(i);
    }
    // Reached only if no button is checked.
    return LANG_DEFAULT;
}

QString SetDialog::GetRecordName() const
{
    return m_recordNameEdit->text();
}

QString SetDialog::GetRecordPath() const
{
    return m_recordPathEdit->text();
}

void SetDialog::SetFolderChooser(FolderChooser chooser)
{
    // Replaces the QFileDialog picker used by both browse buttons.
    m_chooseFolder = std::move(chooser);
}

void SetDialog::SetClock(Clock clock)
{
    // Replaces the current-time source used for the sample and for measuring its width.
    m_clock = std::move(clock);
}

void SetDialog::OnBtnPathClicked()
{
    ShowPage(m_quickSavePage);
}

void SetDialog::OnBtnLangClicked()
{
    ShowPage(m_langPage);
}

void SetDialog::OnBtnRecordCliceked()
{
    ShowPage(m_recordPage);
}

void SetDialog::OnCurrentRulesIndexChanged(int index)
{
    UpdateSample(static_cast<RYRULES>(index), static_cast<RYTYPE>(m_typeBox->currentIndex()));
}

void SetDialog::OnCurrentTypeIndexChanged(int index)
{
    UpdateSample(static_cast<RYRULES>(m_rulesBox->currentIndex()), static_cast<RYTYPE>(index));
}

// A prefix edit changes both the sample and whether OK is allowed.
void SetDialog::OnPrefixChanged()
{
    UpdateSample(GetSetRule(), GetSetType());
    UpdateNameCheck();
}

void SetDialog::OnBrowsePath()
{
    QString start = m_pathEdit->toPlainText();
    // An empty field starts the picker in the standard pictures folder.
    if (start.isEmpty())
        start = PicturesFolder();
    const QString chosen = m_chooseFolder(this, QString(), start);
    // An empty result, as from a cancelled picker, leaves the field unchanged.
    if (!chosen.isEmpty())
        m_pathEdit->setPlainText(chosen);
}

void SetDialog::OnRecordBrowsePath()
{
    QString start = m_recordPathEdit->text();
    // An empty field starts the picker in the standard movies folder.
    if (start.isEmpty())
        start = MoviesFolder();
    const QString chosen = m_chooseFolder(this, QString(), start);
    if (!chosen.isEmpty())
        m_recordPathEdit->setText(chosen);
}

void SetDialog::InitPanel()
{
    m_buttonBox = new QDialogButtonBox(Qt::Horizontal);
    // The OK button is kept so that UpdateNameCheck can disable it.
    m_okButton =
        m_buttonBox->addButton(m_lang.value(QStringLiteral("ids_ok")), QDialogButtonBox::AcceptRole);
    m_buttonBox->addButton(m_lang.value(QStringLiteral("ids_cancel")),
                           QDialogButtonBox::RejectRole);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    QFrame* pageButtons = CreatePageButtons();

    m_quickSavePage = CreateBoxFrame();
    m_quickSavePage->setObjectName(QStringLiteral("quickSavePage"));
    m_quickSaveLayout = CreateQuickSavePanel();
    m_quickSavePage->setLayout(m_quickSaveLayout);

    m_langPage = CreateBoxFrame();
    m_langPage->setObjectName(QStringLiteral("languagePage"));
    m_langLayout = CreateLanSetPanel();
    m_langPage->setLayout(m_langLayout);
    // Only the quick-save page starts visible; the page buttons call ShowPage to switch.
    m_langPage->hide();

    m_recordPage = CreateBoxFrame();
    m_recordPage->setObjectName(QStringLiteral("recordPage"));
    m_recordLayout = CreateRecordPanel();
    m_recordPage->setLayout(m_recordLayout);
    m_recordPage->hide();

    // Hidden until UpdateNameCheck finds an unsafe name; word wrap lets both messages show.
    m_nameWarning = new QLabel;
    m_nameWarning->setObjectName(QStringLiteral("nameWarning"));
    m_nameWarning->setWordWrap(true);
    m_nameWarning->hide();

    auto* row = new QHBoxLayout;
    row->addWidget(pageButtons);
    row->addWidget(m_quickSavePage);
    row->addWidget(m_langPage);
    row->addWidget(m_recordPage);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(m_nameWarning);
    layout->addWidget(m_buttonBox);
}

QFrame* SetDialog::CreatePageButtons()
{
    // Each page button calls ShowPage with its own page.
    auto* column = CreateBoxFrame();
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* quickSave = new QPushButton(
        TextOr(m_lang, "ids_kestview_preferences_quicksave", kQuickSaveFallback));
    quickSave->setObjectName(QStringLiteral("pageQuickSave"));
    connect(quickSave, &QPushButton::clicked, this, &SetDialog::OnBtnPathClicked);

    auto* language = new QPushButton(m_lang.value(QStringLiteral("ids_kestview_misc_lang")));
    language->setObjectName(QStringLiteral("pageLanguage"));
    connect(language, &QPushButton::clicked, this, &SetDialog::OnBtnLangClicked);

    auto* record = new QPushButton(m_lang.value(QStringLiteral("record")));
    record->setObjectName(QStringLiteral("pageRecord"));
    connect(record, &QPushButton::clicked, this, &SetDialog::OnBtnRecordCliceked);

    // As wide as the widest page name needs, so that no language's is cut.
    int width = kPageColumnWidth;
    for (QPushButton* button : {quickSave, language, record}) {
        layout->addWidget(button);
        // Example: a button hint of 150 with a frame width of 1 makes the column 152 wide, above
        // the 120 minimum.
        width = qMax(width, button->sizeHint().width() + 2 * column->frameWidth());
    }
    layout->addItem(CreateVerticalSpacer());
    column->setFixedWidth(width);
    return column;
}

QVBoxLayout* SetDialog::CreateQuickSavePanel()
{
    auto* folderGroup = new QGroupBox(m_lang.value(QStringLiteral("directory")));
    auto* folderGrid = new QGridLayout(folderGroup);
    folderGrid->setContentsMargins(5, 5, 5, 5);
    m_pathEdit = new OneLineTextEdit;
    m_pathEdit->setObjectName(QStringLiteral("quickSaveFolder"));
    m_pathEdit->setPlainText(PicturesFolder());
    // Disabled so the field can be changed only through the browse button, and a long path shows
    // elided in its middle.
    m_pathEdit->setEnabled(false);
    m_btnBrowse = new QPushButton(QStringLiteral("..."));
    m_btnBrowse->setObjectName(QStringLiteral("browseFolder"));
    connect(m_btnBrowse, &QPushButton::clicked, this, &SetDialog::OnBrowsePath);
    folderGrid->addWidget(m_pathEdit, 0, 0);
    folderGrid->addWidget(m_btnBrowse, 0, 1);

    m_rulesBox = new QComboBox;
    m_rulesBox->setObjectName(QStringLiteral("namingRule"));
    // The four date-time rules take their fixed entries; the counter, last, takes its translated
    // text. This keeps each index equal to its RYRULES value.
    for (int rule = 0; rule < RULE_NNNN; ++rule)
        m_rulesBox->addItem(QuickSaveRuleEntry(static_cast<RYRULES>(rule)));
    m_rulesBox->addItem(m_lang.value(QStringLiteral("ids_kestview_nameformat_nnnn")));
    // Counter rule and PNG are the defaults until InitContent sets the stored values.
    m_rulesBox->setCurrentIndex(RULE_NNNN);

    m_prefixEdit = new OneLineTextEdit;
    m_prefixEdit->setObjectName(QStringLiteral("prefix"));

    m_typeBox = new QComboBox;
    m_typeBox->setObjectName(QStringLiteral("fileType"));
    for (int type = 0; type < kQuickSaveTypeCount; ++type)
        m_typeBox->addItem(QuickSaveTypeEntry(static_cast<RYTYPE>(type)));
    // Entries are added in RYTYPE order, so index equals type.
    m_typeBox->setCurrentIndex(TYPE_PNG);

    // A name of the longest rule shows whole; only a long prefix shortens
    // the sample, never the labels beside it.
    m_sampleLabel = new RyElidedLabel(QStringLiteral("0001.png"), Qt::ElideMiddle);
    // The minimum width comes from the clock at construction, so a sample of the longest rule
    // shows whole in any type.
    m_sampleLabel->setMinimumWidth(WidestSampleWidth(m_sampleLabel, m_clock()));
    m_sampleLabel->setObjectName(QStringLiteral("sampleName"));

    auto* fileGroup = new QGroupBox(m_lang.value(QStringLiteral("quicksave_file")));
    auto* fileGrid = new QGridLayout(fileGroup);
    fileGrid->setContentsMargins(5, 5, 5, 5);
    const struct {
        const char* label;
        QWidget* control;
    } rows[] = {
        {"format", m_rulesBox},
        {"prefix", m_prefixEdit},
        {"type", m_typeBox},
        {"sample", m_sampleLabel},
    };
    // Each labelled row spans seven columns, starting at row 1.
    int gridRow = 1;
    for (const auto& row : rows) {
        fileGrid->addWidget(new QLabel(m_lang.value(QLatin1String(row.label))), gridRow, 0);
        fileGrid->addWidget(row.control, gridRow, 1, 1, 7);
        ++gridRow;
    }

    // Connected only now, so that setting the first entries runs no slot.
    connect(m_rulesBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SetDialog::OnCurrentRulesIndexChanged);
    connect(m_typeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SetDialog::OnCurrentTypeIndexChanged);
    connect(m_prefixEdit, &QPlainTextEdit::textChanged, this, &SetDialog::OnPrefixChanged);

    auto* layout = new QVBoxLayout;
    layout->addWidget(folderGroup);
    layout->addWidget(fileGroup);
    layout->addItem(CreateVerticalSpacer());
    return layout;
}

QVBoxLayout* SetDialog::CreateLanSetPanel()
{
    m_langGroup = new QGroupBox;
    m_langGroupLayout = new QVBoxLayout(m_langGroup);
    m_langGroupLayout->setContentsMargins(10, 5, 10, 5);
    // Index 0 has no fixed name and takes the translated default-language label.
    for (int i = 0; i < kLanguageCount; ++i) {
        const QString label = kLanguageNames[i]
                                  ? QString::fromUtf8(kLanguageNames[i])
                                  : m_lang.value(QStringLiteral("ids_kestview_misc_langdefault"));
        auto* button = new QRadioButton(label);
        m_langGroupLayout->addWidget(button);
        m_langButtons.append(button);
    }
    // The default language is checked until InitContent picks the stored one.
    m_langButtons.first()->setChecked(true);

    auto* layout = new QVBoxLayout;
    layout->addWidget(m_langGroup);
    return layout;
}

QVBoxLayout* SetDialog::CreateRecordPanel()
{
    auto* nameGrid = new QGridLayout;
    nameGrid->addWidget(new QLabel(EnglishFallbackText(QStringLiteral("recordname"))), 1, 0, 1, 20);
    m_recordNameEdit = new QLineEdit;
    m_recordNameEdit->setObjectName(QStringLiteral("recordName"));
    // The recording name is validated on every change, as the prefix is.
    connect(m_recordNameEdit, &QLineEdit::textChanged, this, [this] { UpdateNameCheck(); });
    nameGrid->addWidget(m_recordNameEdit, 2, 1, 1, 15);

    auto* folderGrid = new QGridLayout;
    folderGrid->addWidget(new QLabel(EnglishFallbackText(QStringLiteral("dir"))), 1, 0, 1, 20);
    m_recordPathEdit = new ElidedLineEdit(MoviesFolder());
    m_recordPathEdit->setObjectName(QStringLiteral("recordFolder"));
    // Disabled so the folder changes only through the browse button.
    m_recordPathEdit->setEnabled(false);
    folderGrid->addWidget(m_recordPathEdit, 2, 1, 1, 15);
    auto* browse = new QPushButton(m_lang.value(QStringLiteral("recordbrowse")));
    browse->setObjectName(QStringLiteral("browseRecordFolder"));
    connect(browse, &QPushButton::clicked, this, &SetDialog::OnRecordBrowsePath);
    folderGrid->addWidget(browse, 2, 16, 1, 4);

    auto* tipGroup = new QGroupBox(m_lang.value(QStringLiteral("recordtip")));
    auto* tipGrid = new QGridLayout(tipGroup);
    auto* tip = new QLabel(m_lang.value(QStringLiteral("recordtipcontent")));
    tip->setWordWrap(true);
    tipGrid->addWidget(tip, 1, 0, 2, 1);

    auto* layout = new QVBoxLayout;
    layout->addStretch(1);
    layout->addLayout(nameGrid);
    layout->addStretch(1);
    layout->addLayout(folderGrid);
    layout->addStretch(2);
    layout->addWidget(tipGroup);
    layout->addStretch(1);
    return layout;
}

// 560 x 320, or larger where a page needs more at a large font or for long
// texts, so that no page is squeezed whichever one is shown.
QSize SetDialog::FittingSize()
{
    QSize size(kDialogWidth, kDialogHeight);
    // Each page is shown in turn and the size grows to fit each one. The quick-save page comes
    // last, so it is the page left visible.
    for (QFrame* page : {m_langPage, m_recordPage, m_quickSavePage}) {
        ShowPage(page);
        // Measures the nested layouts anew, as showing the dialog would.
        layout()->activate();
        size = size.expandedTo(minimumSizeHint());
    }
    return size;
}

void SetDialog::ShowPage(QFrame* page)
{
    // Exactly one page is visible afterwards, or none if the frame passed is not one of the three.
    for (QFrame* each : {m_quickSavePage, m_langPage, m_recordPage})
        each->setVisible(each == page);
}

void SetDialog::UpdateSample(RYRULES rule, RYTYPE type)
{
    // Counter 1 and the current clock, so the counter rule shows "0001". The prefix is sanitised
    // inside QuickSaveName, so the sample shows the name that would be written.
    m_sampleLabel->setText(QuickSaveName(rule, type, m_prefixEdit->toPlainText(), 1, m_clock()));
}

// A typed name that would reach outside its folder keeps OK unavailable, so
// the user sees why before the settings are taken.
void SetDialog::UpdateNameCheck()
{
    QStringList problems;
    if (!IsSafeFileNameText(m_prefixEdit->toPlainText()))
        problems << TextOr(m_lang, "ids_prefix_invalid", kPrefixInvalid);
    if (!IsSafeFileNameText(m_recordNameEdit->text()))
        problems << TextOr(m_lang, "ids_recordname_invalid", kRecordNameInvalid);
    m_nameWarning->setText(problems.join(QLatin1Char('\n')));
    m_nameWarning->setVisible(!problems.isEmpty());
    // OK is allowed only when both the prefix and the recording name pass.
    m_okButton->setEnabled(problems.isEmpty());
}

// The English table is read only when the chosen one lacks the text, and anew
// each time, since the dialog keeps no second table.
QString SetDialog::EnglishFallbackText(const QString& id) const
{
    const QString text = m_lang.value(id);
    if (!text.isEmpty())
        return text;
    // A text missing from the English table too gives an empty label.
    return MapLoader(LANG_ENGLISH).GetMap().value(id);
}
