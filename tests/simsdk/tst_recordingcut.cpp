// A recording whose process is killed keeps what was written up to its last
// second or two, whether the program's frames or the camera's own recording.
#include "fullleakstacks.h"
#include "patience.h"
#include "videoprobe.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

namespace {

constexpr int kFps = 25;
// A cut may lose the fragment being written and the frames in the encoder.
constexpr int kMayLoseFrames = 2 * kFps + 5;
// Frames the recorder writes between two looks at its file.
constexpr int kFramesBetweenLooks = kFps / 5;

// Empty when the file plays what a cut after `written` frames must keep,
// else what it lacks.
QString shortOfTheCut(const VideoProbeResult& probe, long written)
{
    if (probe.frames < written - kMayLoseFrames || probe.timestampsNs.isEmpty())
        return QStringLiteral("%1 of %2 frames play (%3)").arg(probe.frames).arg(written).arg(probe.error);
    const double seconds = double(probe.timestampsNs.last()) / 1e9;
    if (seconds < double(written - kMayLoseFrames) / kFps - 0.5)
        return QStringLiteral("%1 s play").arg(seconds);
    return QString();
}

// True once every thread of the process has stopped on SIGSTOP.
bool allThreadsStopped(qint64 pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& thread : threads) {
        QFile stat(tasks.filePath(thread + QStringLiteral("/stat")));
        // A thread that has ended writes nothing more.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const int nameEnd = line.lastIndexOf(')');
        if (nameEnd < 0 || line.mid(nameEnd + 2, 1) != "T")
            return false;
    }
    return !threads.isEmpty();
}

// Stops every thread of the child, then takes in all it had told before.
bool holdStill(QProcess& child, const QDeadlineTimer& deadline)
{
    const auto pid = pid_t(child.processId());
    if (::kill(pid, SIGSTOP) != 0
        || !QTest::qWaitFor([pid] { return allThreadsStopped(pid); }, int(deadline.remainingTime())))
        return false;
    while (child.waitForReadyRead(0))
        continue;
    return true;
}

// The recorder's last report of the frames it has written.
long lastReport(QProcess& child, long written)
{
    while (child.canReadLine())
        written = child.readLine().trimmed().toLong();
    return written;
}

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

        // Some four seconds of frames, then the process dies without a word,
        // once its file holds what must outlast the cut. The recorder is held
        // still while its file is read, so that it writes nothing between
        // that look and the kill.
        const QDeadlineTimer deadline(kPatienceMs);
        long written = 0;
        long wanted = 4 * kFps;
        QString shortfall = QStringLiteral("fewer than %1 frames written").arg(wanted);
        for (;;) {
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             written = lastReport(child, written);
                             return written >= wanted || child.state() != QProcess::Running;
                         },
                         int(deadline.remainingTime())),
                     qPrintable(shortfall));
            QCOMPARE(child.state(), QProcess::Running);
            QVERIFY(holdStill(child, deadline));
            written = lastReport(child, written);
            shortfall = shortOfTheCut(probeVideo(path, false), written);
            if (shortfall.isEmpty())
                break;
            QCOMPARE(::kill(pid_t(child.processId()), SIGCONT), 0);
            wanted = written + kFramesBetweenLooks;
        }
        child.kill();
        QVERIFY(child.waitForFinished(kPatienceMs));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        // A player stops at the cut; what comes before it must play.
        const VideoProbeResult probe = probeVideo(path, false);
        shortfall = shortOfTheCut(probe, written);
        QVERIFY2(shortfall.isEmpty(), qPrintable(shortfall));
        QCOMPARE(probe.width, 320);
    }
};

QTEST_GUILESS_MAIN(TestRecordingCut)
#include "tst_recordingcut.moc"
