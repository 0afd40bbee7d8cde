// The About box and the manual. This test is built into a folder of its own,
// so that it can lay out the manuals and language files beside its
// executable as each case needs; the window finds no camera library there.
#include "mainwindow.h"
#include "mainwindowharness.h"
#include "patience.h"
#include "uiservices.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <memory>

using Texts = QMap<QString, QString>;

namespace {

// Every fixture path is built from the test executable's folder, because that is where the window
// looks for its manuals and language files. The separator is always a forward slash; where the
// window shows a path to the user, the test converts it with QDir::toNativeSeparators.
QString besideExecutable(const QString& relative)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + relative;
}

bool putFile(const QString& relative, const QByteArray& content)
{
    const QString path = besideExecutable(relative);
    // init removes the help and res folders before each case, so mkpath has to recreate the parent
    // of paths such as "help/en.pdf" before the file can be opened.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // Opening with WriteOnly truncates any file already there. A failed open or a short write
    // gives false, which the callers wrap in QVERIFY.
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A language file of the loader's form with just these texts.
bool putLanguage(const QString& relative, const QMap<QString, QString>& texts)
{
    // The values go through toHtmlEscaped, so quotes, ampersands and angle brackets in a text keep
    // the val attribute well formed. The ids are written unescaped, so they must be plain names.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<language name=\"Test\">\n<string>\n";
    // QMap iterates in key order, so the str elements come out sorted by id, whatever order the
    // caller's initializer used.
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        xml += "<str id=\"" + it.key().toUtf8() + "\" val=\"" + it.value().toHtmlEscaped().toUtf8() + "\"/>\n";
    xml += "</string>\n</language>\n";
    return putFile(relative, xml);
}

// The test rows use 0 for the system locale, 1 for English, 2 for French, 3 for German and 11 for
// Spanish. The value goes into the native user store, which initTestCase has pointed at the
// temporary folder.
void setLanguage(int lang)
{
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Lumvarn"),
              QStringLiteral("LumvarnX"))
        .setValue(QStringLiteral("SettingLang"), lang);
}

// The window's default UI services are swapped for scripted ones. Dialogs, message boxes and
// document opening then act on the shared UiScript instead of the desktop. The test keeps its own
// reference to that script, so it can read what was recorded after the window acted.
std::unique_ptr<MainWindow> startWindow(const std::shared_ptr<UiScript>& script)
{
    auto window = std::make_unique<MainWindow>();
    window->SetUiServices(std::make_unique<ScriptedUiServices>(script));
    return window;
}

QList<QAction*> toolBarActions(MainWindow* window)
{
    // Takes the first tool bar found under the window, so the action indices used below follow
    // that one bar's order.
    return window->findChild<QToolBar*>()->actions();
}

QImage iconImage(const QIcon& icon)
{
    // QIcon has no value equality, so icons are compared by rendering both at 32×32 and comparing
    // the images.
    return icon.pixmap(QSize(32, 32)).toImage();
}

// Open, save, quick save, zoom box, settings, then help when there is a
// manual, and About last.
QAction* helpAction(MainWindow* window)
{
    const QList<QAction*> actions = toolBarActions(window);
    // Only a bar of seven entries holds a help entry. With six, index 5 would be About, so null is
    // returned instead.
    return actions.size() == 7 ? actions.at(5) : nullptr;
}

QAction* aboutAction(MainWindow* window)
{
    return toolBarActions(window).last();
}

const QString kRich = QStringLiteral("<p>Lumvarn LumvarnX<p>%1<p>%2<p><a href = http://lumvarn.org >lumvarn.org</a>");

}  // namespace

// m_settings lives for the whole run and receives both the native and the INI user settings, so
// neither the window nor setLanguage writes to the real account.
class TestMainWindowHelp : public QObject
{
    Q_OBJECT

    QTemporaryDir m_settings;

private slots:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        // With these names set, settings that the window opens under the application's defaults
        // resolve to the same store that setLanguage writes explicitly.
        QCoreApplication::setOrganizationName(QStringLiteral("Lumvarn"));
        QCoreApplication::setApplicationName(QStringLiteral("LumvarnX"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        // Only this test's own folder is ever emptied.
        QVERIFY(!QFile::exists(besideExecutable(QStringLiteral("libdarirido.so"))));
    }

    void init()
    {
        // removeRecursively also succeeds when the folder does not exist, so the first case passes
        // here too. Every case starts with no manual and no language file.
        QVERIFY(QDir(besideExecutable(QStringLiteral("help"))).removeRecursively());
        QVERIFY(QDir(besideExecutable(QStringLiteral("res"))).removeRecursively());
    }

    void helpEntryOnlyWithTheManual_data();
    void helpEntryOnlyWithTheManual();
    void manualFollowsLanguageAndLocale_data();
    void manualFollowsLanguageAndLocale();
    void manualFollowsALanguageChosenDuringTheRun();
    void manualThatCannotBeOpenedIsReported_data();
    void manualThatCannotBeOpenedIsReported();
    void documentOpenerTellsItsFailure_data();
    void documentOpenerTellsItsFailure();
    void aboutBox_data();
    void aboutBox();
};

void TestMainWindowHelp::helpEntryOnlyWithTheManual_data()
{
    QTest::addColumn<int>("lang");
    QTest::addColumn<QStringList>("manuals");
    QTest::addColumn<bool>("offered");

    // With lang 1 only en.pdf enables the entry, and with lang 3 only ger.pdf; the other
    // language's manual is never taken as a substitute.
    QTest::newRow("English without manuals") << 1 << QStringList() << false;
    QTest::newRow("English with its manual") << 1 << QStringList{"en.pdf"} << true;
    QTest::newRow("English with only the German one") << 1 << QStringList{"ger.pdf"} << false;
    QTest::newRow("German with only the English one") << 3 << QStringList{"en.pdf"} << false;
    QTest::newRow("German with its manual") << 3 << QStringList{"ger.pdf"} << true;
    // The start-up check does not look at the locale.
    QTest::newRow("system locale with only the German one") << 0 << QStringList{"ger.pdf"} << false;
    QTest::newRow("system locale with the English one") << 0 << QStringList{"en.pdf"} << true;
}

void TestMainWindowHelp::helpEntryOnlyWithTheManual()
{
    QFETCH(int, lang);
    QFETCH(QStringList, manuals);
    QFETCH(bool, offered);
    for (const QString& manual : manuals)
        QVERIFY(putFile(QStringLiteral("help/") + manual, "%PDF-1.4\n"));
    setLanguage(lang);

    auto script = std::make_shared<UiScript>();
    // The locale is German in every row, so the lang 0 rows show that ger.pdf alone does not bring
    // the entry while en.pdf does.
    script->systemLocale = QLocale(QLocale::German, QLocale::Germany);
    auto window = startWindow(script);
    QAction* help = helpAction(window.get());
    QCOMPARE(help != nullptr, offered);
    // The presence of the help entry and the number of bar entries must agree: seven with help,
    // six without.
    QCOMPARE(toolBarActions(window.get()).size(), offered ? 7 : 6);
    if (help) {
        QCOMPARE(iconImage(help->icon()), iconImage(QIcon(QStringLiteral(":/images/help.png"))));
        QVERIFY(help->isEnabled());
    }
    // The About icon is checked in every row, so About stays the last entry whether or not help is
    // offered.
    QCOMPARE(iconImage(aboutAction(window.get())->icon()),
             iconImage(QIcon(QStringLiteral(":/images/about.png"))));
}

void TestMainWindowHelp::manualFollowsLanguageAndLocale_data()
{
    QTest::addColumn<int>("lang");
    QTest::addColumn<QLocale>("system");
    QTest::addColumn<QString>("manual");

    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale french(QLocale::French, QLocale::France);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale austrian(QLocale::German, QLocale::Austria);
    // With lang 0 the system locale's language decides: German from Germany or Austria gives
    // ger.pdf, while English or French gives en.pdf. An explicit language wins over the locale,
    // and any language other than German (French 2, Spanish 11) falls back to the English manual.
    QTest::newRow("system locale, English") << 0 << english << "en.pdf";
    QTest::newRow("system locale, French") << 0 << french << "en.pdf";
    QTest::newRow("system locale, German") << 0 << german << "ger.pdf";
    QTest::newRow("system locale, Austrian German") << 0 << austrian << "ger.pdf";
    QTest::newRow("German on an English system") << 3 << english << "ger.pdf";
    QTest::newRow("English on a German system") << 1 << german << "en.pdf";
    QTest::newRow("French on a German system") << 2 << german << "en.pdf";
    QTest::newRow("Spanish") << 11 << english << "en.pdf";
}

void TestMainWindowHelp::manualFollowsLanguageAndLocale()
{
    QFETCH(int, lang);
    QFETCH(QLocale, system);
    QFETCH(QString, manual);
    QVERIFY(putFile(QStringLiteral("help/en.pdf"), "%PDF-1.4\n"));
    QVERIFY(putFile(QStringLiteral("help/ger.pdf"), "%PDF-1.4\n"));
    setLanguage(lang);

    auto script = std::make_shared<UiScript>();
    script->systemLocale = system;
    auto window = startWindow(script);
    QAction* help = helpAction(window.get());
    QVERIFY(help);
    // Triggering help must open exactly one document. The recorded path uses the same
    // forward-slash form that besideExecutable builds.
    help->trigger();
    QCOMPARE(script->openedDocuments, QStringList{besideExecutable(QStringLiteral("help/") + manual)});
}

void TestMainWindowHelp::manualFollowsALanguageChosenDuringTheRun()
{
    QVERIFY(putFile(QStringLiteral("help/en.pdf"), "%PDF-1.4\n"));
    QVERIFY(putFile(QStringLiteral("help/ger.pdf"), "%PDF-1.4\n"));
    setLanguage(1);

    auto script = std::make_shared<UiScript>();
    // Stands in for the settings dialog: it picks the fourth of the twelve language buttons on the
    // page named languagePage, which the expected ger.pdf shows to be German.
    script->runDialog = [](QDialog* dialog) {
        QWidget* page = dialog->findChild<QWidget*>(QStringLiteral("languagePage"));
        const QList<QRadioButton*> languages = page ? page->findChildren<QRadioButton*>() : QList<QRadioButton*>();
        // A dialog of any other shape is rejected, which leaves English in place, so the final
        // comparison fails instead of the lambda indexing out of range.
        if (languages.size() != 12)
            return int(QDialog::Rejected);
        languages.at(3)->setChecked(true);
        return int(QDialog::Accepted);
    };
    auto window = startWindow(script);
    // Entry 4 is the settings entry. The help entry is triggered only after the dialog was
    // accepted, so the manual must follow the language chosen in this run rather than the one read
    // at start-up.
    toolBarActions(window.get()).at(4)->trigger();
    helpAction(window.get())->trigger();
    QCOMPARE(script->openedDocuments, QStringList{besideExecutable(QStringLiteral("help/ger.pdf"))});
}

void TestMainWindowHelp::manualThatCannotBeOpenedIsReported_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("no program shows it") << true;
    QTest::newRow("shown") << false;
}

void TestMainWindowHelp::manualThatCannotBeOpenedIsReported()
{
    QFETCH(bool, fails);
    QVERIFY(putFile(QStringLiteral("help/en.pdf"), "%PDF-1.4\n"));
    // The failure message uses %s, which the window fills with the native-separator path of the
    // manual. The test expects that filled text under the "Trouble" title.
    QVERIFY(putLanguage(QStringLiteral("res/en.xml"),
                        {{"ids_error", "Trouble"}, {"ids_error_openmanual_failed", "No reader for %s here"}}));
    setLanguage(1);

    auto script = std::make_shared<UiScript>();
    // With openerFails set, the scripted opener reports that it could not show the document.
    script->openerFails = fails;
    auto window = startWindow(script);
    helpAction(window.get())->trigger();
    const QString manual = QDir::toNativeSeparators(besideExecutable(QStringLiteral("help/en.pdf")));
    QCOMPARE(script->openedDocuments, QStringList{besideExecutable(QStringLiteral("help/en.pdf"))});
    // The opener answers after the click has returned.
    QVERIFY(script->boxes.isEmpty());
    if (fails) {
        // The report comes from the opener's later answer, so the test waits for it for up to
        // kPatienceMs.
        QTRY_COMPARE_WITH_TIMEOUT(script->boxes.size(), 1, kPatienceMs);
        QCOMPARE(script->boxes.first().kind, QStringLiteral("critical"));
        QCOMPARE(script->boxes.first().title, QStringLiteral("Trouble"));
        QCOMPARE(script->boxes.first().text, QStringLiteral("No reader for %1 here").arg(manual));
    } else {
        // One pass of the event loop gives a wrongly sent report the chance to appear before the
        // check that none did.
        QCoreApplication::processEvents();
        QVERIFY(script->boxes.isEmpty());
    }
}

void TestMainWindowHelp::documentOpenerTellsItsFailure_data()
{
    QTest::addColumn<QString>("opener");  // the script of the desktop's opener; empty: none installed
    QTest::addColumn<bool>("failed");
    // Only a zero exit counts as shown. A non-zero exit, a killed opener, or no opener on PATH
    // must each be reported as a failure.
    QTest::newRow("shown") << "exit 0" << false;
    QTest::newRow("no program for the file") << "exit 3" << true;
    QTest::newRow("no such file") << "exit 2" << true;
    QTest::newRow("killed") << "kill -9 $$" << true;
    QTest::newRow("no opener installed") << QString() << true;
}

void TestMainWindowHelp::documentOpenerTellsItsFailure()
{
    QFETCH(QString, opener);
    QFETCH(bool, failed);
    // bin holds a fake xdg-open. The script sets its own PATH, because the test PATH points only
    // at this folder; when opener is empty the folder stays empty and no opener can be found at
    // all.
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    if (!opener.isEmpty()) {
        QFile script(bin.filePath(QStringLiteral("xdg-open")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nPATH=/usr/bin:/bin\n%1\n").arg(opener).toUtf8());
        script.close();
        // The owner-execute bit is required for the PATH lookup to accept the script.
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    // PATH is replaced only around the OpenDocument call, and the test relies on the opener being
    // looked up during that call. Restoring it at once keeps the rest of the run on the real PATH.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()));
    QVector<bool> ends;
    // This uses the real UiServices rather than the scripted ones. The callback records each shown
    // flag it receives.
    UiServices().OpenDocument(QStringLiteral("/no/such/manual.pdf"), [&ends](bool shown) { ends << shown; });
    qputenv("PATH", path);

    // Told once, when the opener's end has been handled.
    QTRY_VERIFY_WITH_TIMEOUT(!ends.isEmpty(), kPatienceMs);
    // Exactly one callback, carrying true only when the opener exited with 0.
    QCOMPARE(ends, QVector<bool>{!failed});
}

void TestMainWindowHelp::aboutBox_data()
{
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("button");

    const auto texts = [](const QString& title, const QString& version) {
        return Texts{{"ids_kestview_about_about", title},
                                      {"ids_kestview_about_version", version},
                                      {"ids_ok", "Fine"},
                                      {"copyright", "Copyright © Lumvarn"}};
    };
    // The title's %s takes the application name; the version's first %s takes "Linux" and its
    // second takes LX_VERSION.
    QTest::newRow("one and two conversions")
        << texts("About %s", "%s version %s") << "About LumvarnX" << "Linux version " LX_VERSION << "Fine";
    QTest::newRow("a conversion without argument is kept")
        << texts("%s of %s", "%s / %s / %s") << "LumvarnX of %s" << "Linux / " LX_VERSION " / %s" << "Fine";
    // Only %s conversions are filled. Others such as %d, %n, %x and %p are copied unchanged, and
    // %% becomes a single %.
    QTest::newRow("other conversions are copied, %% is one percent")
        << texts("%d%% %s %n", "%x %s %p %s") << "%d% LumvarnX %n" << "%x Linux %p " LX_VERSION << "Fine";
    QTest::newRow("no conversion") << texts("About", "Version") << "About" << "Version" << "Fine";

    // 400 bytes of pattern; the filled line is cut to 255 bytes, between characters.
    const QString euros(133, QChar(0x20AC));
    // Worked sizes in UTF-8: the filled title is 9 bytes of name and space plus 82 euro signs of 3
    // bytes, 255 bytes in all; an 83rd sign would reach 258. The version of 200 two-byte é signs
    // is cut at 127 of them, 254 bytes, since a 128th would make 256. Neither cut splits a
    // character, and the trailing %s%s lie beyond the cut.
    QTest::newRow("long pattern cut at a character boundary")
        << texts("%s " + euros, QString(200, QChar(0xE9)) + "%s%s")
        << "LumvarnX " + QString(82, QChar(0x20AC)) << QString(127, QChar(0xE9)) << "Fine";
    // With an empty table the title, the version line and the button text all come out empty.
    QTest::newRow("texts missing from the table") << Texts() << "" << "" << "";
}

void TestMainWindowHelp::aboutBox()
{
    QFETCH(Texts, texts);
    QFETCH(QString, title);
    QFETCH(QString, version);
    QFETCH(QString, button);
    QVERIFY(putLanguage(QStringLiteral("res/en.xml"), texts));
    setLanguage(1);

    auto script = std::make_shared<UiScript>();
    QString shownTitle;
    QString shownText;
    QStringList buttons;
    QImage icon;
    bool windowIcon = false;
    bool richText = false;
    bool parentless = false;
    int runs = 0;
    // Records what the box would show instead of running it. Only buttons with AcceptRole are
    // recorded by their text; any other role is recorded as "?". The expected one-item list
    // therefore proves a single accept button. A dialog that is not a QMessageBox is rejected and
    // leaves every recorded value at its initial state.
    script->runDialog = [&](QDialog* dialog) {
        ++runs;
        auto* box = qobject_cast<QMessageBox*>(dialog);
        if (!box)
            return int(QDialog::Rejected);
        shownTitle = box->windowTitle();
        shownText = box->text();
        richText = box->textFormat() == Qt::RichText;
        for (QAbstractButton* shown : box->buttons())
            buttons << (box->buttonRole(shown) == QMessageBox::AcceptRole ? shown->text() : QStringLiteral("?"));
        icon = box->iconPixmap().toImage();
        windowIcon = !box->windowIcon().isNull();
        parentless = !box->parentWidget();
        return int(QDialog::Accepted);
    };
    auto window = startWindow(script);
    aboutAction(window.get())->trigger();

    // The About entry must run exactly one dialog.
    QCOMPARE(runs, 1);
    QCOMPARE(shownTitle, title);
    QCOMPARE(shownText, kRich.arg(texts.value("copyright"), version));
    // Checks that the shown title and the expected version line each stay within 255 UTF-8 bytes.
    QVERIFY(shownTitle.toUtf8().size() <= 255);
    QVERIFY(version.toUtf8().size() <= 255);
    QCOMPARE(buttons, QStringList{button});
    QVERIFY(richText);
    // The box is shown without a parent widget, and it carries both the logo pixmap and a window
    // icon.
    QVERIFY(parentless);
    QCOMPARE(icon, QPixmap(QStringLiteral(":/images/logo.png")).toImage());
    QVERIFY(windowIcon);
}

QTEST_MAIN(TestMainWindowHelp)
#include "tst_mainwindowhelp.moc"
