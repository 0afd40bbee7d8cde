/*
 * Drives SetDialog, a dialog with quick-save, language and recording pages, through its child
 * widgets found by object name. The Dialog helper builds it from a text table, fixes its clock
 * with SetClock so that the sample file name is predictable, and keeps handles on the controls.
 * ChooserProbe replaces the folder chooser, so browsing needs no real file dialog and records how
 * it was called. Tests fill the dialog through InitContent, change controls directly, and read the
 * results back through the dialog's getters and the sample label, often comparing with
 * QuickSaveName.
 */
#include "maploader.h"
#include "quicksavename.h"
#include "setdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

using Texts = QMap<QString, QString>;

// The same moment the QuickSaveName tests use, so samples can be compared with QuickSaveName(...,
// 1, kMarch5).
const QDateTime kMarch5 = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));

// Maps text ids to short labels that the tests look for; tests remove or blank entries to reach
// the fallbacks.
Texts FullTexts()
{
    return {
        {"ids_ok", "OK"},
        {"ids_cancel", "Cancel"},
        {"ids_kestview_preferences_quicksave", "Quick"},
        {"ids_kestview_misc_lang", "Lang"},
        {"record", "Rec"},
        {"directory", "Folder"},
        {"quicksave_file", "File"},
        {"format", "Naming"},
        {"prefix", "Prefix"},
        {"type", "Type"},
        {"sample", "Sample"},
        {"ids_kestview_nameformat_nnnn", "Counter"},
        {"ids_kestview_misc_langdefault", "System"},
        {"recordname", "Name of recording"},
        {"dir", "Folder of recording"},
        {"recordbrowse", "Browse"},
        {"recordtip", "Tip"},
        {"recordtipcontent", "Tip text"},
    };
}

// The quick-save folder of a fresh dialog, and where browsing starts when that field is empty.
QString Pictures()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

// The same for the recording folder.
QString Movies()
{
    return QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
}

// A dialog on a fixed clock, with handles on the controls the tests drive.
struct Dialog {
    explicit Dialog(const Texts& texts = FullTexts())
        : dialog(std::make_unique<SetDialog>(texts))
    {
        // The clock reads now on each call, so changing now between edits moves the next sample's
        // time. The lambda holds this, which stays valid because the SetDialog is owned by this
        // Dialog.
        dialog->SetClock([this] { return now; });
        path = Find<QPlainTextEdit>("quickSaveFolder");
        prefix = Find<QPlainTextEdit>("prefix");
        rules = Find<QComboBox>("namingRule");
        types = Find<QComboBox>("fileType");
        sample = Find<QLabel>("sampleName");
        recordName = Find<QLineEdit>("recordName");
        recordPath = Find<QLineEdit>("recordFolder");
        warning = Find<QLabel>("nameWarning");
        // The order quick save, language, record gives the indices that ShownPage returns.
        pages = {Find<QFrame>("quickSavePage"), Find<QFrame>("languagePage"),
                 Find<QFrame>("recordPage")};
        // Radio buttons in findChildren order; tests index them with RYLANG values such as
        // LANG_JAPANESE.
        languages = Find<QFrame>("languagePage")->findChildren<QRadioButton*>();
        buttons = dialog->findChild<QDialogButtonBox*>();
    }

    template <typename T>
    T* Find(const char* name) const
    {
        T* child = dialog->findChild<T*>(QLatin1String(name));
        // qFatal stops the whole run rather than leaving a null handle for later tests to
        // dereference.
        if (!child)
            qFatal("no child %s", name);
        return child;
    }

    // The first button of the box with the role, or nullptr when there is none; qobject_cast also
    // gives nullptr for a button that is not a QPushButton.
    QPushButton* Button(QDialogButtonBox::ButtonRole role) const
    {
        for (QAbstractButton* button : buttons->buttons()) {
            if (buttons->buttonRole(button) == role)
                return qobject_cast<QPushButton*>(button);
        }
        return nullptr;
    }

    // Index of the one page that is not hidden; -1 if none is shown and -2 if more than one is.
    // isHidden reads each page's own hide state, so it works before the dialog is shown, when
    // isVisible would be false for every page.
    int ShownPage() const
    {
        int shown = -1;
        for (int i = 0; i < pages.size(); ++i) {
            if (!pages.at(i)->isHidden()) {
                if (shown != -1)
                    return -2;
                shown = i;
            }
        }
        return shown;
    }

    // Exact text match over all labels below within, at any depth.
    bool HasLabel(QWidget* within, const QString& text) const
    {
        for (QLabel* label : within->findChildren<QLabel*>()) {
            if (label->text() == text)
                return true;
        }
        return false;
    }

    void Fill(const QString& folder, int rule, const QString& pre, int type, int lang,
              const QString& recordFolder)
    {
        // The ints are cast straight to the enums, so rows can pass values outside the lists.
        dialog->InitContent(folder, static_cast<RYRULES>(rule), pre, static_cast<RYTYPE>(type),
                            static_cast<RYLANG>(lang), recordFolder);
    }

    QDateTime now = kMarch5;
    std::unique_ptr<SetDialog> dialog;
    QPlainTextEdit* path = nullptr;
    QPlainTextEdit* prefix = nullptr;
    QComboBox* rules = nullptr;
    QComboBox* types = nullptr;
    QLabel* sample = nullptr;
    QLineEdit* recordName = nullptr;
    QLineEdit* recordPath = nullptr;
    QLabel* warning = nullptr;
    QList<QFrame*> pages;
    QList<QRadioButton*> languages;
    // The first QDialogButtonBox among the dialog's children.
    QDialogButtonBox* buttons = nullptr;
};

// Records every call of the folder chooser and answers with a fixed folder.
struct ChooserProbe {
    SetDialog::FolderChooser Chooser()
    {
        // The lambda holds this, so the probe must outlive the dialog's use of it; the tests
        // declare the probe before the Dialog so it is destroyed last.
        return [this](QWidget* parent, const QString& caption, const QString& start) {
            ++calls;
            lastParent = parent;
            lastCaption = caption;
            lastStart = start;
            return answer;
        };
    }

    // An empty answer stands for a cancelled choice.
    QString answer;
    int calls = 0;
    QWidget* lastParent = nullptr;
    // Starts non-empty, so an empty caption seen later proves that the dialog passed one.
    QString lastCaption = QStringLiteral("unset");
    QString lastStart;
};

}  // namespace

class TestSetDialog : public QObject
{
    Q_OBJECT

private slots:
    void startState();
    void windowShape();
    void languageButtons();
    void pageSwitching();
    void sample_data();
    void sample();
    void sampleFollowsEachControl();
    void roundTrip_data();
    void roundTrip();
    void outOfRange_data();
    void outOfRange();
    void okAndCancel_data();
    void okAndCancel();
    void cancelKeepsEditsUntilRefilled();
    void quickSaveButtonFallback_data();
    void quickSaveButtonFallback();
    void recordLabelsFallBackToEnglish_data();
    void recordLabelsFallBackToEnglish();
    void unsafeNameRefused_data();
    void unsafeNameRefused();
    void browse_data();
    void browse();
};

void TestSetDialog::startState()
{
    Dialog d;
    QVERIFY(d.languages.first()->isChecked());
    // Before any Fill, the dialog starts with the default language, the counter rule and png, so
    // the sample is "0001.png".
    QCOMPARE(d.dialog->GetSetLang(), LANG_DEFAULT);
    QCOMPARE(d.dialog->GetSetRule(), RULE_NNNN);
    QCOMPARE(d.dialog->GetSetType(), TYPE_PNG);
    QCOMPARE(d.sample->text(), QStringLiteral("0001.png"));
    QCOMPARE(d.dialog->GetSetPath(), Pictures());
    QCOMPARE(d.dialog->GetRecordPath(), Movies());
    QVERIFY(d.dialog->GetSetPrefix().isEmpty());
    QVERIFY(d.dialog->GetRecordName().isEmpty());
    // Only the quick-save page shows at first.
    QCOMPARE(d.ShownPage(), 0);

    // Folders change only by browsing.
    QVERIFY(!d.path->isEnabled());
    QVERIFY(!d.recordPath->isEnabled());

    // Entry 4 shows the text of ids_kestview_nameformat_nnnn ("Counter" in FullTexts), where
    // QuickSaveRuleEntry gives an empty string.
    QStringList ruleEntries;
    for (int i = 0; i < d.rules->count(); ++i)
        ruleEntries << d.rules->itemText(i);
    QCOMPARE(ruleEntries, QStringList({"yymmddHHMMSS", "yyyymmddHHMMSS", "yy-mm-dd-HH-MM-SS",
                                       "yyyy-mm-dd-HH-MM-SS", "Counter"}));
    QStringList typeEntries;
    for (int i = 0; i < d.types->count(); ++i)
        typeEntries << d.types->itemText(i);
    QCOMPARE(typeEntries, QStringList({"bmp", "jpg", "png", "tif"}));
}

void TestSetDialog::windowShape()
{
    QWidget owner;
    SetDialog dialog(FullTexts(), &owner);
    // Although owner is passed, the dialog ends up without a parent and stands as its own window.
    QVERIFY(!dialog.parent());
    QVERIFY(dialog.isWindow());
    // 560 x 320 at the least; more where a page needs it (twelve language
    // buttons need more height at most fonts).
    QVERIFY(dialog.width() >= 560 && dialog.height() >= 320);
    // Equal minimum and maximum sizes fix the window size.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(dialog.windowTitle().isEmpty());
}

void TestSetDialog::languageButtons()
{
    Dialog d;
    QStringList labels;
    for (QRadioButton* button : d.languages)
        labels << button->text();
    const QStringList expected = {
        "System",
        "English",
        QString::fromUtf8("French (Français)"),
        "German (Deutsch)",
        "Indonesian (Bahasa Indonesia)",
        QString::fromUtf8("Japanese (日本語)"),
        "Polish (Polski)",
        QString::fromUtf8("Russian (Pусский)"),
        QString::fromUtf8("Simplified Chinese (简体中文)"),
        QString::fromUtf8("Traditional Chinese (繁體中文)"),
        QString::fromUtf8("Turkish (Türkçe)"),
        QString::fromUtf8("Spanish (Español)"),
    };
    QCOMPARE(labels, expected);
    const QString russian = labels.at(LANG_RUSSIAN);
    // Pins the two code points after the parenthesis, Latin P (U+0050) followed by Cyrillic u
    // (U+0443), so the label is compared by code point and not only by look.
    QCOMPARE(russian.at(russian.indexOf(QLatin1Char('(')) + 1), QChar(0x50));
    QCOMPARE(russian.at(russian.indexOf(QLatin1Char('(')) + 2), QChar(0x0443));

    // Buttons of one group exclude one another.
    d.languages.at(LANG_JAPANESE)->click();
    QVERIFY(!d.languages.first()->isChecked());
    QCOMPARE(d.dialog->GetSetLang(), LANG_JAPANESE);
}

void TestSetDialog::pageSwitching()
{
    Dialog d;
    d.dialog->show();
    const char* const buttons[] = {"pageLanguage", "pageRecord", "pageQuickSave", "pageRecord"};
    const int expected[] = {1, 2, 0, 2};
    // Each click must show exactly its page; the last click repeats the record page and keeps it
    // shown.
    for (int i = 0; i < 4; ++i) {
        d.Find<QPushButton>(buttons[i])->click();
        QCOMPARE(d.ShownPage(), expected[i]);
    }
    // Hiding and showing again keeps the last page rather than returning to the quick-save page.
    d.dialog->reject();
    d.dialog->show();
    QCOMPARE(d.ShownPage(), 2);
}

void TestSetDialog::sample_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("expected");

    QTest::newRow("counter png") << 4 << 2 << "" << "0001.png";
    QTest::newRow("counter png prefix") << 4 << 2 << "abc" << "abc-0001.png";
    QTest::newRow("counter tif") << 4 << 3 << "" << "0001.tif";
    QTest::newRow("yymmdd bmp") << 0 << 0 << "" << "240305140709.bmp";
    QTest::newRow("yyyymmdd jpg") << 1 << 1 << "x" << "x-20240305140709.jpg";
    QTest::newRow("yy-mm-dd jpg cell") << 2 << 1 << "cell" << "cell-24-03-05-14-07-09.jpg";
    QTest::newRow("yyyy-mm-dd png") << 3 << 2 << "" << "2024-03-05-14-07-09.png";
    QTest::newRow("prefix with space") << 4 << 0 << "a b" << "a b-0001.bmp";
}

void TestSetDialog::sample()
{
    QFETCH(int, rule);
    QFETCH(int, type);
    QFETCH(QString, prefix);
    QFETCH(QString, expected);

    Dialog d;
    d.rules->setCurrentIndex(rule);
    d.types->setCurrentIndex(type);
    d.prefix->setPlainText(prefix);
    QCOMPARE(d.sample->text(), expected);
    // Besides the literal, the sample must equal QuickSaveName with counter 1 at the fixed clock.
    QCOMPARE(d.sample->text(), QuickSaveName(static_cast<RYRULES>(rule), static_cast<RYTYPE>(type),
                                             prefix, 1, kMarch5));
}

void TestSetDialog::sampleFollowsEachControl()
{
    Dialog d;
    d.rules->setCurrentIndex(RULE_YYMMDDHHMMSS);
    QCOMPARE(d.sample->text(), QStringLiteral("240305140709.png"));

    // Each control takes the other from its box and the moment of the change.
    d.now = kMarch5.addSecs(1);
    d.types->setCurrentIndex(TYPE_JPG);
    QCOMPARE(d.sample->text(), QStringLiteral("240305140710.jpg"));

    d.now = kMarch5.addSecs(2);
    d.prefix->setPlainText(QStringLiteral("abc"));
    QCOMPARE(d.sample->text(), QStringLiteral("abc-240305140711.jpg"));

    // Clearing at the same clock keeps second 11 and drops the "abc-".
    d.prefix->clear();
    QCOMPARE(d.sample->text(), QStringLiteral("240305140711.jpg"));

    // The counter rule ignores the clock, so the time set earlier no longer shows.
    d.rules->setCurrentIndex(RULE_NNNN);
    QCOMPARE(d.sample->text(), QStringLiteral("0001.jpg"));
}

void TestSetDialog::roundTrip_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("lang");
    QTest::addColumn<QString>("recordPath");
    QTest::addColumn<QString>("expectedSample");

    QTest::newRow("defaults") << "/pics" << 4 << "" << 2 << 0 << "/movies" << "0001.png";
    QTest::newRow("all first") << "/a" << 0 << "p" << 0 << 1 << "/b" << "p-240305140709.bmp";
    QTest::newRow("spaces kept") << "/with space" << 3 << "  x " << 3 << 11 << "/r r"
                                 << "  x -2024-03-05-14-07-09.tif";
    QTest::newRow("root folders") << "/" << 1 << "cell" << 1 << 7 << "/" << "cell-20240305140709.jpg";
    QTest::newRow("non-latin") << QString::fromUtf8("/bilder/日本") << 2 << QString::fromUtf8("Zähler")
                               << 2 << 5 << "/v" << QString::fromUtf8("Zähler-24-03-05-14-07-09.png");
    // Adds one row for each language from 2 to 10; the rows above cover 0, 1, 5, 7 and 11.
    for (int lang = 2; lang < 11; ++lang)
        QTest::addRow("language %d", lang) << "/p" << 4 << "" << 2 << lang << "/m" << "0001.png";
}

void TestSetDialog::roundTrip()
{
    QFETCH(QString, path);
    QFETCH(int, rule);
    QFETCH(QString, prefix);
    QFETCH(int, type);
    QFETCH(int, lang);
    QFETCH(QString, recordPath);
    QFETCH(QString, expectedSample);

    Dialog d;
    // Set before Fill to show that Fill leaves the recording name and the shown page alone.
    d.recordName->setText(QStringLiteral("take"));
    d.Find<QPushButton>("pageRecord")->click();
    d.Fill(path, rule, prefix, type, lang, recordPath);

    QCOMPARE(d.dialog->GetSetPath(), path);
    QCOMPARE(int(d.dialog->GetSetRule()), rule);
    QCOMPARE(d.dialog->GetSetPrefix(), prefix);
    QCOMPARE(int(d.dialog->GetSetType()), type);
    QCOMPARE(int(d.dialog->GetSetLang()), lang);
    QCOMPARE(d.dialog->GetRecordPath(), recordPath);
    QCOMPARE(d.sample->text(), expectedSample);
    // Only the button at the filled index is checked.
    for (int i = 0; i < d.languages.size(); ++i)
        QCOMPARE(d.languages.at(i)->isChecked(), i == lang);
    // Neither the recording name nor the shown page is part of the filling.
    QCOMPARE(d.dialog->GetRecordName(), QStringLiteral("take"));
    QCOMPARE(d.ShownPage(), 2);
}

void TestSetDialog::outOfRange_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("lang");
    QTest::addColumn<int>("expectedRule");
    QTest::addColumn<int>("expectedType");
    QTest::addColumn<int>("expectedLang");

    // A rule outside the list falls back to 4 (counter), a type to 2 (png) and a language to 0
    // (default), each independently of the others.
    QTest::newRow("rule above") << 5 << 1 << 3 << 4 << 1 << 3;
    QTest::newRow("rule below") << -1 << 0 << 3 << 4 << 0 << 3;
    QTest::newRow("type above") << 0 << 4 << 3 << 0 << 2 << 3;
    QTest::newRow("type below") << 0 << -2 << 3 << 0 << 2 << 3;
    QTest::newRow("language above") << 1 << 1 << 12 << 1 << 1 << 0;
    QTest::newRow("language below") << 1 << 1 << -1 << 1 << 1 << 0;
    QTest::newRow("all far out") << 1000 << -1000 << 30 << 4 << 2 << 0;
}

void TestSetDialog::outOfRange()
{
    QFETCH(int, rule);
    QFETCH(int, type);
    QFETCH(int, lang);
    QFETCH(int, expectedRule);
    QFETCH(int, expectedType);
    QFETCH(int, expectedLang);

    Dialog d;
    // Polish is checked first, so a fallback to 0 shows that Fill resets the choice instead of
    // keeping the previous one.
    d.languages.at(LANG_POLISH)->setChecked(true);
    d.Fill("/p", rule, "", type, lang, "/m");
    QCOMPARE(int(d.dialog->GetSetRule()), expectedRule);
    QCOMPARE(int(d.dialog->GetSetType()), expectedType);
    QCOMPARE(int(d.dialog->GetSetLang()), expectedLang);
    // The sample uses the clamped values; the raw rule -1 would give an empty name part, as in the
    // QuickSaveName row "rule below list".
    QCOMPARE(d.sample->text(), QuickSaveName(static_cast<RYRULES>(expectedRule),
                                             static_cast<RYTYPE>(expectedType), "", 1, kMarch5));
}

void TestSetDialog::okAndCancel_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("result");

    QTest::newRow("ok") << int(QDialogButtonBox::AcceptRole) << int(QDialog::Accepted);
    QTest::newRow("cancel") << int(QDialogButtonBox::RejectRole) << int(QDialog::Rejected);
}

void TestSetDialog::okAndCancel()
{
    QFETCH(int, role);
    QFETCH(int, result);

    Dialog d;
    d.dialog->show();
    QPushButton* button = d.Button(static_cast<QDialogButtonBox::ButtonRole>(role));
    QVERIFY(button);
    // An empty prefix and an empty recording name are not refused, so both buttons start enabled.
    QVERIFY(button->isEnabled());
    button->click();
    QCOMPARE(d.dialog->result(), result);
    QVERIFY(!d.dialog->isVisible());
    // Button texts come from ids_ok and ids_cancel in the table.
    QCOMPARE(d.Button(QDialogButtonBox::AcceptRole)->text(), QStringLiteral("OK"));
    QCOMPARE(d.Button(QDialogButtonBox::RejectRole)->text(), QStringLiteral("Cancel"));
}

void TestSetDialog::cancelKeepsEditsUntilRefilled()
{
    ChooserProbe chooser;
    chooser.answer = QStringLiteral("/elsewhere");
    Dialog d;
    d.dialog->SetFolderChooser(chooser.Chooser());
    // 6 comes back as LANG_POLISH, 1 as RULE_YYYYMMDDHHMMSS and 3 as TYPE_TIF.
    d.Fill("/stored", 1, "pre", 3, 6, "/storedRec");

    d.dialog->show();
    // Both browse clicks receive "/elsewhere", so both folder fields have changed before Cancel.
    d.Find<QPushButton>("browseFolder")->click();
    d.rules->setCurrentIndex(0);
    d.prefix->setPlainText(QStringLiteral("edited"));
    d.types->setCurrentIndex(0);
    d.languages.at(9)->setChecked(true);
    d.recordName->setText(QStringLiteral("typed"));
    d.Find<QPushButton>("browseRecordFolder")->click();
    // Cancel does not restore the fields itself; the refill below does.
    d.Button(QDialogButtonBox::RejectRole)->click();
    QCOMPARE(d.dialog->result(), int(QDialog::Rejected));

    // The next opening is filled from the unchanged settings again.
    d.Fill("/stored", 1, "pre", 3, 6, "/storedRec");
    QCOMPARE(d.dialog->GetSetPath(), QStringLiteral("/stored"));
    QCOMPARE(d.dialog->GetSetRule(), RULE_YYYYMMDDHHMMSS);
    QCOMPARE(d.dialog->GetSetPrefix(), QStringLiteral("pre"));
    QCOMPARE(d.dialog->GetSetType(), TYPE_TIF);
    QCOMPARE(d.dialog->GetSetLang(), LANG_POLISH);
    QCOMPARE(d.dialog->GetRecordPath(), QStringLiteral("/storedRec"));
    QCOMPARE(d.sample->text(), QStringLiteral("pre-20240305140709.tif"));
    // The recording name is not refilled: the text typed before Cancel stays.
    QCOMPARE(d.dialog->GetRecordName(), QStringLiteral("typed"));
}

void TestSetDialog::quickSaveButtonFallback_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("given") << true << "Schnell" << "Schnell";
    QTest::newRow("empty") << true << "" << "Quick Save";
    QTest::newRow("absent") << false << "" << "Quick Save";
}

void TestSetDialog::quickSaveButtonFallback()
{
    QFETCH(bool, present);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    Texts texts = FullTexts();
    // Both entries are removed and put back only for present rows, so an absent row lacks them
    // entirely.
    texts.remove("ids_kestview_preferences_quicksave");
    texts.remove("ids_kestview_misc_lang");
    if (present) {
        texts.insert("ids_kestview_preferences_quicksave", text);
        texts.insert("ids_kestview_misc_lang", text);
    }
    Dialog d(texts);
    // An empty or missing text falls back to "Quick Save".
    QCOMPARE(d.Find<QPushButton>("pageQuickSave")->text(), expected);
    // The language page button has no fallback.
    QCOMPARE(d.Find<QPushButton>("pageLanguage")->text(), text);
}

void TestSetDialog::recordLabelsFallBackToEnglish_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("present");

    QTest::newRow("recordname empty") << "recordname" << true;
    QTest::newRow("recordname absent") << "recordname" << false;
    QTest::newRow("dir empty") << "dir" << true;
    QTest::newRow("dir absent") << "dir" << false;
}

void TestSetDialog::recordLabelsFallBackToEnglish()
{
    QFETCH(QString, id);
    QFETCH(bool, present);

    // MapLoader(LANG_ENGLISH) loads the English table, which must be found beside the test; its
    // text for the id is the expected fallback.
    const QString english = MapLoader(LANG_ENGLISH).GetMap().value(id);
    QVERIFY2(!english.isEmpty(), "the English table is beside the test");

    Texts texts = FullTexts();
    // The other label of the pair keeps its text from FullTexts and must still show it.
    const QString other = id == QLatin1String("dir") ? texts.value("recordname") : texts.value("dir");
    texts.remove(id);
    if (present)
        texts.insert(id, QString());
    Dialog d(texts);
    QWidget* page = d.pages.at(2);
    QVERIFY(d.HasLabel(page, english));
    QVERIFY(d.HasLabel(page, other));

    // Other labels of the page have no fallback.
    texts.insert("recordtip", QString());
    // The same table plus an empty recordtip: the label under test still falls back to English,
    // while the blank tip label stays blank.
    Dialog withoutTip(texts);
    QVERIFY(withoutTip.HasLabel(withoutTip.pages.at(2), english));
    QVERIFY(!withoutTip.HasLabel(withoutTip.pages.at(2),
                                 MapLoader(LANG_ENGLISH).GetMap().value("recordtip")));
}

void TestSetDialog::unsafeNameRefused_data()
{
    QTest::addColumn<bool>("inPrefix");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refused");

    // Slashes, control characters, ".." anywhere and a lone dot are refused; spaces, single dots
    // and empty text are accepted. The escape row splits its literal so that "b" is not read as a
    // further hex digit of \x1b.
    const struct {
        const char* name;
        QString text;
        bool refused;
    } cases[] = {
        {"slash", "a/b", true},
        {"parent", "..", true},
        {"parent path", "../up", true},
        {"dots inside", "a..b", true},
        {"lone dot", ".", true},
        {"nul", QString::fromLatin1("a\0b", 3), true},
        {"line break", "a\nb", true},
        {"tab", "a\tb", true},
        {"carriage return", "a\rb", true},
        {"escape", "a\x1b" "b", true},
        {"last control character", "a\x1f", true},
        {"space", "a b", false},
        {"single dots", "a.b", false},
        {"plain", "shot", false},
        {"empty", "", false},
    };
    // Each case runs twice, once in the prefix and once in the recording name.
    for (const auto& c : cases) {
        QTest::addRow("prefix %s", c.name) << true << c.text << c.refused;
        QTest::addRow("recording %s", c.name) << false << c.text << c.refused;
    }
}

void TestSetDialog::unsafeNameRefused()
{
    QFETCH(bool, inPrefix);
    QFETCH(QString, text);
    QFETCH(bool, refused);

    Dialog d;
    // Shown, so that an accepted OK visibly hides it.
    d.dialog->show();
    if (inPrefix)
        d.prefix->setPlainText(text);
    else
        d.recordName->setText(text);

    QPushButton* ok = d.Button(QDialogButtonBox::AcceptRole);
    QCOMPARE(ok->isEnabled(), !refused);
    // isVisibleTo judges the warning relative to the dialog, independent of whether the dialog is
    // on screen.
    QCOMPARE(d.warning->isVisibleTo(d.dialog.get()), refused);
    QCOMPARE(d.warning->text().isEmpty(), !refused);
    // The sample never contains a slash, even while the text is refused.
    QVERIFY(!d.sample->text().contains(QLatin1Char('/')));

    ok->click();
    // A refused OK leaves the dialog open; an accepted one hides it.
    QCOMPARE(d.dialog->isVisible(), refused);
    if (!refused)
        return;

    // Mending the text makes OK available again.
    if (inPrefix)
        d.prefix->setPlainText(QStringLiteral("fine"));
    else
        d.recordName->setText(QStringLiteral("fine"));
    QVERIFY(ok->isEnabled());
    QVERIFY(d.warning->isHidden());
    ok->click();
    QCOMPARE(d.dialog->result(), int(QDialog::Accepted));
}

void TestSetDialog::browse_data()
{
    QTest::addColumn<bool>("record");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("expectedStart");
    QTest::addColumn<QString>("expectedField");

    // The chooser starts in the current folder, or in the default pictures or movies folder when
    // the field is empty; an empty answer keeps the field as it was.
    QTest::newRow("quick save chosen") << false << "/old" << "/new" << "/old" << "/new";
    QTest::newRow("quick save cancelled") << false << "/old" << "" << "/old" << "/old";
    QTest::newRow("quick save from empty") << false << "" << "/new" << Pictures() << "/new";
    QTest::newRow("record chosen") << true << "/old" << "/new" << "/old" << "/new";
    QTest::newRow("record cancelled") << true << "/old" << "" << "/old" << "/old";
    QTest::newRow("record from empty") << true << "" << "/new" << Movies() << "/new";
}

void TestSetDialog::browse()
{
    QFETCH(bool, record);
    QFETCH(QString, current);
    QFETCH(QString, answer);
    QFETCH(QString, expectedStart);
    QFETCH(QString, expectedField);

    ChooserProbe chooser;
    chooser.answer = answer;
    Dialog d;
    d.dialog->SetFolderChooser(chooser.Chooser());
    // The folder not under test gets "/untouched", so the last check shows that only the browsed
    // field changes.
    d.Fill(record ? "/untouched" : current, 4, "", 2, 0, record ? current : "/untouched");

    d.Find<QPushButton>(record ? "browseRecordFolder" : "browseFolder")->click();
    QCOMPARE(chooser.calls, 1);
    QCOMPARE(chooser.lastParent, d.dialog.get());
    // Passes because lastCaption was set to the empty string the dialog handed over, not left at
    // "unset".
    QVERIFY(chooser.lastCaption.isEmpty());
    QCOMPARE(chooser.lastStart, expectedStart);
    QCOMPARE(record ? d.dialog->GetRecordPath() : d.dialog->GetSetPath(), expectedField);
    QCOMPARE(record ? d.dialog->GetSetPath() : d.dialog->GetRecordPath(), QStringLiteral("/untouched"));
}

QTEST_MAIN(TestSetDialog)
#include "tst_setdialog.moc"
