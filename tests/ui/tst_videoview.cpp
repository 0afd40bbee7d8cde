/*
 * Tests VideoView and the VideoItem in its scene with Qt Test, covering live frames through
 * OnReceiveImage, stills through PresentImage, zoom steps, the exposure and white-balance
 * rectangles, saving, and the Close and ImageCaptured signals. Helpers find the view's
 * QGraphicsView and item, paint the item off screen, build padded RGB frames whose pixels are
 * known in advance, and read an image's storage serial to tell shared pixels from copies. Several
 * tests depend on call order: painting the item lets the next frame in, and a frame sent before
 * the previous one was painted leaves the surface inactive. On-screen tests show the view, wait
 * until it is exposed, and grab the viewport to compare real pixels.
 */
#include "videoitem.h"
#include "videoview.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>
#include <QTemporaryDir>
#include <QVideoSurfaceFormat>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

// Returns the first QGraphicsView child of the view, or nullptr if there is none.
QGraphicsView* GraphicsOf(VideoView& view)
{
    return view.findChild<QGraphicsView*>();
}

// Returns the first VideoItem in the view's scene, or nullptr if the scene holds none.
VideoItem* ItemOf(VideoView& view)
{
    for (QGraphicsItem* item : GraphicsOf(view)->scene()->items()) {
        if (auto* videoItem = dynamic_cast<VideoItem*>(item))
            return videoItem;
    }
    return nullptr;
}

// Paints the item as the scene would, which also lets the next frame in.
QImage Painted(VideoItem* item)
{
    // Sized to the item's bounding rectangle and cleared to transparent, so any pixel the item
    // leaves unpainted reads as zero alpha and fails an ARGB32 comparison.
    QImage out(item->boundingRect().size().toSize(), QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    QStyleOptionGraphicsItem option;
    item->paint(&painter, &option, nullptr);
    return out;
}

// Gives a colour that depends only on position and seed, so a frame can be rebuilt and checked
// pixel by pixel, and different seeds give different frames.
QRgb PixelAt(int x, int y, int seed)
{
    return qRgb((x * 37 + seed) & 0xff, (y * 59 + seed * 3) & 0xff, (x * 11 + y * 7 + seed * 5) & 0xff);
}

// A frame laid out as the main window's buffer: R,G,B per pixel, rows padded
// to four bytes, the padding poisoned.
struct FrameBuffer {
    // Fills a row-padded RGB byte buffer and builds the ARGB32 image it should look like once
    // shown. With w = 5 the stride is (120 + 31) / 32 * 4 = 16 bytes: 15 bytes of pixels and one
    // padding byte that keeps 0xAB.
    FrameBuffer(int w, int h, int seed = 0)
        : width(w)
        , height(h)
        , bytes(static_cast<size_t>((24 * w + 31) / 32 * 4 * h), 0xAB)
    {
        // The vector starts with every byte set to 0xAB, so only the padding bytes past x * 3 keep
        // that value after the loop.
        const int stride = (24 * w + 31) / 32 * 4;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const QRgb c = PixelAt(x, y, seed);
                unsigned char* p = bytes.data() + y * stride + x * 3;
                p[0] = static_cast<unsigned char>(qRed(c));
                p[1] = static_cast<unsigned char>(qGreen(c));
                p[2] = static_cast<unsigned char>(qBlue(c));
            }
        }
        // The same colours are set again through setPixel, independently of the byte layout, so a
        // stride or channel-order mistake in the frame path shows up as a mismatch.
        expected = QImage(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                expected.setPixel(x, y, PixelAt(x, y, seed));
    }

    // An image over the bytes as the window's frame pool makes them.
    QImage image() const
    {
        // The stride passed here makes QImage skip the padding bytes. copy() detaches the result
        // from the vector, so the image stays valid after the FrameBuffer is gone.
        return QImage(bytes.data(), width, height, (24 * width + 31) / 32 * 4, QImage::Format_RGB888).copy();
    }
    void SendTo(VideoView& view) const { view.OnReceiveImage(image()); }

    int width;
    int height;
    std::vector<unsigned char> bytes;
    QImage expected;
};

// Identifies the pixel storage of an image: the low half counts detaches.
quint32 StorageOf(const QImage& image)
{
    // Qt's cacheKey keeps the data serial in the high 32 bits, so two images with equal results
    // share one pixel buffer, even after one of them was detached.
    return quint32(image.cacheKey() >> 32);
}

// A fixed ARGB32 test picture using seed 1. Calling it twice gives equal images with different
// storage.
QImage Pattern(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, PixelAt(x, y, 1));
    return image;
}

// A black 400 x 300 live frame with the exposure rectangle from (100, 100)
// to (299, 199), shown at the zoom; false when the view is not on screen.
bool ShowRectangleOnBlack(VideoView& view, const QSize& size, int percent)
{
    view.resize(size);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view))
        return false;
    QImage black(400, 300, QImage::Format_RGB888);
    black.fill(Qt::black);
    view.OnReceiveImage(black);
    view.SetExpAuxRect(QRect(QPoint(100, 100), QPoint(299, 199)));
    view.OnScale(percent);
    // Runs pending events so that the scale and rectangle changes are applied before the caller
    // grabs the viewport.
    QCoreApplication::processEvents();
    return true;
}

} // namespace

// Groups the test slots by area: frame delivery, zoomed rendering, still-image formats, zoom
// steps, then saving, signals and the pass-through setters.
class TestVideoView : public QObject
{
    Q_OBJECT

private slots:
    void receiveShowsExactPixels_data();
    void receiveShowsExactPixels();
    void frameReachesGraphicsView();
    void sizeChangeRestartsSurface();
    void unpaintedFrameStopsSurface();
    void nullFrameIgnored();
    void liveFrameIsShownWithoutACopy();
    void presentOwnImageDoesNotCopy();

    void shownPixelsAtZoomSteps_data();
    void shownPixelsAtZoomSteps();
    void rectanglesStayOnShrunkFrame();
    void rectangleEdgesAreCrisp_data();
    void rectangleEdgesAreCrisp();

    void displayConversions_data();
    void displayConversions();
    void nullImageNotShown();

    void zoomIsAbsolute();
    void zoomIgnoresNonSteps_data();
    void zoomIgnoresNonSteps();
    void scaleIndex_data();
    void scaleIndex();
    void scaleStep_data();
    void scaleStep();

    void save_data();
    void save();
    void imageInfo();
    void closeFromDestructor_data();
    void closeFromDestructor();
    void imageCapturedIsDeepCopy();
    void rectanglesPassThrough();
    void sceneRect();
};

void TestVideoView::receiveShowsExactPixels_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // Widths 1, 3, 5 and 7 leave 1, 3, 1 and 3 padding bytes per row, and width 4 leaves none, so
    // a misread stride shifts the pixels of every row after the first.
    QTest::newRow("1 x 1") << 1 << 1;
    QTest::newRow("3 x 2") << 3 << 2;
    QTest::newRow("5 x 3") << 5 << 3;
    QTest::newRow("7 x 4") << 7 << 4;
    QTest::newRow("4 x 3, no padding") << 4 << 3;
}

void TestVideoView::receiveShowsExactPixels()
{
    QFETCH(int, width);
    QFETCH(int, height);
    // The second constructor argument is reported back as the first argument of Close, as
    // closeFromDestructor checks.
    VideoView view({}, true, false);
    FrameBuffer frame(width, height);
    frame.SendTo(view);
    // Three checks: the stored image, what the item paints, and the size text. All three must
    // match the pixels the buffer was built from.
    QCOMPARE(view.GetImage().convertToFormat(QImage::Format_ARGB32), frame.expected);
    QCOMPARE(Painted(ItemOf(view)), frame.expected);
    QCOMPARE(view.GetImageInfo(), QStringLiteral("%1 x %2").arg(width).arg(height));
}

void TestVideoView::frameReachesGraphicsView()
{
    VideoView view({}, true, false);
    view.resize(300, 300);
    const QRgb colour = qRgb(12, 34, 56);
    QImage picture(50, 40, QImage::Format_RGB888);
    picture.fill(colour);
    view.OnReceiveImage(picture);
    // The view is never shown; grab() still renders the viewport. Exactly 50 × 40 matching pixels
    // means the frame appears at 1:1 with no scaling and no blending.
    const QImage shown = GraphicsOf(view)->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int hits = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            hits += shown.pixel(x, y) == colour;
    QCOMPARE(hits, 50 * 40);
}

void TestVideoView::sizeChangeRestartsSurface()
{
    VideoView view({}, true, false);
    VideoItem* item = ItemOf(view);
    QSignalSpy formats(item, &QAbstractVideoSurface::surfaceFormatChanged);

    FrameBuffer small(5, 3);
    small.SendTo(view);
    // Painting between the two equal-size frames lets the second frame in, and the spy shows it
    // did not start a new surface format.
    Painted(item);
    small.SendTo(view);
    Painted(item);
    QCOMPARE(formats.count(), 1);

    FrameBuffer large(8, 6, 2);
    // A frame of a new size must announce a new format without any paint in between, and the
    // bounding rectangle must follow the new size.
    large.SendTo(view);
    QCOMPARE(formats.count(), 2);
    QCOMPARE(item->surfaceFormat().frameSize(), QSize(8, 6));
    QCOMPARE(item->boundingRect(), QRectF(0, 0, 8, 6));
    QCOMPARE(Painted(item), large.expected);
}

void TestVideoView::unpaintedFrameStopsSurface()
{
    VideoView view({}, true, false);
    VideoItem* item = ItemOf(view);
    FrameBuffer first(5, 3, 1);
    FrameBuffer second(5, 3, 2);
    FrameBuffer third(5, 3, 3);
    first.SendTo(view);
    // The first frame is not painted before the second arrives. The surface ends up inactive, but
    // the view still keeps the newer frame.
    second.SendTo(view);
    // The qualified call reads the base class's isActive, which bypasses any override in
    // VideoItem.
    QVERIFY(!item->QAbstractVideoSurface::isActive());
    QCOMPARE(view.GetImage().convertToFormat(QImage::Format_ARGB32), second.expected);
    // The next frame starts the surface again, and painting shows that frame rather than an older
    // one.
    third.SendTo(view);
    QVERIFY(item->QAbstractVideoSurface::isActive());
    QCOMPARE(Painted(item), third.expected);
}

void TestVideoView::nullFrameIgnored()
{
    VideoView view({}, true, false);
    VideoItem* item = ItemOf(view);
    FrameBuffer frame(5, 3);
    frame.SendTo(view);
    // If the null image were stored, the cache key would change.
    const qint64 key = view.GetImage().cacheKey();
    view.OnReceiveImage(QImage());
    QCOMPARE(view.GetImage().cacheKey(), key);
    QVERIFY(item->QAbstractVideoSurface::isActive());
    QCOMPARE(Painted(item), frame.expected);
}

void TestVideoView::liveFrameIsShownWithoutACopy()
{
    VideoView view({}, true, false);
    VideoItem* item = ItemOf(view);
    for (int seed = 0; seed < 3; ++seed) {
        // A new buffer on each pass gives each frame its own storage, so a match cannot come from
        // an earlier frame's pixels.
        FrameBuffer buffer(33, 17, seed);
        const QImage frame = buffer.image();
        view.OnReceiveImage(frame);
        // The view and the item's frame share the sender's pixels, and painting reads them in place.
        QCOMPARE(StorageOf(view.GetImage()), StorageOf(frame));
        QCOMPARE(Painted(item), buffer.expected);
        // Checked again after painting, because reading the frame during paint must not detach the
        // view's image either.
        QCOMPARE(StorageOf(view.GetImage()), StorageOf(frame));
    }
}

void TestVideoView::presentOwnImageDoesNotCopy()
{
    VideoView view({}, false, true);
    QImage picture = Pattern(QSize(6, 4));
    QVERIFY(view.PresentImage(picture));
    // A still from outside gets its own storage, so when the caller fills its picture with black
    // the shown image stays the same.
    QVERIFY(StorageOf(view.GetImage()) != StorageOf(picture));
    picture.fill(Qt::black);
    QCOMPARE(view.GetImage(), Pattern(QSize(6, 4)));

    // Painting first lets the first still through, so the next PresentImage call is handled as a
    // new frame.
    Painted(ItemOf(view));
    const quint32 storage = StorageOf(view.GetImage());
    // Presenting the view's own image again keeps the same storage, and the item still paints the
    // same pattern.
    QVERIFY(view.PresentImage(view.GetImage()));
    QCOMPARE(StorageOf(view.GetImage()), storage);
    QCOMPARE(Painted(ItemOf(view)), Pattern(QSize(6, 4)));
}

void TestVideoView::shownPixelsAtZoomSteps_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("format");
    const int live = QImage::Format_RGB888;
    // Live rows go through the RGB888 frame path. The still rows cover straight alpha,
    // premultiplied alpha and a 16-bit format.
    for (int percent : {10, 25, 33, 50, 67, 75, 100, 150})
        QTest::newRow(qPrintable(QStringLiteral("live frame at %1%").arg(percent))) << percent << live;
    QTest::newRow("translucent still at 33%") << 33 << int(QImage::Format_ARGB32);
    QTest::newRow("premultiplied still at 67%") << 67 << int(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("16-bit still at 50%") << 50 << int(QImage::Format_RGB16);
}

void TestVideoView::shownPixelsAtZoomSteps()
{
    QFETCH(int, percent);
    QFETCH(int, format);
    // Gradients with sharp-edged squares: a picture shifted, scaled or
    // blended differently from the toolkit's smooth transform shows at the edges.
    const QSize size(240, 180);
    QImage picture(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, qRgba(x * 255 / size.width(), y * 255 / size.height(),
                                         ((x / 8 + y / 8) % 2) * 200, 255 - (x / 16) * 8));
    const bool live = format == QImage::Format_RGB888;
    VideoView view({}, live, !live);
    view.resize(440, 340);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    if (live) {
        view.OnReceiveImage(picture.convertToFormat(QImage::Format_RGB888));
    } else {
        QVERIFY(view.PresentImage(picture.convertToFormat(QImage::Format(format))));
    }
    view.OnScale(percent);
    QCoreApplication::processEvents();

    QGraphicsView* graphics = GraphicsOf(view);
    const QImage shown = graphics->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage expected(shown.size(), QImage::Format_RGB32);
    // The background is taken from a corner of the grab, which the picture does not cover at these
    // sizes, so the reference has the same backdrop for translucent pixels.
    expected.fill(shown.pixel(0, 0));
    {
        QPainter painter(&expected);
        painter.setRenderHints(graphics->renderHints());
        // The reference is painted with the view's own render hints and viewport transform, so any
        // difference left is in how the view draws the picture, not in the zoom itself.
        painter.setTransform(graphics->viewportTransform());
        painter.drawImage(QRectF(QPointF(0, 0), size), view.GetImage());
    }
    // The picture's area on screen, shrunk by two pixels on each side so that edge pixels, which
    // depend on coverage, are not compared.
    const QRect area = graphics->mapFromScene(QRectF(QPointF(0, 0), size)).boundingRect().adjusted(2, 2, -2, -2);
    QVERIFY(shown.rect().contains(area));
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb a = shown.pixel(x, y), b = expected.pixel(x, y);
            const int off = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                      std::abs(qBlue(a) - qBlue(b))});
            // Allows up to 3 levels per channel for rounding differences between the two drawing
            // paths.
            if (off > 3)
                QFAIL(qPrintable(QStringLiteral("at %1,%2: %3 instead of %4")
                                     .arg(x).arg(y).arg(a, 8, 16).arg(b, 8, 16)));
        }
}

void TestVideoView::rectanglesStayOnShrunkFrame()
{
    VideoView view({}, true, false);
    QVERIFY(ShowRectangleOnBlack(view, QSize(440, 340), 50));

    QGraphicsView* graphics = GraphicsOf(view);
    const QImage shown = graphics->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A one-pixel pen at half size covers parts of the device pixels beside the point.
    const auto greenNear = [&](QPointF scenePoint) {
        const QPoint at = graphics->mapFromScene(scenePoint);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const QRgb c = shown.pixel(at + QPoint(dx, dy));
                // The frame is black, so a pixel with green above 40 and no red or blue can only
                // come from the outline.
                if (qGreen(c) > 40 && qRed(c) == 0 && qBlue(c) == 0)
                    return true;
            }
        return false;
    };
    // The outline at half size on its edges, the frame left alone elsewhere.
    QVERIFY(greenNear(QPointF(100, 150)));
    QVERIFY(greenNear(QPointF(299, 150)));
    QVERIFY(greenNear(QPointF(200, 199)));
    QVERIFY(!greenNear(QPointF(200, 150)));
    QVERIFY(!greenNear(QPointF(50, 50)));
}

void TestVideoView::rectangleEdgesAreCrisp_data()
{
    QTest::addColumn<int>("percent");
    for (int percent : {25, 33, 50, 67, 100, 150, 200})
        QTest::newRow(qPrintable(QStringLiteral("%1%").arg(percent))) << percent;
}

void TestVideoView::rectangleEdgesAreCrisp()
{
    QFETCH(int, percent);
    VideoView view({}, true, false);
    QVERIFY(ShowRectangleOnBlack(view, QSize(900, 700), percent));

    // A line through both side edges of the outline, clear of its handles and
    // label: each edge is one run of full green, never half-bright pixels.
    QGraphicsView* graphics = GraphicsOf(view);
    const QImage shown = graphics->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Scene row y = 125 runs from x = 50 to 350, which crosses the left edge at 100 and the right
    // edge at 299, away from the corners.
    const QPoint from = graphics->mapFromScene(QPointF(50, 125));
    const QPoint to = graphics->mapFromScene(QPointF(350, 125));
    QVERIFY(shown.rect().contains(from) && shown.rect().contains(to));
    int runs = 0;
    bool inRun = false;
    for (int x = from.x(); x <= to.x(); ++x) {
        const QRgb c = shown.pixel(x, from.y());
        const bool green = c == qRgb(0, 255, 0);
        QVERIFY2(green || c == qRgb(0, 0, 0),
                 qPrintable(QStringLiteral("at %1: %2").arg(x).arg(c, 8, 16)));
        // Counts the starts of green runs. A blurred or doubled edge would either fail the colour
        // check above or add runs.
        runs += green && !inRun;
        inRun = green;
    }
    QCOMPARE(runs, 2);
}

void TestVideoView::displayConversions_data()
{
    QTest::addColumn<int>("format");
    // Covers grey, indexed, one-bit, 16-bit, byte-order and alpha variants, so each still format
    // goes through the item's paint path.
    const QImage::Format formats[] = {
        QImage::Format_Grayscale8, QImage::Format_Indexed8, QImage::Format_Mono,
        QImage::Format_MonoLSB,    QImage::Format_Grayscale16, QImage::Format_RGBA8888,
        QImage::Format_RGBX8888,   QImage::Format_BGR888,     QImage::Format_RGB888,
        QImage::Format_RGB32,      QImage::Format_ARGB32,     QImage::Format_RGB16,
    };
    for (QImage::Format f : formats)
        QTest::newRow(qPrintable(QStringLiteral("format %1").arg(int(f)))) << int(f);
}

void TestVideoView::displayConversions()
{
    QFETCH(int, format);
    const QImage picture = Pattern(QSize(9, 5)).convertToFormat(QImage::Format(format));
    VideoView view({}, false, true);
    QVERIFY(view.PresentImage(picture));
    // The stored still keeps the format it was given, and the painted result matches it after
    // conversion to ARGB32.
    QCOMPARE(view.GetImage().format(), picture.format());
    QCOMPARE(view.GetImage(), picture);
    QCOMPARE(Painted(ItemOf(view)), picture.convertToFormat(QImage::Format_ARGB32));
}

void TestVideoView::nullImageNotShown()
{
    VideoView view({}, false, true);
    QVERIFY(!view.PresentImage(QImage()));
    QVERIFY(!ItemOf(view)->QAbstractVideoSurface::isActive());
    // With nothing presented, the size text reads 0 x 0 and the surface stays inactive.
    QCOMPARE(view.GetImageInfo(), QStringLiteral("0 x 0"));
}

void TestVideoView::zoomIsAbsolute()
{
    VideoView view({}, true, false);
    // Going from 400 to 100 must give the identity transform, so each zoom sets the scale rather
    // than multiplying the current one. Likewise 50 twice gives 0.5, not 0.25.
    view.OnScale(400);
    view.OnScale(100);
    QCOMPARE(GraphicsOf(view)->transform(), QTransform());
    QCOMPARE(view.GetScale(), 100);
    QCOMPARE(ItemOf(view)->GetScale(), 100);
    view.OnScale(50);
    view.OnScale(50);
    QCOMPARE(GraphicsOf(view)->transform(), QTransform::fromScale(0.5, 0.5));
    QCOMPARE(ItemOf(view)->GetScale(), 50);
}

void TestVideoView::zoomIgnoresNonSteps_data()
{
    QTest::addColumn<int>("percent");
    // Each row is a value that is not in the step list, so the 200% zoom set before it must stay
    // in place.
    QTest::newRow("zero") << 0;
    QTest::newRow("emptied zoom box") << -1;
    QTest::newRow("step count") << 12;
    QTest::newRow("between steps") << 55;
    QTest::newRow("above the last") << 401;
}

void TestVideoView::zoomIgnoresNonSteps()
{
    QFETCH(int, percent);
    VideoView view({}, true, false);
    view.OnScale(200);
    view.OnScale(percent);
    QCOMPARE(view.GetScale(), 200);
    QCOMPARE(ItemOf(view)->GetScale(), 200);
    QCOMPARE(GraphicsOf(view)->transform(), QTransform::fromScale(2, 2));
}

void TestVideoView::scaleIndex_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("index");
    // The twelve zoom steps in order. The index of each is its position in this list.
    const int steps[] = {10, 20, 25, 33, 50, 67, 75, 100, 150, 200, 300, 400};
    for (int i = 0; i < 12; ++i)
        QTest::newRow(qPrintable(QStringLiteral("%1%").arg(steps[i]))) << steps[i] << i;
}

void TestVideoView::scaleIndex()
{
    QFETCH(int, percent);
    QFETCH(int, index);
    VideoView view({}, true, false);
    // A new view starts at index 7, which is the 100% step.
    QCOMPARE(view.GetScaleIndex(), 7);
    view.OnScale(percent);
    QCOMPARE(view.GetScaleIndex(), index);
    QCOMPARE(VideoView::ScaleStep(index), percent);
}

void TestVideoView::scaleStep_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("emptied zoom box") << -1;
    // Indexes outside the list map to 0, and OnScale(0) leaves the default 100% in place.
    QTest::newRow("no step found") << VideoView::kScaleStepCount;
}

void TestVideoView::scaleStep()
{
    QFETCH(int, index);
    QCOMPARE(VideoView::ScaleStep(index), 0);
    VideoView view({}, true, false);
    view.OnScale(VideoView::ScaleStep(index));
    QCOMPARE(view.GetScale(), 100);
}

void TestVideoView::save_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("written");
    QTest::newRow("png") << QStringLiteral("still.png") << true << true;
    QTest::newRow("bmp") << QStringLiteral("still.bmp") << true << true;
    // A missing folder and an unknown suffix must both fail. So must saving when no picture was
    // presented.
    QTest::newRow("missing folder") << QStringLiteral("no/such/folder/still.png") << true << false;
    QTest::newRow("unknown suffix") << QStringLiteral("still.xyz") << true << false;
    QTest::newRow("no picture") << QStringLiteral("still.png") << false << false;
}

void TestVideoView::save()
{
    QFETCH(QString, name);
    QFETCH(bool, picture);
    QFETCH(bool, written);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    VideoView view({}, false, false);
    if (picture)
        QVERIFY(view.PresentImage(Pattern(QSize(7, 5)).convertToFormat(QImage::Format_RGB32)));
    // The result of IsSaved and the file on disk must both agree with whether SaveImage reported
    // Written.
    QCOMPARE(view.SaveImage(path, false) == FileWrite::Written, written);
    QCOMPARE(view.IsSaved(), written);
    QCOMPARE(QFileInfo::exists(path), written);
    if (written)
        QCOMPARE(QImage(path).convertToFormat(QImage::Format_RGB32), view.GetImage());
}

void TestVideoView::imageInfo()
{
    VideoView view({}, false, true);
    QCOMPARE(view.GetImageInfo(), QStringLiteral("0 x 0"));
    view.PresentImage(Pattern(QSize(1600, 1200)));
    QCOMPARE(view.GetImageInfo(), QStringLiteral("1600 x 1200"));
}

void TestVideoView::closeFromDestructor_data()
{
    QTest::addColumn<bool>("video");
    QTest::addColumn<bool>("saveFirst");
    QTest::newRow("video view, last live frame") << true << false;
    QTest::newRow("unsaved still") << false << false;
    QTest::newRow("saved still") << false << true;
}

void TestVideoView::closeFromDestructor()
{
    QFETCH(bool, video);
    QFETCH(bool, saveFirst);
    QTemporaryDir dir;
    FrameBuffer frame(5, 3);
    auto* view = new VideoView({}, video, false);
    if (video)
        frame.SendTo(*view);
    else
        view->PresentImage(frame.expected);
    if (saveFirst)
        QVERIFY(view->SaveImage(dir.filePath(QStringLiteral("s.png")), false) == FileWrite::Written);

    int calls = 0;
    // Each flag starts at the opposite of its expected value, so the comparisons below fail if
    // Close never sets it.
    bool gotVideo = !video;
    bool gotSaved = !saveFirst;
    QImage gotImage;
    connect(view, &VideoView::Close, this, [&](bool v, bool s, QImage& image) {
        ++calls;
        gotVideo = v;
        gotSaved = s;
        // The image arrives by reference and is copied, so the check afterwards does not depend on
        // the referenced image once the view is deleted.
        gotImage = image.copy();
    });
    // Close must be emitted exactly once, from the destructor, carrying the video flag, the saved
    // flag and the last frame or still.
    delete view;
    QCOMPARE(calls, 1);
    QCOMPARE(gotVideo, video);
    QCOMPARE(gotSaved, saveFirst);
    QCOMPARE(gotImage.convertToFormat(QImage::Format_ARGB32), frame.expected);
}

void TestVideoView::imageCapturedIsDeepCopy()
{
    VideoView view({}, true, false);
    FrameBuffer frame(5, 3);
    frame.SendTo(view);
    QSignalSpy spy(&view, &VideoView::ImageCaptured);
    view.OnClickedImageCaptured();
    QCOMPARE(spy.count(), 1);
    const QImage captured = spy.first().first().value<QImage>();
    QCOMPARE(captured, view.GetImage());
    // The captured image has the same pixels as the view's image but its own storage.
    QVERIFY(StorageOf(captured) != StorageOf(view.GetImage()));
}

void TestVideoView::rectanglesPassThrough()
{
    VideoView view({}, true, false);
    VideoItem* item = ItemOf(view);
    const QRect exp(10, 20, 30, 40);
    const QRect wb(50, 60, 70, 80);
    // The view's setters pass straight through to the item's rectangles and hidden flags.
    view.SetExpAuxRect(exp);
    view.SetWBAuxRect(wb);
    view.HideExpRect(true);
    view.HideWBRect(true);
    QCOMPARE(item->GetExpAuxRect(), exp);
    QCOMPARE(item->GetWBAuxRect(), wb);
    QVERIFY(item->isExpRectHidden());
    QVERIFY(item->isWBRectHidden());

    QSignalSpy expSpy(&view, &VideoView::ExpAuxRectChanged);
    QSignalSpy wbSpy(&view, &VideoView::WBAuxRectChanged);
    // Signals emitted by the item must come back out of the view once each, carrying the same
    // rectangle.
    emit item->ExpAuxRectChanged(exp);
    emit item->WBAuxRectChanged(wb);
    QCOMPARE(expSpy.count(), 1);
    QCOMPARE(expSpy.first().first().toRect(), exp);
    QCOMPARE(wbSpy.count(), 1);
    QCOMPARE(wbSpy.first().first().toRect(), wb);
}

void TestVideoView::sceneRect()
{
    VideoView view({}, true, false);
    view.SetSceneRect(QRectF(0, 0, 1280, 960));
    QCOMPARE(GraphicsOf(view)->sceneRect(), QRectF(0, 0, 1280, 960));
}

// Creates the application and runs every slot. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestVideoView)
#include "tst_videoview.moc"
