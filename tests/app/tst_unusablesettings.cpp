#include "fifoguard.h"
#include "mainwindow.h"
#include "mainwindowharness.h"
#include "maploader.h"
#include "patience.h"
#include "setdialog.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#if defined(__SANITIZE_ADDRESS__)
// The only GLib this test reaches is the stand-in's video writer, whose
// start makes GLib abandon its first quark table. GLib has no frame
// pointers, so the fast unwinder sees only its own frame; full stacks would
// make every allocation of the test five times dearer.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libglib-2.0.so\n";
}
#endif

namespace {

const SimSdkControl::Library Z = SimSdkControl::Zizozud;

const QString kScenario = QStringLiteral(R"({"zizozud": [{"name": "Zed", "model": "Z-Multi"}]})");

QString Pictures()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
}

QString Movies()
{
    return QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
}

QSettings applicationStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Lumvarn"),
                     QStringLiteral("LumvarnX"));
}

QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
}

// Everything below `folder`, FIFOs and hidden files included.
QStringList TreeOf(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    entries.sort();
    return entries;
}

// Accepts the preferences dialog as it is shown, which stores the settings.
int AcceptDialog(QDialog* dialog)
{
    auto* box = dialog->findChild<QDialogButtonBox*>();
    for (QAbstractButton* button : box->buttons()) {
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
            button->click();
    }
    return dialog->result();
}

}  // namespace

// Stored settings that cannot be used as they stand. Quick-save and recording
// folders given as empty, relative or non-text values mean the user's
// pictures and movies folders; a language that gives no texts means English.
// The home folder and the working directory are temporary ones, so that the
// default folders and anything written beside the program can be seen.
class TestUnusableSettings : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QTemporaryDir m_work;
    QByteArray m_oldHome;
    QByteArray m_oldConfigHome;
    QString m_oldCurrent;

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid() && m_work.isValid());
        m_oldHome = qgetenv("HOME");
        m_oldConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qunsetenv("XDG_CONFIG_HOME");
        m_oldCurrent = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_work.path()));
        QVERIFY(Pictures().startsWith(m_home.path() + '/'));
        QVERIFY(Movies().startsWith(m_home.path() + '/'));
    }

    void cleanupTestCase()
    {
        QDir::setCurrent(m_oldCurrent);
        qputenv("HOME", m_oldHome);
        if (!m_oldConfigHome.isNull())
            qputenv("XDG_CONFIG_HOME", m_oldConfigHome);
    }

    void init()
    {
        QDir(Pictures()).removeRecursively();
        QDir(Movies()).removeRecursively();
    }

    void windowWritesIntoDefaultFolders_data()
    {
        // Lines of the settings file as a user or another program left them.
        QTest::addColumn<QByteArray>("stored");

        QTest::newRow("empty") << QByteArray("AutoSavePath=\nRecordPath=\n");
        QTest::newRow("empty quoted") << QByteArray("AutoSavePath=\"\"\nRecordPath=\"\"\n");
        QTest::newRow("relative") << QByteArray("AutoSavePath=shots\nRecordPath=films/new\n");
        QTest::newRow("dot") << QByteArray("AutoSavePath=.\nRecordPath=..\n");
        QTest::newRow("tilde is no home") << QByteArray("AutoSavePath=~/Pictures\nRecordPath=~/Movies\n");
        QTest::newRow("number") << QByteArray("AutoSavePath=5\nRecordPath=0\n");
        QTest::newRow("not text")
            << QByteArray("AutoSavePath=@Rect(0 0 4 4)\nRecordPath=/tmp/a, /tmp/b\n");
    }

    void windowWritesIntoDefaultFolders()
    {
        QFETCH(QByteArray, stored);

        MainWindowHarness h;
        QVERIFY2(h.configure(kScenario), qPrintable(h.errorString()));
        {
            QFile file(applicationStore().fileName());
            QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[General]\n" + stored);
        }
        h.createWindow();
        QVERIFY(QTest::qWaitFor([&] { return h.cameraLineTexts().contains("Zed"); }, kPatienceMs));
        h.clickCamera("Zed");
        QVERIFY(h.sdk().isStreaming(Z, 0) && h.stepFrames(Z, 0, 1));

        h.toolAction(2)->trigger();
        QVERIFY(h.stepFrames(Z, 0, 1));
        h.recordButton()->click();
        QVERIFY(h.stepFrames(Z, 0, 3));
        QVERIFY(h.stopRecording());

        QVERIFY(h.script().boxes.isEmpty());
        QCOMPARE(FilesIn(Pictures()), QStringList("0001.png"));
        QCOMPARE(FilesIn(Movies()), QStringList("20260102030405.mp4"));
        QCOMPARE(h.statusMessage(), Movies() + "/20260102030405.mp4");
        QCOMPARE(FilesIn(m_work.path()), QStringList());

        // The preferences show the folders the files went to.
        QString shownFolder, shownRecordFolder;
        h.script().runDialog = [&](QDialog* dialog) {
            shownFolder = dialog->findChild<QPlainTextEdit*>("quickSaveFolder")->toPlainText();
            shownRecordFolder = dialog->findChild<QLineEdit*>("recordFolder")->text();
            return int(QDialog::Rejected);
        };
        h.toolAction(4)->trigger();
        QCOMPARE(shownFolder, Pictures());
        QCOMPARE(shownRecordFolder, Movies());
    }

    // A settings file that is no regular file: the toolkit's store would
    // block in its open of a FIFO. The window runs on the defaults, says so
    // on standard error, and stores nothing in its place.
    void settingsFileThatIsNoFile_data()
    {
        QTest::addColumn<QString>("file");  // below the settings folder
        QTest::addColumn<QString>("kind");  // "fifo", "link to a fifo" or "folder"
        QTest::newRow("fifo for the settings") << "Lumvarn/LumvarnX.conf" << "fifo";
        QTest::newRow("fifo for the shared settings") << "Lumvarn.conf" << "fifo";
        QTest::newRow("fifo for the lock") << "Lumvarn/LumvarnX.conf.lock" << "fifo";
        QTest::newRow("link to a fifo for the settings") << "Lumvarn/LumvarnX.conf" << "link to a fifo";
        QTest::newRow("folder for the settings") << "Lumvarn/LumvarnX.conf" << "folder";
    }

    void settingsFileThatIsNoFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        const bool fifo = kind != QLatin1String("folder");
        MainWindowHarness h;
        QVERIFY2(h.configure(kScenario), qPrintable(h.errorString()));
        const QString path = h.settingsFolder() + '/' + file;
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        std::unique_ptr<FifoGuard> guard;
        if (kind == QLatin1String("link to a fifo")) {
            guard = std::make_unique<FifoGuard>(h.settingsFolder() + QStringLiteral("/elsewhere"));
            QVERIFY(guard->isValid());
            QVERIFY(QFile::link(guard->path(), path));
        } else if (fifo) {
            guard = std::make_unique<FifoGuard>(path);
            QVERIFY(guard->isValid());
        } else {
            QVERIFY(QDir().mkdir(path));
        }
        const QStringList before = TreeOf(h.settingsFolder());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Settings: %1 is not a regular file")
                                                                  .arg(QRegularExpression::escape(path))));

        // Every reading and writing of the settings: start, preferences,
        // closing the camera, closing the window.
        bool streamed = false;
        const auto run = [&] {
            h.createWindow();
            streamed = QTest::qWaitFor([&] { return h.cameraLineTexts().contains("Zed"); }, kPatienceMs)
                       && h.clickCamera("Zed") && h.stepFrames(Z, 0, 1);
            h.toolAction(2)->trigger();
            h.stepFrames(Z, 0, 1);
            h.script().runDialog = AcceptDialog;
            h.toolAction(4)->trigger();
            h.closeTab(0);
            h.window()->close();
        };
        if (guard)
            QVERIFY(guard->neverWaitedOnBy(run));
        else
            run();

        QVERIFY(streamed);
        QCOMPARE(FilesIn(Pictures()), QStringList("0001.png"));
        QCOMPARE(TreeOf(h.settingsFolder()), before);
        QCOMPARE(QFileInfo(path).isDir(), !fifo);
        QVERIFY(!QFileInfo(path).isFile());
    }

    // A lock that another running program holds on: the window waits a
    // moment, stores nothing, says so once, and stores again once it is free.
    void heldLockCostsOneShortWait()
    {
        MainWindowHarness h;
        QVERIFY2(h.configure(kScenario), qPrintable(h.errorString()));
        const QString file = applicationStore().fileName();
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        QLockFile other(file + QStringLiteral(".lock"));
        QVERIFY(other.tryLock(0));
        static int told = 0;
        static QtMessageHandler previous = nullptr;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (type == QtWarningMsg && message.contains(QLatin1String(".lock is held by another program")))
                ++told;
            else
                previous(type, context, message);
        });

        h.createWindow();
        QVERIFY(QTest::qWaitFor([&] { return h.cameraLineTexts().contains("Zed"); }, kPatienceMs));
        h.clickCamera("Zed");
        QVERIFY(h.sdk().isStreaming(Z, 0) && h.stepFrames(Z, 0, 1));
        QElapsedTimer closing;
        closing.start();
        // Closing the camera stores its settings, accepting the preferences the application's.
        QVERIFY(h.closeTab(0));
        h.script().runDialog = AcceptDialog;
        h.toolAction(4)->trigger();
        // The toolkit itself would wait until the lock is half a minute old.
        QVERIFY2(closing.elapsed() < 20000, qPrintable(QString::number(closing.elapsed())));
        QVERIFY(!QFile::exists(file));
        QCOMPARE(told, 1);

        other.unlock();
        h.window()->close();
        qInstallMessageHandler(previous);
        QVERIFY(QSettings().contains(QStringLiteral("PanelStatus/PanelHist")));
    }

    void languageWithoutTextsFallsBackToEnglish_data()
    {
        QTest::addColumn<int>("lang");
        QTest::newRow("past the list") << 12;
        QTest::newRow("negative") << -1;
    }

    void languageWithoutTextsFallsBackToEnglish()
    {
        QFETCH(int, lang);
        MainWindowHarness h;
        QVERIFY2(h.configure(kScenario), qPrintable(h.errorString()));
        applicationStore().setValue("SettingLang", lang);
        h.createWindow();
        const QString english = MapLoader(LANG_ENGLISH).GetMap().value("snap");
        QVERIFY(!english.isEmpty());
        QCOMPARE(h.snapButton()->text(), english);
    }

    void dialogShowsDefaultForUnusableFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("kept");

        QTest::newRow("empty") << "" << false;
        QTest::newRow("relative") << "shots" << false;
        QTest::newRow("dot slash") << "./shots" << false;
        QTest::newRow("tilde") << "~/Pictures" << false;
        QTest::newRow("absolute") << "/srv/shots" << true;
        QTest::newRow("root") << "/" << true;
    }

    void dialogShowsDefaultForUnusableFolder()
    {
        QFETCH(QString, folder);
        QFETCH(bool, kept);

        SetDialog dialog({});
        dialog.InitContent("/elsewhere", RULE_NNNN, QString(), TYPE_PNG, LANG_DEFAULT, "/elsewhere");
        dialog.InitContent(folder, RULE_NNNN, QString(), TYPE_PNG, LANG_DEFAULT, folder);
        QCOMPARE(dialog.GetSetPath(), kept ? folder : Pictures());
        QCOMPARE(dialog.GetRecordPath(), kept ? folder : Movies());
    }
};

QTEST_MAIN(TestUnusableSettings)
#include "tst_unusablesettings.moc"
