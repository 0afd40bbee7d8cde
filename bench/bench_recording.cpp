// Recording the stand-in's free-running Zizozud camera at 30 frames per
// second for four seconds, at its full 4096 x 3000 and at a modest size, as
// a user does it: Record and Stop are clicks queued behind whatever the
// window has still to do, and a stall meter runs from before the Record
// click until the file is finished, so that a window frozen inside either
// click counts. The file is decoded afterwards: the figures count only the
// frames it holds and the time they fill in it. The stand-in's writer is
// fixed-rate, so frames lost on the way shorten the file, and a rate given
// to the writer that is not the camera's stretches or squeezes it.
#include "benchapplication.h"
#include "mainwindow.h"
#include "mainwindowharness.h"
#include "patience.h"
#include "stallmeter.h"
#include "videoprobe.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <benchmark/benchmark.h>

#include <optional>

namespace {

constexpr int kRecordMs = 4000;
// The window measures the camera's rate for a second before it hands one to the writer.
constexpr int kSettleMs = 1500;
const char* const kScenario =
    R"({"frameRate": 30, "zizozud": [{"name": "Cam", "model": "Z-Large30"}], "kestnam": []})";

void RunEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void ClickQueued(QPushButton* button)
{
    QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection);
}

// Opens the camera and picks the live size; true once the window shows frames of it.
bool StreamAt(MainWindowHarness& harness, const QSize& size)
{
    if (!QTest::qWaitFor([&] { return harness.clickCamera(QStringLiteral("Cam")); }, kPatienceMs)
        || !QTest::qWaitFor([&] { return !harness.shownImage(0).isNull(); }, kPatienceMs))
        return false;
    QComboBox* sizes = harness.previewBox();
    const int index = sizes ? sizes->findText(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())) : -1;
    if (index < 0)
        return false;
    sizes->setCurrentIndex(index);
    return QTest::qWaitFor([&] { return harness.shownImage(0).size() == size; }, kPatienceMs);
}

// The rate the window gave the writer, from the stand-in's log; 0 without one writer.
int WriterFps(MainWindowHarness& harness)
{
    const QStringList opened = harness.sdk().calls(QStringLiteral("Kestnam_OpenVideo"));
    return opened.size() == 1 ? opened.first().section(QStringLiteral(", "), 2, 2).toInt() : 0;
}

// What one recording by two clicks showed, and the file it left.
struct Recording
{
    double seconds = 0;  // from the Record click to the Stop click
    qint64 cameraFrames = 0;
    qint64 shownFrames = 0;
    double longestStallMs = 0;
    double stopToFileMs = 0;
    QString path;  // what the status bar names
    int writerFps = 0;
    const char* error = nullptr;
};

// Clicks Record, lets the window run, clicks Stop and waits for the finished file.
Recording RecordByClicks(MainWindowHarness& harness, const qint64& shown)
{
    MainWindow* window = harness.window();
    Recording r;
    StallMeter stalls;
    std::optional<int> started, stopped;
    QElapsedTimer stopping;
    QEventLoop untilFinished;
    QObject::connect(window, &MainWindow::startedRecordVideo, window, [&](int flag) { started = flag; });
    QObject::connect(window, &MainWindow::stopedRecordVideo, window, [&](int flag) {
        r.stopToFileMs = double(stopping.nsecsElapsed()) / 1e6;
        stalls.stop();
        stopped = flag;
        untilFinished.quit();
    });
    harness.sdk().clearCallLog();
    const qint64 cameraBefore = harness.sdk().framesDelivered(SimSdkControl::Zizozud, 0);
    const qint64 shownBefore = shown;
    stalls.start();
    QElapsedTimer recording;
    recording.start();
    ClickQueued(harness.recordButton());
    RunEventLoop(kRecordMs);
    if (started != 0 || stopped) {
        r.error = "the recording did not start, or ended before the Stop click";
        return r;
    }
    r.seconds = double(recording.nsecsElapsed()) / 1e9;
    r.cameraFrames = harness.sdk().framesDelivered(SimSdkControl::Zizozud, 0) - cameraBefore;
    r.shownFrames = shown - shownBefore;
    stopping.start();
    ClickQueued(harness.recordButton());
    // The program's own event loop, not a polling wait: the meter must see every stall as a user would.
    QTimer::singleShot(kPatienceMs, &untilFinished, &QEventLoop::quit);
    untilFinished.exec();
    if (stopped != 0) {
        r.error = "the recording did not end with a finished file";
        return r;
    }
    r.longestStallMs = stalls.longestStallMs();
    r.path = harness.statusMessage();
    r.writerFps = WriterFps(harness);
    return r;
}

void Report(benchmark::State& state, const Recording& r, const VideoProbeResult& file)
{
    const double fileSeconds =
        double(file.timestampsNs.last() - file.timestampsNs.first()) / 1e9 + 1.0 / r.writerFps;
    state.counters["camera_fps"] = double(r.cameraFrames) / r.seconds;
    state.counters["shown_fps"] = double(r.shownFrames) / r.seconds;
    state.counters["writer_fps"] = r.writerFps;
    state.counters["recorded_fps"] = double(file.frames) / r.seconds;
    state.counters["file_s_per_recorded_s"] = fileSeconds / r.seconds;
    state.counters["longest_stall_ms"] = r.longestStallMs;
    state.counters["stop_to_file_ms"] = r.stopToFileMs;
}

void BM_Record30fps(benchmark::State& state)
{
    Application();
    const QSize size(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        QTemporaryDir movies;
        MainWindowHarness harness;
        if (!movies.isValid() || !harness.configure(QString::fromLatin1(kScenario))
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
        if (!StreamAt(harness, size)) {
            state.SkipWithError("the camera did not stream at the size asked for");
            return;
        }
        RunEventLoop(kSettleMs);
        const Recording r = RecordByClicks(harness, shown);
        harness.destroyWindow();
        if (r.error) {
            state.SkipWithError(r.error);
            return;
        }
        const VideoProbeResult file = QFileInfo(r.path).isFile() ? probeVideo(r.path, false) : VideoProbeResult();
        if (!file.ok || file.frames == 0 || r.writerFps <= 0) {
            state.SkipWithError("the window named no file with frames written at a known rate");
            return;
        }
        Report(state, r, file);
    }
}

}  // namespace

BENCHMARK(BM_Record30fps)
    ->Args({4096, 3000})
    ->Args({1024, 750})
    ->ArgNames({"width", "height"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
