// The live-frame road against a plain memcpy of the same frame: the Kestnam
// byte swap alone, and the window's handling of a Zizozud frame event, from
// the SDK pull to the copy the view keeps (the picture is never painted: no
// event loop runs meanwhile).
// The end-to-end case runs the window against a free-running stand-in camera
// (1920 x 1080 at 60 frames per second) for ten seconds and counts the frames
// that reached the view.
#include "benchapplication.h"
#include "frameformat.h"
#include "mainwindow.h"
#include "mainwindowharness.h"
#include "memcpybaseline.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <set>
#include <vector>

namespace {

template <typename Job>
void TimeAgainstMemcpy(benchmark::State& state, size_t bytes, Job job)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        job();
    const double perFrame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
                            / double(state.iterations());
    state.counters["x_memcpy"] = perFrame / MemcpySeconds(bytes);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

const char* ModelFor(int width)
{
    return width == 1920 ? "Z-HD" : "Z-Large";
}

void BM_KestnamByteSwap(benchmark::State& state)
{
    const int w = int(state.range(0)), h = int(state.range(1));
    std::vector<unsigned char> frame(size_t(FrameFormat::FrameBytes(w, h)), 7);
    TimeAgainstMemcpy(state, frame.size(), [&] {
        FrameFormat::SwapRedBlue(frame.data(), w, h);
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    });
}

void BM_ZizozudFrameRoad(benchmark::State& state)
{
    Application();
    const int w = int(state.range(0)), h = int(state.range(1));
    MainWindowHarness harness;
    if (!harness.configure(QStringLiteral(R"({"zizozud": [{"name": "Cam", "model": "%1"}], "kestnam": []})")
                               .arg(QLatin1String(ModelFor(w))))) {
        state.SkipWithError("the stand-in refused the scenario");
        return;
    }
    MainWindow* window = harness.createWindow();
    if (!harness.clickCamera(QStringLiteral("Cam")) || !harness.stepFrames(SimSdkControl::Zizozud, 0, 1)
        || harness.shownImage(0).size() != QSize(w, h)) {
        state.SkipWithError("the camera did not stream");
        return;
    }
    qint64 shown = 0;
    QObject::connect(window, &MainWindow::sendBmpToDisplay, window, [&](const QImage&) { ++shown; });
    // The window's handler of a frame event, called as the event loop calls
    // it, whatever way the event took to get there. The stand-in hands out
    // its last frame for every pull: pull, count, dark-field check,
    // hand-over to the view, nothing else: no copy. The first frames of a
    // size also pay for the view's buffers.
    const auto handleFrameEvent = [window] {
        return QMetaObject::invokeMethod(window, "OnEventCome", Qt::DirectConnection,
                                         Q_ARG(uint, ZIZOZUD_EVENT_IMAGE));
    };
    for (int i = 0; i < 3; ++i) {
        if (!handleFrameEvent()) {
            state.SkipWithError("the window has no handler of frame events");
            return;
        }
    }
    shown = 0;
    TimeAgainstMemcpy(state, size_t(FrameFormat::FrameBytes(w, h)), handleFrameEvent);
    // Every event must have reached the view, or only the dispatch was timed.
    if (shown != qint64(state.iterations()) || harness.shownImage(0).size() != QSize(w, h))
        state.SkipWithError("frames were not shown");
    state.counters["shown"] = double(shown);
}

void BM_EndToEnd60fps(benchmark::State& state)
{
    Application();
    for (auto _ : state) {
        MainWindowHarness harness;
        // The stand-in's Zizozud models stop at 30 frames per second; its
        // Kestnam camera takes any size and rate.
        if (!harness.configure(QStringLiteral(
                R"({"frameRate": 60, "zizozud": [],
                    "kestnam": [{"name": "Cam", "width": 1920, "height": 1080,
                                 "sensorWidth": 1920, "sensorHeight": 1080}]})"))
            || !harness.sdk().setStepMode(false)) {
            state.SkipWithError("the stand-in refused the scenario");
            return;
        }
        MainWindow* window = harness.createWindow();
        std::set<quint32> shown;
        qint64 handedOver = 0;
        QObject::connect(window, &MainWindow::sendBmpToDisplay, window, [&](const QImage& frame) {
            shown.insert(SimSdkControl::sequenceOf(frame.constBits()));
            ++handedOver;
        });
        if (!QTest::qWaitFor([&] { return harness.clickCamera(QStringLiteral("Cam")); })) {
            state.SkipWithError("no camera line");
            return;
        }
        QElapsedTimer streaming;
        streaming.start();
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        const qint64 produced = harness.sdk().framesDelivered(SimSdkControl::Kestnam, 0);
        const double seconds = double(streaming.elapsed()) / 1000.0;
        // Frames already reported are still handled before the count is taken.
        QEventLoop drain;
        QTimer::singleShot(200, &drain, &QEventLoop::quit);
        drain.exec();
        harness.destroyWindow();

        qint64 missed = 0, lastMissed = 0;
        for (qint64 sequence = 1; sequence <= produced; ++sequence) {
            if (!shown.count(quint32(sequence))) {
                ++missed;
                lastMissed = sequence;
            }
        }
        state.counters["produced"] = double(produced);
        state.counters["produced_fps"] = double(produced) / seconds;
        state.counters["shown"] = double(shown.size());
        state.counters["missed"] = double(missed);
        // Which frames were lost: those of the first moments after opening or later ones.
        state.counters["last_missed"] = double(lastMissed);
        // A frame handed over twice: the camera's newest frame was pulled
        // for an older event while the window lagged behind.
        state.counters["repeated"] = double(handedOver - qint64(shown.size()));
    }
}

}  // namespace

BENCHMARK(BM_KestnamByteSwap)->Args({1920, 1080})->Args({4096, 3000})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZizozudFrameRoad)->Args({1920, 1080})->Args({4096, 3000})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EndToEnd60fps)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
