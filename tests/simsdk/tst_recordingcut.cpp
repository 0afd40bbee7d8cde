// A recording whose process is killed keeps what was written up to its last
// second or two, whether the program's frames or the camera's own recording.
#include "fullleakstacks.h"
#include "videoprobe.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kFps = 25;
// A cut may lose the fragment being written and the frames in the encoder.
constexpr int kMayLoseFrames = 2 * kFps + 5;

}  // namespace

class TestRecordingCut : public QObject
{
    Q_OBJECT

private slots:
    void killedRecordingStillPlays_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("file");
        QTest::newRow("video writer") << "writer" << "cut.mp4";
        QTest::newRow("camera's own recording") << "camera" << "cut.mp4";
        QTest::newRow("camera's own recording, avi") << "camera" << "cut.avi";
    }

    void killedRecordingStillPlays()
    {
        QFETCH(QString, mode);
        QFETCH(QString, file);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString scenario = dir.filePath("scenario.json");
        QFile json(scenario);
        QVERIFY(json.open(QIODevice::WriteOnly));
        json.write(QStringLiteral(R"({"frameRate": %1, "zizozud": [],
                                      "kestnam": [{"name": "Kes", "width": 320, "height": 240}]})")
                       .arg(kFps)
                       .toUtf8());
        json.close();

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LUMVARN_SIM_SCENARIO", scenario);
        child.setProcessEnvironment(environment);
        const QString path = dir.filePath(file);
        child.start(LX_RECORD_CHILD, {QCoreApplication::applicationDirPath() + "/libvevovadu.so", mode, path});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));

        // Some four seconds of frames, then the process dies without a word.
        long written = 0;
        QVERIFY(QTest::qWaitFor(
            [&] {
                while (child.canReadLine())
                    written = child.readLine().trimmed().toLong();
                return written >= 4 * kFps || child.state() != QProcess::Running;
            },
            60000));
        QCOMPARE(child.state(), QProcess::Running);
        child.kill();
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        // A player stops at the cut; what comes before it must play.
        const VideoProbeResult probe = probeVideo(path, false);
        QVERIFY2(probe.frames >= written - kMayLoseFrames,
                 qPrintable(QStringLiteral("%1 of %2 frames play (%3)").arg(probe.frames).arg(written).arg(probe.error)));
        QCOMPARE(probe.width, 320);
        const double seconds = double(probe.timestampsNs.last()) / 1e9;
        QVERIFY2(seconds >= double(written - kMayLoseFrames) / kFps - 0.5,
                 qPrintable(QStringLiteral("%1 s play").arg(seconds)));
    }
};

QTEST_GUILESS_MAIN(TestRecordingCut)
#include "tst_recordingcut.moc"
