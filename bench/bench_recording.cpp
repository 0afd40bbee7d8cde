// Recording the stand-in's free-running 4096 x 3000 camera at 30 frames per
// second for 20 seconds: the frames the window showed and the file got per
// second, the longest time the GUI thread did not come round to a 5 ms
// timer, and the time from the Stop click to the finished file. The file
// is decoded afterwards, so the figures count only frames really recorded.
#include "benchapplication.h"
#include "mainwindow.h"
#include "mainwindowharness.h"
#include "videoprobe.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

constexpr int kRecordMs = 20000;
constexpr int kTickMs = 5;

void RunEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_Record4096x3000At30fps(benchmark::State& state)
{
    Application();
    for (auto _ : state) {
        QTemporaryDir movies;
        MainWindowHarness harness;
        if (!movies.isValid()
            || !harness.configure(QStringLiteral(
                R"({"frameRate": 30, "zizozud": [{"name": "Cam", "model": "Z-Large30"}], "kestnam": []})"))
            || !harness.sdk().setStepMode(false)) {
            state.SkipWithError("the stand-in refused the scenario");
            return;
        }
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Lumvarn"),
                  QStringLiteral("LumvarnX"))
            .setValue("RecordPath", movies.path());
        MainWindow* window = harness.createWindow();
        qint64 shown = 0;
        QObject::connect(window, &MainWindow::sendBmpToDisplay, window,
                         [&](const QImage&) { ++shown; });
        if (!QTest::qWaitFor([&] { return harness.clickCamera(QStringLiteral("Cam")); })
            || !QTest::qWaitFor([&] { return shown > 0; }, 20000)
            || harness.shownImage(0).size() != QSize(4096, 3000)) {
            state.SkipWithError("the camera did not stream at 4096 x 3000");
            return;
        }
        // The window learns the camera's rate before the recording starts.
        RunEventLoop(1500);

        qint64 longestStall = 0;
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(kTickMs);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestStall = std::max(longestStall, sinceTick.restart() - kTickMs);
        });

        const qint64 producedBefore = harness.sdk().framesDelivered(SimSdkControl::Zizozud, 0);
        const qint64 shownBefore = shown;
        QElapsedTimer recording;
        harness.recordButton()->click();
        recording.start();
        sinceTick.start();
        ticker.start();
        RunEventLoop(kRecordMs);
        ticker.stop();
        const qint64 shownWhileRecording = shown - shownBefore;
        const qint64 produced = harness.sdk().framesDelivered(SimSdkControl::Zizozud, 0) - producedBefore;

        // The click waits in the queue behind whatever the window has still to do, as a user's does.
        double stopMs = -1;
        QElapsedTimer stopping;
        QObject::connect(window, &MainWindow::stopedRecordVideo, window,
                         [&] { stopMs = double(stopping.nsecsElapsed()) / 1e6; });
        stopping.start();
        QMetaObject::invokeMethod(harness.recordButton(), "click", Qt::QueuedConnection);
        const double seconds = double(recording.elapsed()) / 1000.0;
        if (!QTest::qWaitFor([&] { return stopMs >= 0; }, 120000)) {
            state.SkipWithError("the recording did not stop");
            return;
        }
        const QString path = harness.statusMessage();
        harness.destroyWindow();

        const VideoProbeResult file = probeVideo(path, false);
        if (file.frames == 0) {
            state.SkipWithError("nothing was recorded");
            return;
        }
        const double fileSeconds =
            double(file.timestampsNs.last() - file.timestampsNs.first()) / 1e9 + seconds / file.frames;
        state.counters["camera_fps"] = double(produced) / seconds;
        state.counters["shown_fps"] = double(shownWhileRecording) / seconds;
        state.counters["recorded_fps"] = double(file.frames) / seconds;
        state.counters["longest_stall_ms"] = double(longestStall);
        state.counters["stop_to_file_ms"] = stopMs;
        state.counters["file_s_per_recorded_s"] = fileSeconds / seconds;
    }
}

}  // namespace

BENCHMARK(BM_Record4096x3000At30fps)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
