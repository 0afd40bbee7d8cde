// A live 4096 x 3000 picture at the zoom the main window picks to fit it.
// Painting one frame into the view, against a plain memcpy of the frame: each
// round presents the frame anew and repaints the viewport at once, so every
// round pays for one shown frame, as a live stream does. And the whole window
// against a free-running stand-in camera at 25 and at 30 frames per second
// for ten seconds: the frames it produced, handed to the view and painted.
// The histogram panel's share of the live rate, expanded against collapsed,
// is measured beside the live case once the panel is fed from the camera.
#include "benchapplication.h"
#include "common/scenegenerator.h"
#include "frameformat.h"
#include "mainwindow.h"
#include "mainwindowharness.h"
#include "memcpybaseline.h"
#include "videoitem.h"
#include "videoview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGraphicsView>
#include <QTimer>
#include <QtTest>

#include <benchmark/benchmark.h>

#include <chrono>
#include <set>
#include <vector>

namespace {

// About the tab area of a maximised window on a 1920 x 1080 screen.
const QSize kViewSize(1600, 1000);

// Argument: zoom percent, 0 for the fit zoom.
void BM_PaintFrame(benchmark::State& state)
{
    Application();
    const int w = 4096, h = 3000;
    std::vector<uint8_t> frame(size_t(FrameFormat::FrameBytes(w, h)));
    ImageParams params;
    params.rgbOrder = true;
    SceneGenerator(w, h, w, h, false).render(params, 1, false, frame.data());

    VideoView view({}, true, false);
    view.resize(kViewSize);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) {
        state.SkipWithError("the view was never shown");
        return;
    }
    QWidget* viewport = view.findChild<QGraphicsView*>()->viewport();
    const int percent = state.range(0) ? int(state.range(0))
                                       : VideoView::ScaleStep(MainWindow::FitZoomIndex(viewport->size(), {w, h}));
    view.OnScale(percent);
    view.OnReceiveImage(QImage(frame.data(), w, h, int(FrameFormat::RowBytes(w)), QImage::Format_RGB888));
    // The scene announces its new size to the view through the event loop.
    QCoreApplication::processEvents();
    viewport->repaint();

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // The view's own image is presented without another copy.
        if (!view.PresentImage(view.GetImage())) {
            state.SkipWithError("the frame was refused");
            return;
        }
        viewport->repaint();
    }
    const double perFrame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
                            / double(state.iterations());
    state.counters["zoom_percent"] = percent;
    state.counters["fps"] = 1.0 / perFrame;
    state.counters["x_memcpy"] = perFrame / MemcpySeconds(frame.size());
}

VideoItem* ItemOf(QGraphicsView* graphics)
{
    for (QGraphicsItem* item : graphics->scene()->items()) {
        if (auto* videoItem = dynamic_cast<VideoItem*>(item))
            return videoItem;
    }
    return nullptr;
}

// Notes the sequence number of every frame the viewport paints: while the
// item runs, its frame is the view's last picture.
class PaintedFrames : public QObject
{
public:
    PaintedFrames(VideoView* view, QGraphicsView* graphics)
        : m_view(view)
        , m_item(ItemOf(graphics))
    {
        graphics->viewport()->installEventFilter(this);
    }

    std::set<quint32> sequences;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && m_item && m_item->QAbstractVideoSurface::isActive()
            && !m_view->GetImage().isNull())
            sequences.insert(SimSdkControl::sequenceOf(m_view->GetImage().constBits()));
        return false;
    }

private:
    VideoView* m_view;
    VideoItem* m_item;
};

// Argument: the camera's frame rate.
void BM_Live4096x3000(benchmark::State& state)
{
    Application();
    for (auto _ : state) {
        MainWindowHarness harness;
        if (!harness.configure(QStringLiteral(
                                   R"({"frameRate": %1, "zizozud": [{"name": "Cam", "model": "Z-Large30"}], "kestnam": []})")
                                   .arg(state.range(0)))
            || !harness.sdk().setStepMode(false)) {
            state.SkipWithError("the stand-in refused the scenario");
            return;
        }
        MainWindow* window = harness.createWindow();
        window->resize(1920, 1080);
        QCoreApplication::processEvents();
        std::set<quint32> handed;
        QObject::connect(window, &MainWindow::sendBmpToDisplay, window,
                         [&](const QImage& frame) { handed.insert(SimSdkControl::sequenceOf(frame.constBits())); });
        if (!harness.clickCamera(QStringLiteral("Cam")) || !harness.currentView()) {
            state.SkipWithError("the camera did not open");
            return;
        }
        VideoView* view = harness.currentView();
        auto* graphics = view->findChild<QGraphicsView*>();
        PaintedFrames painted(view, graphics);
        // A frame that comes before the last one was painted is refused and
        // stops the item, which then paints nothing: the two frames are lost.
        int refused = 0;
        QObject::connect(ItemOf(graphics), &QAbstractVideoSurface::activeChanged, window,
                         [&](bool active) { refused += !active; });

        QElapsedTimer streaming;
        streaming.start();
        QEventLoop loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        // Step mode stops the camera's production; the frames it already
        // reported are still handled before the count is taken.
        harness.sdk().setStepMode(true);
        const double seconds = double(streaming.elapsed()) / 1000.0;
        QEventLoop drain;
        QTimer::singleShot(200, &drain, &QEventLoop::quit);
        drain.exec();
        const qint64 produced = harness.sdk().framesDelivered(SimSdkControl::Zizozud, 0);
        const int zoom = view->GetScale();
        harness.destroyWindow();

        qint64 shown = 0;
        for (quint32 sequence : painted.sequences)
            shown += sequence >= 1 && sequence <= quint64(produced);
        qint64 lostToPainting = 0;
        for (quint32 sequence : handed)
            lostToPainting += !painted.sequences.count(sequence);
        state.counters["zoom_percent"] = zoom;
        state.counters["produced_fps"] = double(produced) / seconds;
        state.counters["handed_fps"] = double(handed.size()) / seconds;
        state.counters["shown_fps"] = double(shown) / seconds;
        state.counters["shown_of_produced"] = produced ? double(shown) / double(produced) : 0.0;
        // Frames that reached the view but were replaced before they were painted.
        state.counters["lost_to_painting"] = double(lostToPainting);
        state.counters["refused"] = refused;
    }
}

}  // namespace

BENCHMARK(BM_PaintFrame)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Live4096x3000)->Arg(25)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
