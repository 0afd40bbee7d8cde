// The texts of every language file show whole where the window has room for
// them: the panel titles in their bars, the preferences dialog's page names on
// their buttons. A value that cannot show whole shows cut with an ellipsis,
// never cut at the edge of its field.
#include "mainwindow.h"
#include "mainwindowharness.h"
#include "maploader.h"
#include "patience.h"
#include "ryelidedlabel.h"
#include "ryexppanel.h"
#include "rytoolbutton.h"
#include "setdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFontDatabase>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRawFont>
#include <QScrollArea>
#include <QSettings>
#include <QStyleOptionFrame>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

#include <algorithm>

namespace {

constexpr int kTitleWidth = 300;

const struct {
    RYLANG lang;
    const char* name;
} kLanguages[] = {
    {LANG_ENGLISH, "en"},    {LANG_FRENCH, "fr"},   {LANG_GERMAN, "de"},   {LANG_INDONESIAN, "id"},
    {LANG_JAPANESE, "ja"},   {LANG_POLISH, "pl"},   {LANG_RUSSIAN, "ru"},  {LANG_SCHINESE, "hans"},
    {LANG_TCHINESE, "hant"}, {LANG_TURKISH, "tr"},  {LANG_SPANISH, "es"},
};

// Every language at the normal font, at one half larger, as at 144 DPI, and
// at 225 %, as at 216 DPI.
void AddLanguageAndFontRows()
{
    QTest::addColumn<int>("lang");
    QTest::addColumn<qreal>("fontScale");
    for (const auto& language : kLanguages) {
        QTest::newRow(language.name) << int(language.lang) << 1.0;
        for (qreal scale : {1.5, 2.25})
            QTest::newRow(qPrintable(QStringLiteral("%1 at %2 %").arg(QLatin1String(language.name)).arg(scale * 100)))
                << int(language.lang) << scale;
    }
}

const QChar kEllipsis(0x2026);

// True when the widget draws something other than its background in the
// columns of `area` that lie within `margin` pixels of its left or right edge,
// in the middle half of its height, which every line of text crosses: a text
// running into them is cut at the edge.
bool DrawsAtTheEdges(QWidget* widget, const QRect& area, int margin)
{
    const QImage image = widget->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const int top = area.top() + area.height() / 4;
    const QRgb background = image.pixel(int(area.left() * ratio), int(top * ratio));
    for (int y = top; y <= area.bottom() - area.height() / 4; ++y) {
        for (int x = 0; x < margin; ++x) {
            if (image.pixel(int((area.left() + x) * ratio), int(y * ratio)) != background
                || image.pixel(int((area.right() - x) * ratio), int(y * ratio)) != background)
                return true;
        }
    }
    return false;
}

// The application font scaled for the life of the object.
class ScaledFont
{
public:
    explicit ScaledFont(qreal scale)
        : m_saved(QApplication::font())
    {
        QFont font = m_saved;
        font.setPointSizeF(m_saved.pointSizeF() * scale);
        QApplication::setFont(font);
    }
    ~ScaledFont() { QApplication::setFont(m_saved); }
    ScaledFont(const ScaledFont&) = delete;
    ScaledFont& operator=(const ScaledFont&) = delete;

private:
    QFont m_saved;
};

// The preferences dialog of a language at the font of the row, shown.
struct ShownDialog {
    ShownDialog(int lang, qreal fontScale)
        : font(fontScale)
        , dialog(MapLoader(RYLANG(lang)).GetMap())
    {
        dialog.show();
    }

    ScaledFont font;
    SetDialog dialog;
};

// The harness's window in a language, not yet shown.
MainWindow* WindowIn(MainWindowHarness& h, int lang)
{
    if (!h.configure())
        return nullptr;
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Lumvarn"),
              QStringLiteral("LumvarnX"))
        .setValue(QStringLiteral("SettingLang"), lang);
    return h.createWindow();
}

QString SizeText(const QSize& size)
{
    return QStringLiteral("%1 x %2 px").arg(size.width()).arg(size.height());
}

QString Describe(const QString& text, const QSize& needed, const QSize& got)
{
    return QStringLiteral("\"%1\" needs %2, has %3").arg(text, SizeText(needed), SizeText(got));
}

// The widget has the width and the height its size hint asks for.
bool HasItsRoom(const QWidget* widget)
{
    return widget->width() >= widget->sizeHint().width() && widget->height() >= widget->sizeHint().height();
}

QString DescribeRoom(const QString& text, const QWidget* widget)
{
    return Describe(text, widget->sizeHint(), widget->size());
}

// Where the widget lies in `outer`, called `outerName`.
QString DescribePlace(const QString& text, const QWidget* widget, const QWidget* outer, const char* outerName)
{
    const QRect place(widget->mapTo(outer, QPoint(0, 0)), widget->size());
    return QStringLiteral("\"%1\" at %2, %3, %4, outside the %5 of the %6")
        .arg(text)
        .arg(place.x())
        .arg(place.y())
        .arg(SizeText(place.size()), SizeText(outer->size()), QLatin1String(outerName));
}

bool LiesInside(const QWidget* widget, const QWidget* outer)
{
    return outer->rect().contains(QRect(widget->mapTo(outer, QPoint(0, 0)), widget->size()));
}

}  // namespace

class TestLanguageFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void panelTitlesShowWhole_data();
    void panelTitlesShowWhole();
    void pageButtonsShowTheirText_data();
    void pageButtonsShowTheirText();
    void foldersShowWholeOrWithAnEllipsis_data();
    void foldersShowWholeOrWithAnEllipsis();
    void quickSaveLabelsAndBoxesShowWhole_data();
    void quickSaveLabelsAndBoxesShowWhole();
    void exposureValueShowsWhole_data();
    void exposureValueShowsWhole();
};

void TestLanguageFit::initTestCase()
{
    // Without a font that has them, the Chinese and Japanese texts would be
    // measured as the boxes of missing glyphs.
    const QString folder = QString::fromUtf8("图片");
    const QStringList families = QFontDatabase().families(QFontDatabase::SimplifiedChinese);
    const bool covered = std::any_of(families.begin(), families.end(), [&folder](const QString& family) {
        const QRawFont font = QRawFont::fromFont(QFont(family));
        return std::all_of(folder.begin(), folder.end(), [&font](QChar c) { return font.supportsCharacter(c); });
    });
    QVERIFY2(covered, qPrintable(QStringLiteral("No installed font has the glyphs of \"%1\" (Debian: fonts-droid-fallback, "
                                                "one of LX_TEST_PACKAGES in scripts/setup.sh)")
                                     .arg(folder)));
}

void TestLanguageFit::panelTitlesShowWhole_data()
{
    AddLanguageAndFontRows();
}

void TestLanguageFit::panelTitlesShowWhole()
{
    QFETCH(int, lang);
    QFETCH(qreal, fontScale);
    const ScaledFont font(fontScale);
    MainWindowHarness h;
    MainWindow* window = WindowIn(h, lang);
    QVERIFY2(window, qPrintable(h.errorString()));
    window->resize(1280, 900);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window, kPatienceMs));
    // As narrow as the user can drag the column.
    const auto* area = window->findChild<QScrollArea*>();
    window->resizeDocks({window->findChild<QDockWidget*>()}, {0}, Qt::Horizontal);
    QTRY_COMPARE_WITH_TIMEOUT(area->width(), area->minimumWidth(), kPatienceMs);
    const QWidget* column = area->viewport();

    // Every variant's title, shown or not, gets its room; at the normal font
    // the 300 pixels the column is laid out for. The column holds the whole
    // width of a shown title's panel, and of a variant's panel shown later,
    // which gets the column's width. All faults in one message.
    const QList<RyToolButton*> titles = window->findChildren<RyToolButton*>();
    QVERIFY(titles.size() >= 14);
    QStringList cut;
    for (const RyToolButton* title : titles) {
        QVERIFY(!title->text().isEmpty());
        if (!HasItsRoom(title))
            cut << DescribeRoom(title->text(), title);
        if (fontScale == 1.0 && title->sizeHint().width() > kTitleWidth)
            cut << QStringLiteral("\"%1\" needs %2 px, more than a title's %3 px")
                       .arg(title->text())
                       .arg(title->sizeHint().width())
                       .arg(kTitleWidth);
        const QWidget* panel = title;
        while (panel->parentWidget() && panel->parentWidget()->parentWidget() != column)
            panel = panel->parentWidget();
        // The column scrolls up and down, never sideways.
        if (panel->isVisible() && panel->mapTo(column, QPoint(panel->width() - 1, 0)).x() >= column->width())
            cut << DescribePlace(title->text() + QStringLiteral(" panel"), panel, column, "panel column");
        if (!panel->isVisible() && panel->minimumSizeHint().width() > column->width())
            cut << QStringLiteral("\"%1\" panel needs %2 px of width, the panel column has %3 px")
                       .arg(title->text())
                       .arg(panel->minimumSizeHint().width())
                       .arg(column->width());
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

void TestLanguageFit::pageButtonsShowTheirText_data()
{
    AddLanguageAndFontRows();
}

void TestLanguageFit::pageButtonsShowTheirText()
{
    QFETCH(int, lang);
    QFETCH(qreal, fontScale);
    ShownDialog shown(lang, fontScale);
    SetDialog& dialog = shown.dialog;
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, kPatienceMs));

    QStringList cut;
    for (const char* name : {"pageQuickSave", "pageLanguage", "pageRecord"}) {
        auto* button = dialog.findChild<QPushButton*>(QLatin1String(name));
        QVERIFY(button && !button->text().isEmpty());
        if (!HasItsRoom(button))
            cut << DescribeRoom(button->text(), button);
        if (!LiesInside(button, &dialog))
            cut << DescribePlace(button->text(), button, &dialog, "dialog");
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));

    // Whichever page is shown gets the room it needs.
    for (const char* name : {"pageQuickSave", "pageLanguage", "pageRecord"}) {
        dialog.findChild<QPushButton*>(QLatin1String(name))->click();
        for (const char* pageName : {"quickSavePage", "languagePage", "recordPage"}) {
            auto* page = dialog.findChild<QFrame*>(QLatin1String(pageName));
            if (!page->isVisible())
                continue;
            QTRY_VERIFY2_WITH_TIMEOUT(page->width() >= page->minimumSizeHint().width()
                                          && page->height() >= page->minimumSizeHint().height(),
                                      qPrintable(Describe(QLatin1String(pageName), page->minimumSizeHint(), page->size())),
                                      kPatienceMs);
        }
    }
}

void TestLanguageFit::foldersShowWholeOrWithAnEllipsis_data()
{
    AddLanguageAndFontRows();
}

void TestLanguageFit::foldersShowWholeOrWithAnEllipsis()
{
    QFETCH(int, lang);
    QFETCH(qreal, fontScale);
    ShownDialog shown(lang, fontScale);
    SetDialog& dialog = shown.dialog;
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, kPatienceMs));
    auto* quickSave = dialog.findChild<QPlainTextEdit*>(QStringLiteral("quickSaveFolder"));
    auto* record = dialog.findChild<QLineEdit*>(QStringLiteral("recordFolder"));
    QVERIFY(quickSave && record);

    QStringList faults;
    // A short folder, one of 36 characters and one that ends in a CJK name.
    for (const QString& folder : {QStringLiteral("/home/user/Pictures"), QStringLiteral("/home/researcher/Pictures/Microscopy"),
                                  QString::fromUtf8("/home/user/图片")}) {
        dialog.InitContent(folder, RULE_NNNN, QString(), TYPE_PNG, RYLANG(lang), folder);

        // One line, all of whose height shows.
        dialog.findChild<QPushButton*>(QStringLiteral("pageQuickSave"))->click();
        const QTextLayout* lines = quickSave->document()->firstBlock().layout();
        const int margin = int(quickSave->document()->documentMargin());
        const qreal lineHeight = lines->lineCount() > 0 ? lines->lineAt(0).height() + 2 * margin : 0;
        if (lines->lineCount() != 1 || quickSave->viewport()->height() < lineHeight)
            faults << QStringLiteral("quick save: %1 takes %2 lines in %3 px of height, one line needs %4 px")
                          .arg(folder)
                          .arg(lines->lineCount())
                          .arg(quickSave->viewport()->height())
                          .arg(lineHeight);
        if (DrawsAtTheEdges(quickSave, quickSave->viewport()->geometry(), margin))
            faults << QStringLiteral("quick save: %1 drawn within %2 px of an edge of its %3 field")
                          .arg(folder)
                          .arg(margin)
                          .arg(SizeText(quickSave->viewport()->size()));

        dialog.findChild<QPushButton*>(QStringLiteral("pageRecord"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(record->isVisible(), kPatienceMs);
        // Inside the frame, as the line edit lays out its text.
        QStyleOptionFrame option;
        option.initFrom(record);
        option.lineWidth = record->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, record);
        const QRect contents = record->style()->subElementRect(QStyle::SE_LineEditContents, &option, record);
        if (DrawsAtTheEdges(record, contents, 2))
            faults << QStringLiteral("recording: %1 drawn within 2 px of an edge of its %2 field")
                          .arg(folder, SizeText(contents.size()));
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void TestLanguageFit::quickSaveLabelsAndBoxesShowWhole_data()
{
    AddLanguageAndFontRows();
}

void TestLanguageFit::quickSaveLabelsAndBoxesShowWhole()
{
    QFETCH(int, lang);
    QFETCH(qreal, fontScale);
    ShownDialog shown(lang, fontScale);
    SetDialog& dialog = shown.dialog;
    QVERIFY(QTest::qWaitForWindowExposed(&dialog, kPatienceMs));
    auto* page = dialog.findChild<QFrame*>(QStringLiteral("quickSavePage"));
    auto* sample = qobject_cast<RyElidedLabel*>(dialog.findChild<QLabel*>(QStringLiteral("sampleName")));
    QVERIFY(page && sample);

    // The longest entry of each box, the longest sample a rule gives in
    // each type, and samples lengthened by a prefix.
    const QString longPrefix(40, QLatin1Char('p'));
    const struct {
        RYRULES rule;
        QString prefix;
        RYTYPE type;
    } fills[] = {
        {RULE_YYYY_MM_DD_HH_MM_SS, QString(), TYPE_BMP},
        {RULE_YYYY_MM_DD_HH_MM_SS, QString(), TYPE_JPG},
        {RULE_YYYY_MM_DD_HH_MM_SS, QString(), TYPE_PNG},
        {RULE_YYYY_MM_DD_HH_MM_SS, QString(), TYPE_TIF},
        {RULE_YYYY_MM_DD_HH_MM_SS, QStringLiteral("bench"), TYPE_PNG},
        {RULE_NNNN, QStringLiteral("bench"), TYPE_PNG},
        {RULE_YYYY_MM_DD_HH_MM_SS, longPrefix, TYPE_PNG},
    };
    QStringList cut;
    for (const auto& fill : fills) {
        dialog.InitContent(QStringLiteral("/p"), fill.rule, fill.prefix, fill.type, RYLANG(lang), QStringLiteral("/m"));
        QCoreApplication::processEvents();
        for (QLabel* label : page->findChildren<QLabel*>()) {
            if (label != sample && !HasItsRoom(label))
                cut << DescribeRoom(label->text(), label);
        }
        for (QComboBox* box : page->findChildren<QComboBox*>()) {
            if (!HasItsRoom(box))
                cut << DescribeRoom(box->currentText(), box);
        }
        // As the label lays out its text, not as a rounded advance of it.
        if (fill.prefix.isEmpty() && !HasItsRoom(sample))
            cut << DescribeRoom(sample->text(), sample);
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));

    // The long prefix shortened only the sample, which says so.
    QVERIFY2(HasItsRoom(sample) || sample->ShownText().contains(kEllipsis),
             qPrintable(DescribeRoom(sample->ShownText(), sample)));
}

void TestLanguageFit::exposureValueShowsWhole_data()
{
    AddLanguageAndFontRows();
}

void TestLanguageFit::exposureValueShowsWhole()
{
    QFETCH(int, lang);
    QFETCH(qreal, fontScale);
    const ScaledFont font(fontScale);
    MainWindowHarness h;
    MainWindow* window = WindowIn(h, lang);
    QVERIFY2(window, qPrintable(h.errorString()));
    window->resize(1280, 900);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window, kPatienceMs));

    const QString name = MapLoader(RYLANG(lang)).GetMap().value(QStringLiteral("exposuretime"));
    RyExpPanel* exp = nullptr;
    for (RyExpPanel* panel : window->findChildren<RyExpPanel*>()) {
        if (panel->isVisible())
            exp = panel;
    }
    QVERIFY(exp);
    // The longest the label can read.
    exp->SetExpTimeLabel(3723456789u);
    const QString value = QStringLiteral("01h02m03s456.79ms");
    QLabel* valueLabel = nullptr;
    QLabel* nameLabel = nullptr;
    for (QLabel* label : exp->findChildren<QLabel*>()) {
        if (label->text() == value)
            valueLabel = label;
        else if (label->text() == name)
            nameLabel = label;
    }
    QVERIFY(valueLabel && nameLabel);
    QTRY_VERIFY2_WITH_TIMEOUT(HasItsRoom(valueLabel), qPrintable(DescribeRoom(value, valueLabel)), kPatienceMs);
    QVERIFY2(LiesInside(valueLabel, exp), qPrintable(DescribePlace(value, valueLabel, exp, "panel")));
    // The name shows whole, or gives way and shows that it does.
    auto* elided = qobject_cast<RyElidedLabel*>(nameLabel);
    QVERIFY2(HasItsRoom(nameLabel) || (elided && elided->ShownText().endsWith(kEllipsis)),
             qPrintable(DescribeRoom(name, nameLabel)));
    QVERIFY2(nameLabel->geometry().right() < valueLabel->geometry().left(),
             qPrintable(QStringLiteral("\"%1\" ends at x %2, \"%3\" begins at x %4")
                            .arg(name)
                            .arg(nameLabel->geometry().right())
                            .arg(value)
                            .arg(valueLabel->geometry().left())));
}

QTEST_MAIN(TestLanguageFit)
#include "tst_languagefit.moc"
