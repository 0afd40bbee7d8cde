// What the live histogram costs: a free-running 4096 x 3000 camera shown at
// the fit zoom for ten seconds, once with the histogram panel expanded (the
// camera delivers a histogram with every frame and the panel redraws it),
// once collapsed (no delivery). Frames shown per second are set against the
// frames the stand-in produced in the same time. Apart from the camera, the
// GUI thread's work for one histogram set: the panel's normalisation and a
// paint of the widget at the size the dock gives it, on the RGB channel (three
// curves), the red one and a channel without curves.
#include "benchapplication.h"
#include "histogramcontrol.h"
#include "mainwindow.h"
#include "mainwindowharness.h"
#include "ryhistpanel.h"
#include "rynavbar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QtTest>

#include <benchmark/benchmark.h>

#include <set>

namespace {

const char* const kModel = "Z-Large30";
const int kSeconds = 10;

// Counts the paints of one widget.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void ToggleHistogram(RyHistPanel* panel)
{
    panel->findChild<RyNavBar*>()->collapseButton->click();
}

void BM_LiveHistogram(benchmark::State& state)
{
    Application();
    const bool expanded = state.range(0) != 0;
    for (auto _ : state) {
        MainWindowHarness harness;
        if (!harness.configure(QStringLiteral(R"({"zizozud": [{"name": "Cam", "model": "%1"}], "kestnam": []})")
                                   .arg(QLatin1String(kModel)))
            || !harness.sdk().setStepMode(false)) {
            state.SkipWithError("the stand-in refused the scenario");
            return;
        }
        MainWindow* window = harness.createWindow();
        std::set<quint32> shown;
        QObject::connect(window, &MainWindow::sendBmpToDisplay, window,
                         [&](const QImage& frame) { shown.insert(SimSdkControl::sequenceOf(frame.constBits())); });
        if (!QTest::qWaitFor([&] { return harness.clickCamera(QStringLiteral("Cam")); })
            || !harness.sdk().isStreaming(SimSdkControl::Zizozud, 0)) {
            state.SkipWithError("the camera did not stream");
            return;
        }
        // Collapsing stops the delivery and expanding starts it, whatever
        // the opening did.
        auto* panel = window->findChild<RyHistPanel*>();
        ToggleHistogram(panel);
        if (expanded)
            ToggleHistogram(panel);
        // Scrolled into sight, as a user watching it would have it.
        auto* histogram = panel->findChild<HistogramControl*>();
        window->findChild<QScrollArea*>()->ensureWidgetVisible(histogram);
        PaintCounter histogramPaints;
        histogram->installEventFilter(&histogramPaints);

        const qint64 before = harness.sdk().framesDelivered(SimSdkControl::Zizozud, 0);
        const size_t shownBefore = shown.size();
        QElapsedTimer streaming;
        streaming.start();
        QEventLoop loop;
        QTimer::singleShot(kSeconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        const qint64 produced = harness.sdk().framesDelivered(SimSdkControl::Zizozud, 0) - before;
        const double seconds = double(streaming.elapsed()) / 1000.0;
        const double shownFrames = double(shown.size() - shownBefore);
        harness.destroyWindow();

        state.counters["produced_fps"] = double(produced) / seconds;
        state.counters["shown_fps"] = shownFrames / seconds;
        state.counters["shown_of_produced"] = produced > 0 ? shownFrames / double(produced) : 0.0;
        state.counters["histogram_paints"] = double(histogramPaints.paints);
    }
}

void BM_HistogramSetOnGuiThread(benchmark::State& state)
{
    Application();
    float bins[4][256];
    for (int array = 0; array < 4; ++array)
        for (int i = 0; i < 256; ++i)
            bins[array][i] = float((i * 37 + array * 101) % 997);
    HistogramControl control;
    control.resize(300, 120);
    control.SetHistogramChannel(uchar(state.range(0)));
    QImage target(control.size(), QImage::Format_ARGB32);
    for (auto _ : state) {
        control.SetHistogram(bins);
        control.render(&target);
        benchmark::DoNotOptimize(target.bits());
    }
}

}  // namespace

BENCHMARK(BM_HistogramSetOnGuiThread)->ArgName("channel")->Arg(3)->Arg(0)->Arg(7)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiveHistogram)->ArgName("expanded")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
