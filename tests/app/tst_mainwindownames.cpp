#include "fullleakstacks.h"
#include "mainwindow.h"
#include "mainwindowharness.h"
#include "namerival.h"
#include "patience.h"
#include "ryuvcid.h"
#include "videoview.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kScenario = QStringLiteral(
    R"({"zizozud": [{"name": "Zed", "model": "Z-Multi"}],
        "kestnam": [{"name": "Kes", "width": 320, "height": 240, "fourcc": "H264"}]})");
const QString kUvcCamera = QStringLiteral("LUMVARN Cam");
const QByteArray kRivalBytes("the other program's file");

QSettings applicationStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Lumvarn"),
                     QStringLiteral("LumvarnX"));
}

// The files of the folder, hidden ones included, against names in any order.
bool holdsExactly(const QString& folder, QStringList names)
{
    names.sort();
    return QDir(folder).entryList(QDir::Files | QDir::Hidden) == names;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Another program writing into the same folder takes a name while the
// window is busy with it: on a new account the folder is made by the
// first of the two, and the other one's file appears in it at once. Each
// program keeps a file of its own, and nothing of the other's is replaced.
class TestMainWindowNames : public QObject
{
    Q_OBJECT

private:
    // A window showing `camera` live: a Zizozud, Kestnam or fake UVC camera.
    bool open(MainWindowHarness& h, const QString& camera)
    {
        h.uvc().devices = {{RYUvcId::make(0x01200000, 0x0c45, 0x6366), kUvcCamera}};
        if (!h.configure(kScenario))
            return false;
        h.createWindow();
        if (!QTest::qWaitFor([&] { return h.cameraLineTexts().contains(camera); }, kPatienceMs))
            return false;
        h.clickCamera(camera);
        return camera == kUvcCamera ? bool(h.uvc().camera) : step(h, camera, 1);
    }

    static bool step(MainWindowHarness& h, const QString& camera, int frames)
    {
        if (camera == kUvcCamera)
            return true;
        const auto lib = camera == QLatin1String("Kes") ? SimSdkControl::Kestnam : SimSdkControl::Zizozud;
        return h.sdk().isStreaming(lib, 0) && h.stepFrames(lib, 0, frames);
    }

private slots:
    void quickSaveLeavesTheOthersFile_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<QStringList>("names");  // the free names, in the order they are taken
        QTest::newRow("counter") << 4 << QStringList({"0001.png", "0002.png"});
        QTest::newRow("date and time") << 2 << QStringList({"26-01-02-03-04-05.png", "26-01-02-03-04-05-2.png"});
    }

    void quickSaveLeavesTheOthersFile()
    {
        QFETCH(int, rule);
        QFETCH(QStringList, names);
        QTemporaryDir root;
        const QString folder = root.filePath("shots");
        MainWindowHarness h;
        {
            QSettings store = applicationStore();
            store.setValue("AutoSavePath", folder);
            store.setValue("AutoSaveRules", rule);
        }
        NameRival other(folder, names, kRivalBytes);
        QVERIFY(other.isValid());
        QVERIFY(open(h, "Zed"));
        h.toolAction(2)->trigger();
        QVERIFY(step(h, "Zed", 1));
        const QImage shown = h.shownImage(0).convertToFormat(QImage::Format_RGB888);

        const QString taken = other.claimed();
        QVERIFY(names.contains(taken));
        QVERIFY2(holdsExactly(folder, names), qPrintable(QDir(folder).entryList(QDir::Files | QDir::Hidden).join(' ')));
        QCOMPARE(contentOf(folder + '/' + taken), kRivalBytes);
        const QString own = names.at(1 - names.indexOf(taken));
        QCOMPARE(QImage(folder + '/' + own).convertToFormat(QImage::Format_RGB888), shown);
        QCOMPARE(h.statusMessage(), QString());
    }

    void recordingLeavesTheOthersFile_data()
    {
        QTest::addColumn<QString>("camera");
        QTest::addColumn<QString>("extension");
        QTest::newRow("zizozud video writer") << "Zed" << ".mp4";
        QTest::newRow("kestnam recording") << "Kes" << ".mp4";
        QTest::newRow("uvc recording") << kUvcCamera << ".mov";
    }

    void recordingLeavesTheOthersFile()
    {
        QFETCH(QString, camera);
        QFETCH(QString, extension);
        QTemporaryDir root;
        const QString folder = root.filePath("movies");
        MainWindowHarness h;
        applicationStore().setValue("RecordPath", folder);
        // Both programs start recording in the same second.
        const QStringList names = {"20260102030405" + extension, "20260102030405-2" + extension};
        NameRival other(folder, names, kRivalBytes);
        QVERIFY(other.isValid());
        QVERIFY(open(h, camera));
        h.recordButton()->click();
        QVERIFY(step(h, camera, 3));
        h.recordButton()->click();

        const QString taken = other.claimed();
        QVERIFY(names.contains(taken));
        const QString own = folder + '/' + names.at(1 - names.indexOf(taken));
        // A camera may name its file only once it has finished it.
        QTRY_COMPARE_WITH_TIMEOUT(h.statusMessage(), own, kPatienceMs);
        QVERIFY2(holdsExactly(folder, names), qPrintable(QDir(folder).entryList(QDir::Files | QDir::Hidden).join(' ')));
        QCOMPARE(contentOf(folder + '/' + taken), kRivalBytes);
        QVERIFY(h.script().boxes.isEmpty());
        QVERIFY(QFileInfo(own).size() > 0);
    }
};

QTEST_MAIN(TestMainWindowNames)
#include "tst_mainwindownames.moc"
