/*
 * Drives a VideoItem through Qt Test as a graphics scene and a video source would. The Scene
 * helper adds the item to a QGraphicsScene and sends it synthetic hover and mouse events. It also
 * paints the item into an image with the render hints of a VideoView's graphics view, so tests can
 * count pixel colours. Interaction tests set the exposure and white-balance rectangles, then
 * press, move and release, and check the grabbed rectangle and handle, the cursor, the stored
 * rectangles and the change signals. Surface tests call start, present and stop as a video source
 * does, and check formats, errors, bounding rect and scene updates; drags need a prior start().
 */
#include "patience.h"
#include "videoitem.h"
#include "videoview.h"

#include <QFontDatabase>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>
#include <QVideoSurfaceFormat>
#include <QtTest>

namespace {

// Every started surface and every paint target uses this size, so at scale 1 item point (x, y) is
// output pixel (x, y). The right and bottom drag limits in drag_data come from it: right edge 634,
// bottom edge 474.
const QSize kFrameSize(640, 480);
// Left 100, top 100, right 199, bottom 179; hit-test midpoints x 150, y 140.
const QRect kRect(100, 100, 100, 80);
// This colour differs from every outline and handle colour, so each pixel not of this colour is
// ink the item drew over the frame.
const QRgb kFrameColour = qRgb(10, 20, 200);
// The tests pair green with exposure outlines, red with white-balance outlines and black with
// handle boxes.
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlack = qRgb(0, 0, 0);

// Every format here has no handle type, the only kind supportedPixelFormats lists formats for.
QVideoSurfaceFormat Format(QSize size, QVideoFrame::PixelFormat pf = QVideoFrame::Format_RGB32)
{
    return QVideoSurfaceFormat(size, pf, QAbstractVideoBuffer::NoHandle);
}

// With a solid frame, a colour count separates frame from drawing. A frame of kFrameSize matches
// the started format unless a test wants a mismatch.
QImage Filled(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The item is painted as the view of a tab paints it.
QPainter::RenderHints ViewHints()
{
    // A throwaway VideoView is built only to read its QGraphicsView's render hints, so pixel
    // checks use the same hints as that view.
    const VideoView view({}, true, false);
    return view.findChild<QGraphicsView*>()->renderHints();
}

// The item lives in a scene, which owns it, so that events reach it as they
// would from a view.
struct Scene {
    // addItem gives the scene ownership of the item, so it is freed with the Scene. The tests call
    // video == false the image view: nothing is drawn or grabbed there besides the frame. lang
    // supplies label text (see paintLabel).
    explicit Scene(bool video = true, const QMap<QString, QString>& lang = {})
        : item(new VideoItem(lang, video))
    {
        scene.addItem(item);
    }

    void Mouse(QEvent::Type type, QPointF pos, Qt::MouseButton button = Qt::LeftButton)
    {
        // Position and scene position are the same point because the item sits untransformed at
        // the scene origin.
        QGraphicsSceneMouseEvent event(type);
        event.setPos(pos);
        event.setScenePos(pos);
        event.setButton(button);
        // The button counts as held on press and move and as up on release, as Qt reports after
        // the button goes up.
        event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(button));
        // sendEvent delivers straight to the item, bypassing mouse grabbing and hover tracking, so
        // each event reaches it whatever came before.
        scene.sendEvent(item, &event);
    }
    void Press(QPointF pos, Qt::MouseButton button = Qt::LeftButton)
    {
        Mouse(QEvent::GraphicsSceneMousePress, pos, button);
    }
    // Every move reports the left button held, so all drags here are left-button drags.
    void Move(QPointF pos) { Mouse(QEvent::GraphicsSceneMouseMove, pos); }
    void Release(QPointF pos, Qt::MouseButton button = Qt::LeftButton)
    {
        Mouse(QEvent::GraphicsSceneMouseRelease, pos, button);
    }
    void Hover(QPointF pos)
    {
        // Only hover-move is sent; the tests read the cursor the item sets in response.
        QGraphicsSceneHoverEvent event(QEvent::GraphicsSceneHoverMove);
        event.setPos(pos);
        event.setScenePos(pos);
        scene.sendEvent(item, &event);
    }

    // The item is painted straight into an image with a default style option and no widget, so no
    // view or scene transform applies. A white background lets "nothing painted" be checked as
    // every pixel still white.
    QImage Paint(QRgb background = qRgb(255, 255, 255))
    {
        QImage out(kFrameSize, QImage::Format_RGB32);
        out.fill(background);
        QPainter painter(&out);
        painter.setRenderHints(ViewHints());
        QStyleOptionGraphicsItem option;
        item->paint(&painter, &option, nullptr);
        return out;
    }

    QGraphicsScene scene;
    VideoItem* item;
};

// Only exact RGB matches count, so an antialiased pixel blending two colours counts for neither.
int CountColour(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

} // namespace

// The slots fall into three groups: pointer handling on the two rectangles, painting checked pixel
// by pixel, and the video-surface calls start, present and stop.
class TestVideoItem : public QObject
{
    Q_OBJECT

private slots:
    void hitTest_data();
    void hitTest();
    void hoverCursor_data();
    void hoverCursor();
    void press_data();
    void press();
    void drag_data();
    void drag();
    void dragBeforeStartIsDropped();
    void release_data();
    void release();
    void onlyShownRectsAct_data();
    void onlyShownRectsAct();
    void hidingARectRepaints_data();
    void hidingARectRepaints();

    void paintRectangles_data();
    void paintRectangles();
    void paintGeometry();
    void paintLabel();
    void paintNothingWithoutFrame();
    void paintBottomToTopUpright();
    void shrunkPictureFollowsFrameAndZoom();
    void shrinkingUsesDevicePixels();

    void supportedPixelFormats();
    void formatSupported_data();
    void formatSupported();
    void startAndStopFollowFormat();
    void presentWaitsForPaint();
    void presentRefusesForeignFrame();
    void geometryChangeIsAnnounced();
    void scaleIgnoresZero();
};

// A point is on a handle when its truncated coordinates lie within 4 pixels of the handle point on
// each axis. (96,104) is 4 left of and 4 below the top-left corner and hits; (95,100) is 5 away
// and misses; 95.9 truncates to 95 and also misses.
void TestVideoItem::hitTest_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("expected");

    // In this 6 by 6 rectangle every handle's reach overlaps the others. The rows show edges
    // winning over corners, and the bottom edge winning over everything at (101,101), though that
    // point is nearer the top-left.
    const QRect small(QPoint(100, 100), QPoint(105, 105));
    QTest::newRow("far outside") << kRect << QPointF(50, 50) << int(VideoItem::POS_OUTSIDE);
    QTest::newRow("inside") << kRect << QPointF(130, 120) << int(VideoItem::POS_INSIDE);
    QTest::newRow("left edge between handles") << kRect << QPointF(100, 120) << int(VideoItem::POS_OUTSIDE);
    QTest::newRow("top-left") << kRect << QPointF(100, 100) << int(VideoItem::POS_TOP_LEFT);
    QTest::newRow("top") << kRect << QPointF(150, 100) << int(VideoItem::POS_TOP);
    QTest::newRow("top-right") << kRect << QPointF(199, 100) << int(VideoItem::POS_TOP_RIGHT);
    QTest::newRow("left") << kRect << QPointF(100, 140) << int(VideoItem::POS_LEFT);
    QTest::newRow("right") << kRect << QPointF(199, 140) << int(VideoItem::POS_RIGHT);
    QTest::newRow("bottom-left") << kRect << QPointF(100, 179) << int(VideoItem::POS_BOTTOM_LEFT);
    QTest::newRow("bottom") << kRect << QPointF(150, 179) << int(VideoItem::POS_BOTTOM);
    QTest::newRow("bottom-right") << kRect << QPointF(199, 179) << int(VideoItem::POS_BOTTOM_RIGHT);
    QTest::newRow("reach 4 px") << kRect << QPointF(96, 104) << int(VideoItem::POS_TOP_LEFT);
    QTest::newRow("reach 5 px misses") << kRect << QPointF(95, 100) << int(VideoItem::POS_OUTSIDE);
    QTest::newRow("truncated to 95 misses") << kRect << QPointF(95.9, 100) << int(VideoItem::POS_OUTSIDE);
    QTest::newRow("truncated to 104 hits") << kRect << QPointF(104.9, 104.9) << int(VideoItem::POS_TOP_LEFT);
    // Hit-testing centres the side handles at T+H/2 = 140 and L+W/2 = 150. So y 144 and x 154, 4
    // away, hit, while y 135 and x 145, 5 away, miss. The painted centres are B-H/2 = 139 and
    // R-W/2 = 149 (see paintGeometry).
    QTest::newRow("left handle around T+H/2") << kRect << QPointF(100, 144) << int(VideoItem::POS_LEFT);
    QTest::newRow("drawn centre B-H/2 edge misses") << kRect << QPointF(100, 135) << int(VideoItem::POS_OUTSIDE);
    QTest::newRow("top handle around L+W/2") << kRect << QPointF(154, 100) << int(VideoItem::POS_TOP);
    QTest::newRow("drawn centre R-W/2 edge misses") << kRect << QPointF(145, 100) << int(VideoItem::POS_OUTSIDE);
    QTest::newRow("small: bottom edge wins all") << small << QPointF(101, 101) << int(VideoItem::POS_BOTTOM);
    QTest::newRow("small: top edge beats corners") << small << QPointF(101, 96) << int(VideoItem::POS_TOP);
    QTest::newRow("small: right edge beats corners") << small << QPointF(109, 103) << int(VideoItem::POS_RIGHT);
}

void TestVideoItem::hitTest()
{
    QFETCH(QRect, rect);
    QFETCH(QPointF, point);
    QFETCH(int, expected);
    // GetPositionType is static and takes only the rectangle and point, so hit-testing is checked
    // with no scene or started surface.
    QCOMPARE(int(VideoItem::GetPositionType(rect, point)), expected);
}

void TestVideoItem::hoverCursor_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("cursor");

    // Exposure rectangle kRect; the white-balance rectangle overlaps its bottom-right.
    QTest::newRow("outside both") << QPointF(50, 50) << int(Qt::ArrowCursor);
    // Corners get diagonal shapes: top-left and bottom-right FDiag, top-right and bottom-left
    // BDiag. Top and bottom get vertical, left and right horizontal. At (199,179) the exposure
    // corner lies inside the white-balance rectangle and exposure is tested first. At (200,219) x
    // is the white-balance L+W/2 = 150+50 and y its bottom.
    QTest::newRow("inside") << QPointF(130, 120) << int(Qt::SizeAllCursor);
    QTest::newRow("top-left") << QPointF(100, 100) << int(Qt::SizeFDiagCursor);
    QTest::newRow("top") << QPointF(150, 100) << int(Qt::SizeVerCursor);
    QTest::newRow("top-right") << QPointF(199, 100) << int(Qt::SizeBDiagCursor);
    QTest::newRow("left") << QPointF(100, 140) << int(Qt::SizeHorCursor);
    QTest::newRow("right") << QPointF(199, 140) << int(Qt::SizeHorCursor);
    QTest::newRow("bottom-left") << QPointF(100, 179) << int(Qt::SizeBDiagCursor);
    QTest::newRow("bottom") << QPointF(150, 179) << int(Qt::SizeVerCursor);
    QTest::newRow("on both: exposure wins") << QPointF(199, 179) << int(Qt::SizeFDiagCursor);
    QTest::newRow("white balance only") << QPointF(240, 200) << int(Qt::SizeAllCursor);
    QTest::newRow("white balance bottom edge") << QPointF(200, 219) << int(Qt::SizeVerCursor);
}

void TestVideoItem::hoverCursor()
{
    QFETCH(QPointF, point);
    QFETCH(int, cursor);
    Scene s;
    // No start() here, yet hovering and pressing still hit-test; only drags need a started surface
    // (see dragBeforeStartIsDropped).
    s.item->SetExpAuxRect(kRect);
    s.item->SetWBAuxRect(QRect(QPoint(150, 140), QPoint(249, 219)));
    s.Hover(point);
    QCOMPARE(int(s.item->cursor().shape()), cursor);
}

// A press records which rectangle and which handle were grabbed, read back through GetRectType and
// GetPosType. A right-button press records nothing, even inside the exposure rectangle.
void TestVideoItem::press_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("rectType");
    QTest::addColumn<int>("posType");

    QTest::newRow("exposure handle") << QPointF(100, 100) << int(Qt::LeftButton)
                                     << int(VideoItem::RECT_EXP) << int(VideoItem::POS_TOP_LEFT);
    QTest::newRow("on both: exposure") << QPointF(199, 179) << int(Qt::LeftButton)
                                       << int(VideoItem::RECT_EXP) << int(VideoItem::POS_BOTTOM_RIGHT);
    QTest::newRow("white balance") << QPointF(240, 200) << int(Qt::LeftButton)
                                   << int(VideoItem::RECT_WB) << int(VideoItem::POS_INSIDE);
    QTest::newRow("outside") << QPointF(50, 50) << int(Qt::LeftButton)
                             << int(VideoItem::RECT_NONE) << int(VideoItem::POS_OUTSIDE);
    QTest::newRow("right button") << QPointF(130, 120) << int(Qt::RightButton)
                                  << int(VideoItem::RECT_NONE) << int(VideoItem::POS_OUTSIDE);
}

// The same two rectangles as in hoverCursor, so a point resolves to the same rectangle and handle
// for the cursor and for the press.
void TestVideoItem::press()
{
    QFETCH(QPointF, point);
    QFETCH(int, button);
    QFETCH(int, rectType);
    QFETCH(int, posType);
    Scene s;
    s.item->SetExpAuxRect(kRect);
    s.item->SetWBAuxRect(QRect(QPoint(150, 140), QPoint(249, 219)));
    s.Press(point, Qt::MouseButton(button));
    QCOMPARE(int(s.item->GetRectType()), rectType);
    QCOMPARE(int(s.item->GetPosType()), posType);
}

void TestVideoItem::drag_data()
{
    // Scale is the percentage passed to SetScale. Among these rows only the top-limit rows use
    // anything but 100.
    QTest::addColumn<int>("scale");
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<QList<QPointF>>("moves");
    QTest::addColumn<QRect>("expected");

    using P = QPointF;
    // Dragging the body translates the rectangle by the pointer delta: (130,120) to (140,127)
    // moves it by (10,7). Deltas use truncated coordinates, so 130.9 to 130 is no move at all.
    QTest::newRow("inside moves") << 100 << P(130, 120) << QList<P>{P(140, 127)} << QRect(110, 107, 100, 80);
    QTest::newRow("inside: fractions truncate") << 100 << P(130, 120) << QList<P>{P(130.9, 120.9)} << kRect;
    // A handle drag moves only the grabbed edges, and the size changes by the delta. Top-left by
    // (10,7) gives left 110 and top 107, width 100-10 = 90 and height 80-7 = 73. An edge drag
    // ignores the other axis: the top row's x step and the right row's y step change nothing.
    QTest::newRow("top-left") << 100 << P(100, 100) << QList<P>{P(110, 107)} << QRect(110, 107, 90, 73);
    QTest::newRow("top") << 100 << P(150, 100) << QList<P>{P(160, 107)} << QRect(100, 107, 100, 73);
    QTest::newRow("top-right") << 100 << P(199, 100) << QList<P>{P(209, 107)} << QRect(100, 107, 110, 73);
    QTest::newRow("left") << 100 << P(100, 140) << QList<P>{P(90, 150)} << QRect(90, 100, 110, 80);
    QTest::newRow("right") << 100 << P(199, 140) << QList<P>{P(209, 130)} << QRect(100, 100, 110, 80);
    QTest::newRow("bottom-left") << 100 << P(100, 179) << QList<P>{P(110, 189)} << QRect(110, 100, 90, 90);
    QTest::newRow("bottom") << 100 << P(150, 179) << QList<P>{P(150, 169)} << QRect(100, 100, 100, 70);
    QTest::newRow("bottom-right") << 100 << P(199, 179) << QList<P>{P(219, 199)} << QRect(100, 100, 120, 100);
    // A press away from both handles and body grabs nothing, so the move leaves kRect. In the
    // grab-beside row below, (103,102) is within reach of the top-left corner. The move to
    // (104,102) sets left 104 and top 102, while width falls by the 1-pixel move to 99 and height
    // stays 80.
    QTest::newRow("outside drags nothing") << 100 << P(50, 50) << QList<P>{P(60, 60)} << kRect;
    // The edge jumps to the pointer while the width changes by the movement.
    QTest::newRow("grab beside top-left") << 100 << P(103, 102) << QList<P>{P(104, 102)} << QRect(104, 102, 99, 80);

    // A step that would leave width or height below 25 is refused whole. Moving the right edge
    // from 199 to 123 is a delta of -76 and gives width 24. The left edge must stay at 5 or more:
    // a body drag to x 34 is a delta of -96 and gives left 4.
    QTest::newRow("width 24 dropped") << 100 << P(199, 140) << QList<P>{P(123, 140)} << kRect;
    QTest::newRow("width 25 kept") << 100 << P(199, 140) << QList<P>{P(124, 140)} << QRect(100, 100, 25, 80);
    QTest::newRow("height 24 dropped") << 100 << P(150, 179) << QList<P>{P(150, 123)} << kRect;
    QTest::newRow("height 25 kept") << 100 << P(150, 179) << QList<P>{P(150, 124)} << QRect(100, 100, 100, 25);
    QTest::newRow("left 4 dropped") << 100 << P(130, 120) << QList<P>{P(34, 120)} << kRect;
    QTest::newRow("left 5 kept") << 100 << P(130, 120) << QList<P>{P(35, 120)} << QRect(5, 100, 100, 80);
    // The smallest top kept depends on the scale: 15 at 100, 105 at 10 and 7 at 400.
    QTest::newRow("100%: top 14 dropped") << 100 << P(130, 120) << QList<P>{P(130, 34)} << kRect;
    QTest::newRow("100%: top 15 kept") << 100 << P(130, 120) << QList<P>{P(130, 35)} << QRect(100, 15, 100, 80);
    QTest::newRow("10%: top 104 dropped") << 10 << P(130, 120) << QList<P>{P(130, 124)} << kRect;
    QTest::newRow("10%: top 105 kept") << 10 << P(130, 120) << QList<P>{P(130, 125)} << QRect(100, 105, 100, 80);
    QTest::newRow("400%: top 6 dropped") << 400 << P(130, 120) << QList<P>{P(130, 26)} << kRect;
    QTest::newRow("400%: top 7 kept") << 400 << P(130, 120) << QList<P>{P(130, 27)} << QRect(100, 7, 100, 80);
    // With 640 by 480 frames, the largest right edge kept is 634, width 535 from left 100. The
    // largest bottom edge kept is 474, height 375 from top 100.
    QTest::newRow("right beyond width-5 dropped") << 100 << P(199, 140) << QList<P>{P(635, 140)} << kRect;
    QTest::newRow("right at width-5 kept") << 100 << P(199, 140) << QList<P>{P(634, 140)} << QRect(100, 100, 535, 80);
    QTest::newRow("bottom beyond height-5 dropped") << 100 << P(150, 179) << QList<P>{P(150, 475)} << kRect;
    QTest::newRow("bottom at height-5 kept") << 100 << P(150, 179) << QList<P>{P(150, 474)} << QRect(100, 100, 100, 375);
    // A dropped step still moves the reference point, so pointer and edge drift apart.
    QTest::newRow("drift after a dropped step") << 100 << P(199, 140) << QList<P>{P(123, 140), P(133, 140)}
                                                << QRect(100, 100, 110, 80);
    // In both drift rows the refused step still becomes the reference point. First row: after the
    // refused 123, the move to 133 adds 10 and gives width 110, right edge 209, with the pointer
    // at 133. Second row: top-left to 190 would leave width 10 and is refused. From 190 to 95 the
    // left edge jumps to the pointer, 95, and the width grows by the 95 moved, to 195.
    QTest::newRow("left drift after a dropped step") << 100 << P(100, 100) << QList<P>{P(190, 100), P(95, 100)}
                                                     << QRect(95, 100, 195, 80);
}

void TestVideoItem::drag()
{
    QFETCH(int, scale);
    QFETCH(QPointF, press);
    QFETCH(QList<QPointF>, moves);
    QFETCH(QRect, expected);
    Scene s;
    // The frame size set by start() is what a drag needs, and it supplies the right and bottom
    // limits.
    QVERIFY(s.item->start(Format(kFrameSize)));
    // The scale is set before the rectangle, so the rectangle is checked under the scale the row
    // wants.
    s.item->SetScale(scale);
    s.item->SetExpAuxRect(kRect);
    s.Press(press);
    for (const QPointF& p : moves)
        s.Move(p);
    QCOMPARE(s.item->GetExpAuxRect(), expected);
}

// With no start() the move leaves the rectangle as set, even though the press lands inside it.
void TestVideoItem::dragBeforeStartIsDropped()
{
    Scene s;
    s.item->SetExpAuxRect(kRect);
    s.Press(QPointF(130, 120));
    s.Move(QPointF(140, 130));
    QCOMPARE(s.item->GetExpAuxRect(), kRect);
}

// On release the grabbed rectangle's change signal is emitted once with the rectangle, even if the
// pointer never moved. When nothing was grabbed, neither signal is emitted and the expected value
// is unused.
void TestVideoItem::release_data()
{
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<int>("expCount");
    QTest::addColumn<int>("wbCount");
    QTest::addColumn<QRect>("emitted");

    const QRect wb(300, 200, 100, 80);
    QTest::newRow("exposure moved") << QPointF(130, 120) << QPointF(140, 120) << 1 << 0 << QRect(110, 100, 100, 80);
    QTest::newRow("exposure unmoved") << QPointF(130, 120) << QPointF(130, 120) << 1 << 0 << kRect;
    QTest::newRow("white balance") << QPointF(330, 220) << QPointF(330, 230) << 0 << 1 << QRect(300, 210, 100, 80);
    QTest::newRow("white balance unmoved") << QPointF(330, 220) << QPointF(330, 220) << 0 << 1 << wb;
    QTest::newRow("nothing grabbed") << QPointF(50, 50) << QPointF(60, 60) << 0 << 0 << QRect();
}

void TestVideoItem::release()
{
    QFETCH(QPointF, press);
    QFETCH(QPointF, to);
    QFETCH(int, expCount);
    QFETCH(int, wbCount);
    QFETCH(QRect, emitted);
    Scene s;
    QVERIFY(s.item->start(Format(kFrameSize)));
    s.item->SetExpAuxRect(kRect);
    s.item->SetWBAuxRect(QRect(300, 200, 100, 80));
    // The spies are attached after the setters, so only emissions caused by press, move and
    // release are counted.
    QSignalSpy expSpy(s.item, &VideoItem::ExpAuxRectChanged);
    QSignalSpy wbSpy(s.item, &VideoItem::WBAuxRectChanged);
    s.Press(press);
    // A move is sent only when the pointer went somewhere, so the unmoved rows exercise press and
    // release alone.
    if (to != press)
        s.Move(to);
    s.Release(to);
    QCOMPARE(expSpy.count(), expCount);
    QCOMPARE(wbSpy.count(), wbCount);
    if (expCount)
        QCOMPARE(expSpy.first().first().toRect(), emitted);
    if (wbCount)
        QCOMPARE(wbSpy.first().first().toRect(), emitted);
    // Release clears the grab back to RECT_NONE and POS_OUTSIDE, which is why the release below
    // has nothing to emit.
    QCOMPARE(s.item->GetRectType(), VideoItem::RECT_NONE);
    QCOMPARE(s.item->GetPosType(), VideoItem::POS_OUTSIDE);

    // A second release without a press emits nothing more.
    s.Release(to);
    QCOMPARE(expSpy.count() + wbSpy.count(), expCount + wbCount);
}

// A hidden or undrawn rectangle is neither hovered nor grabbed, and the rectangle beneath takes
// the point. The image view takes nothing at all.
void TestVideoItem::onlyShownRectsAct_data()
{
    QTest::addColumn<bool>("video");
    QTest::addColumn<bool>("hideExp");
    QTest::addColumn<bool>("hideWb");
    QTest::addColumn<QRect>("exp");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("rectType");
    QTest::addColumn<int>("cursor");

    // The point is the exposure rectangle's bottom-right corner, inside the white-balance rectangle.
    const QPointF corner(199, 179);
    const int none = VideoItem::RECT_NONE;
    QTest::newRow("both shown: exposure") << true << false << false << kRect << corner << int(VideoItem::RECT_EXP)
                                          << int(Qt::SizeFDiagCursor);
    QTest::newRow("exposure hidden: white balance")
        << true << true << false << kRect << corner << int(VideoItem::RECT_WB) << int(Qt::SizeAllCursor);
    QTest::newRow("both hidden") << true << true << true << kRect << corner << none << int(Qt::ArrowCursor);
    // A 10-wide exposure rectangle is not drawn (width 10 not drawn in paintRectangles), so the
    // white-balance rectangle takes the corner.
    QTest::newRow("exposure too narrow to be drawn")
        << true << false << false << QRect(195, 175, 10, 10) << corner << int(VideoItem::RECT_WB)
        << int(Qt::SizeAllCursor);
    // QRect() has left 0 and top 0, so if it counted, (2,2) would be within reach of its top-left
    // handle; the row expects nothing.
    QTest::newRow("null exposure rectangle at the origin")
        << true << false << false << QRect() << QPointF(2, 2) << none << int(Qt::ArrowCursor);
    QTest::newRow("image view") << false << false << false << kRect << corner << none << int(Qt::ArrowCursor);
}

void TestVideoItem::onlyShownRectsAct()
{
    QFETCH(bool, video);
    QFETCH(bool, hideExp);
    QFETCH(bool, hideWb);
    QFETCH(QRect, exp);
    QFETCH(QPointF, point);
    QFETCH(int, rectType);
    QFETCH(int, cursor);
    Scene s(video);
    QVERIFY(s.item->start(Format(kFrameSize)));
    const QRect wb(QPoint(150, 140), QPoint(249, 219));
    s.item->SetExpAuxRect(exp);
    s.item->SetWBAuxRect(wb);
    s.item->HideExpRect(hideExp);
    s.item->HideWBRect(hideWb);
    QSignalSpy expSpy(s.item, &VideoItem::ExpAuxRectChanged);
    QSignalSpy wbSpy(s.item, &VideoItem::WBAuxRectChanged);

    s.Hover(point);
    QCOMPARE(int(s.item->cursor().shape()), cursor);
    s.Press(point);
    QCOMPARE(int(s.item->GetRectType()), rectType);
    // Move and release land 5 pixels right and down of the press. A white-balance body grab thus
    // shifts that rectangle by (5,5), as checked below.
    s.Move(point + QPointF(5, 5));
    s.Release(point + QPointF(5, 5));

    // Only the grabbed rectangle's signal fires, once. The other rectangle keeps the value set
    // above.
    QCOMPARE(expSpy.count(), rectType == VideoItem::RECT_EXP ? 1 : 0);
    QCOMPARE(wbSpy.count(), rectType == VideoItem::RECT_WB ? 1 : 0);
    if (rectType != VideoItem::RECT_EXP)
        QCOMPARE(s.item->GetExpAuxRect(), exp);
    if (rectType != VideoItem::RECT_WB)
        QCOMPARE(s.item->GetWBAuxRect(), wb);
    else
        QCOMPARE(wbSpy.first().first().toRect(), wb.translated(5, 5));
}

void TestVideoItem::hidingARectRepaints_data()
{
    QTest::addColumn<bool>("exposure");
    QTest::newRow("exposure") << true;
    QTest::newRow("white balance") << false;
}

void TestVideoItem::hidingARectRepaints()
{
    QFETCH(bool, exposure);
    Scene s;
    QVERIFY(s.item->start(Format(kFrameSize)));
    // A presented frame is needed, or nothing is painted (see paintNothingWithoutFrame).
    QVERIFY(s.item->present(QVideoFrame(Filled(kFrameSize, kFrameColour))));
    s.item->SetExpAuxRect(kRect);
    s.item->SetWBAuxRect(QRect(300, 200, 100, 80));
    // One paint, then processing pending events and clearing the spy, so only scene updates
    // scheduled by the hide call below are seen.
    s.Paint();
    QSignalSpy changed(&s.scene, &QGraphicsScene::changed);
    QCoreApplication::processEvents();
    changed.clear();

    // No frame follows: the hiding itself must show.
    if (exposure)
        s.item->HideExpRect(true);
    else
        s.item->HideWBRect(true);
    // The scene's changed signal shows that the hide call scheduled a repaint on its own; the wait
    // lasts up to kPatienceMs.
    QVERIFY(changed.wait(kPatienceMs));
    // Exposure outlines are green and white-balance outlines red, so the hidden rectangle's colour
    // must be gone from the repaint.
    QCOMPARE(CountColour(s.Paint(), exposure ? kGreen : kRed), 0);
}

void TestVideoItem::paintRectangles_data()
{
    QTest::addColumn<bool>("video");
    QTest::addColumn<bool>("hideExp");
    QTest::addColumn<bool>("hideWb");
    QTest::addColumn<QRect>("exp");
    QTest::addColumn<bool>("green");
    QTest::addColumn<bool>("red");
    QTest::addColumn<bool>("expHandles");

    const QRect exp(40, 40, 60, 50);
    QTest::newRow("both shown") << true << false << false << exp << true << true << true;
    QTest::newRow("exposure hidden") << true << true << false << exp << false << true << false;
    QTest::newRow("white balance hidden") << true << false << true << exp << true << false << true;
    QTest::newRow("image view") << false << false << false << exp << false << false << false;
    // At width 10 the exposure rectangle and its handles are missing while white balance is still
    // drawn red; width 11 is drawn.
    QTest::newRow("width 10 not drawn") << true << false << false << QRect(40, 40, 10, 50) << false << true << false;
    QTest::newRow("width 11 drawn") << true << false << false << QRect(40, 40, 11, 50) << true << true << true;
}

void TestVideoItem::paintRectangles()
{
    QFETCH(bool, video);
    QFETCH(bool, hideExp);
    QFETCH(bool, hideWb);
    QFETCH(QRect, exp);
    QFETCH(bool, green);
    QFETCH(bool, red);
    QFETCH(bool, expHandles);
    Scene s(video);
    QVERIFY(s.item->start(Format(kFrameSize)));
    QVERIFY(s.item->present(QVideoFrame(Filled(kFrameSize, kFrameColour))));
    s.item->SetExpAuxRect(exp);
    s.item->SetWBAuxRect(QRect(300, 200, 100, 80));
    s.item->HideExpRect(hideExp);
    s.item->HideWBRect(hideWb);

    const QImage out = s.Paint();
    // (600,400) lies outside both rectangles, so it shows the frame.
    QCOMPARE(out.pixel(600, 400), kFrameColour);
    QCOMPARE(CountColour(out, kGreen) > 0, green);
    QCOMPARE(CountColour(out, kRed) > 0, red);
    // Left edge of the top-left handle of the exposure rectangle.
    QCOMPARE(out.pixel(35, 38) == kBlack, expHandles);
    // The image view paints the frame alone: every pixel is frame colour.
    if (!video)
        QCOMPARE(CountColour(out, kFrameColour), kFrameSize.width() * kFrameSize.height());
}

void TestVideoItem::paintGeometry()
{
    Scene s;
    QVERIFY(s.item->start(Format(kFrameSize)));
    QVERIFY(s.item->present(QVideoFrame(Filled(kFrameSize, kFrameColour))));
    // Left 40, top 40, right 99, bottom 89; handle centres x 40/69/99, y 40/64/89.
    s.item->SetExpAuxRect(QRect(40, 40, 60, 50));
    const QImage out = s.Paint();

    // Each entry is one pixel and the colour it must have. Outlines are one pixel wide (x 40
    // green, 39 and 41 frame) and run on between the handles: (99,69) just below the right handle
    // and (40,45) just below the top-left one are green. The bottom-right box around (99,89) spans
    // x 94 to 103, so 103 is black and 104 frame.
    const struct {
        QPoint at;
        QRgb colour;
    } expected[] = {
        {{40, 52}, kGreen},       {{99, 52}, kGreen},       {{55, 40}, kGreen},       {{55, 89}, kGreen},
        {{41, 52}, kFrameColour}, {{39, 52}, kFrameColour}, {{100, 52}, kFrameColour}, {{55, 90}, kFrameColour},
        // Ten-pixel outlines from (cx-5, cy-5) to (cx+4, cy+4), unfilled.
        {{35, 38}, kBlack},       {{44, 38}, kBlack},       {{38, 35}, kBlack},       {{38, 44}, kBlack},
        {{37, 37}, kFrameColour}, {{34, 38}, kFrameColour}, {{38, 34}, kFrameColour}, {{38, 45}, kFrameColour},
        {{64, 38}, kBlack},       {{73, 38}, kBlack},       {{74, 38}, kFrameColour}, {{97, 59}, kBlack},
        {{94, 68}, kBlack},       {{99, 69}, kGreen},       {{40, 45}, kGreen},       {{103, 93}, kBlack},      {{104, 93}, kFrameColour},
    };
    for (const auto& e : expected) {
        // The label names the failing pixel, since the loop alone would not.
        const QString where = QStringLiteral("at %1,%2").arg(e.at.x()).arg(e.at.y());
        QVERIFY2(out.pixel(e.at) == e.colour, qPrintable(where));
    }
}

void TestVideoItem::paintLabel()
{
    // Labels need a font, so the test is skipped when none is installed.
    if (QFontDatabase().families().isEmpty())
        QSKIP("no fonts to draw labels with");
    // The band is 25 pixels high and sits directly above the rectangle's top of 50, rows 15 to 39.
    const QRect above(40, 15, 60, 25);
    const auto inkAbove = [&](const QMap<QString, QString>& lang) {
        Scene s(true, lang);
        // Return values go unchecked here; other tests cover start and present.
        s.item->start(Format(kFrameSize));
        s.item->present(QVideoFrame(Filled(kFrameSize, kFrameColour)));
        s.item->SetExpAuxRect(QRect(40, 50, 60, 50));
        const QImage region = s.Paint().copy(above);
        // Ink is every pixel in the band that is not frame colour.
        return region.width() * region.height() - CountColour(region, kFrameColour);
    };
    // The two calls differ only in the map. An "autoexposure" entry puts ink above the rectangle;
    // an empty map leaves the band untouched.
    QVERIFY(inkAbove({{QStringLiteral("autoexposure"), QStringLiteral("AE")}}) > 0);
    QCOMPARE(inkAbove({}), 0);
}

void TestVideoItem::paintNothingWithoutFrame()
{
    // Nothing is drawn before start(), even with a rectangle set. After stop(), the frame that was
    // presented is no longer drawn.
    const QRgb white = qRgb(255, 255, 255);
    Scene s;
    s.item->SetExpAuxRect(kRect);
    QCOMPARE(CountColour(s.Paint(white), white), kFrameSize.width() * kFrameSize.height());

    QVERIFY(s.item->start(Format(kFrameSize)));
    QVERIFY(s.item->present(QVideoFrame(Filled(kFrameSize, kFrameColour))));
    s.item->stop();
    QCOMPARE(CountColour(s.Paint(white), white), kFrameSize.width() * kFrameSize.height());
}

void TestVideoItem::paintBottomToTopUpright()
{
    Scene s(false);
    QVideoSurfaceFormat format = Format(kFrameSize);
    format.setScanLineDirection(QVideoSurfaceFormat::BottomToTop);
    // With BottomToTop scan lines, the image's first row is the picture's bottom row.
    QVERIFY(s.item->start(format));
    QImage image = Filled(kFrameSize, kFrameColour);
    for (int x = 0; x < kFrameSize.width(); ++x)
        image.setPixel(x, 0, kRed);
    QVERIFY(s.item->present(QVideoFrame(image)));
    const QImage out = s.Paint();
    // The red first row must come out as the last output row, and the top row must be frame
    // colour.
    QCOMPARE(out.pixel(10, kFrameSize.height() - 1), kRed);
    QCOMPARE(out.pixel(10, 0), kFrameColour);
}

void TestVideoItem::shrunkPictureFollowsFrameAndZoom()
{
    const QRgb white = qRgb(255, 255, 255);
    const QRgb other = qRgb(200, 90, 10);
    Scene s(false);
    // Painter scale stands in for the view's zoom.
    const auto paintAt = [&](qreal scale) {
        QImage out(kFrameSize, QImage::Format_RGB32);
        out.fill(white);
        QPainter painter(&out);
        painter.setRenderHints(ViewHints());
        painter.scale(scale, scale);
        QStyleOptionGraphicsItem option;
        s.item->paint(&painter, &option, nullptr);
        return out;
    };
    // half is the pixel count of the frame drawn at scale 0.5: 320 × 240 = 640 × 480 / 4 = 76800.
    // At 0.25 it is 160 × 120 = 19200 = half / 4.
    const int half = kFrameSize.width() * kFrameSize.height() / 4;
    QVERIFY(s.item->start(Format(kFrameSize)));
    QVERIFY(s.item->present(QVideoFrame(Filled(kFrameSize, kFrameColour))));
    // The second paint repeats the first without a new frame, so the held picture must be reused.
    // The new frame's colour must then replace it at both zooms.
    QCOMPARE(CountColour(paintAt(0.5), kFrameColour), half);
    // A repaint without a new frame, then a new frame of another colour.
    QCOMPARE(CountColour(paintAt(0.5), kFrameColour), half);
    QVERIFY(s.item->present(QVideoFrame(Filled(kFrameSize, other))));
    QCOMPARE(CountColour(paintAt(0.5), other), half);
    QCOMPARE(CountColour(paintAt(0.25), other), half / 4);
    s.item->stop();
    // After stop(), no shrunk picture may linger at any zoom.
    QCOMPARE(CountColour(paintAt(0.25), white), kFrameSize.width() * kFrameSize.height());
}

void TestVideoItem::shrinkingUsesDevicePixels()
{
    // Stripes two frame pixels wide: at half the device size each device
    // pixel holds one stripe; shrunk to a quarter and blown up again, the
    // stripes would run together.
    QImage stripes(kFrameSize, QImage::Format_RGB32);
    // Columns 0 and 1 are black, 2 and 3 red, and so on.
    for (int x = 0; x < kFrameSize.width(); ++x)
        for (int y = 0; y < kFrameSize.height(); ++y)
            stripes.setPixel(x, y, (x / 2) % 2 ? kRed : kBlack);
    Scene s(false);
    QVERIFY(s.item->start(Format(kFrameSize)));
    QVERIFY(s.item->present(QVideoFrame(stripes)));
    // 320 by 240 pixels at ratio 2 is 160 by 120 logical. Scale 0.25 fits the 640 by 480 frame to
    // it: 320 device columns, each two frame columns, one stripe.
    QImage out(kFrameSize / 2, QImage::Format_RGB32);
    out.setDevicePixelRatio(2);
    out.fill(Qt::white);
    {
        QPainter painter(&out);
        painter.setRenderHints(ViewHints());
        painter.scale(0.25, 0.25);
        QStyleOptionGraphicsItem option;
        s.item->paint(&painter, &option, nullptr);
    }
    // On the middle row, even device columns must be black and odd ones red. Exact matches leave
    // no room for stripes blended together.
    for (int x = 0; x < out.width(); ++x)
        QCOMPARE(out.pixel(x, out.height() / 2), x % 2 ? kRed : kBlack);
}

void TestVideoItem::supportedPixelFormats()
{
    // The item needs no scene to answer format questions.
    VideoItem item({}, true);
    const QList<QVideoFrame::PixelFormat> expected{
        QVideoFrame::Format_RGB32, QVideoFrame::Format_ARGB32, QVideoFrame::Format_ARGB32_Premultiplied,
        QVideoFrame::Format_RGB565, QVideoFrame::Format_RGB555};
    // QCOMPARE on lists checks the order as well as the members.
    QCOMPARE(item.supportedPixelFormats(QAbstractVideoBuffer::NoHandle), expected);
    QVERIFY(item.supportedPixelFormats(QAbstractVideoBuffer::GLTextureHandle).isEmpty());
}

void TestVideoItem::formatSupported_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("pixelFormat");
    QTest::addColumn<int>("handle");
    QTest::addColumn<bool>("supported");

    const int none = QAbstractVideoBuffer::NoHandle;
    // RGB24 is accepted even though supportedPixelFormats does not list it.
    QTest::newRow("24-bit RGB") << kFrameSize << int(QVideoFrame::Format_RGB24) << none << true;
    QTest::newRow("RGB32") << kFrameSize << int(QVideoFrame::Format_RGB32) << none << true;
    QTest::newRow("no image twin") << kFrameSize << int(QVideoFrame::Format_YUV420P) << none << false;
    QTest::newRow("zero width") << QSize(0, 480) << int(QVideoFrame::Format_RGB32) << none << false;
    QTest::newRow("zero height") << QSize(640, 0) << int(QVideoFrame::Format_RGB32) << none << false;
    QTest::newRow("texture handle") << kFrameSize << int(QVideoFrame::Format_RGB32)
                                    << int(QAbstractVideoBuffer::GLTextureHandle) << false;
}

void TestVideoItem::formatSupported()
{
    QFETCH(QSize, size);
    QFETCH(int, pixelFormat);
    QFETCH(int, handle);
    QFETCH(bool, supported);
    VideoItem item({}, true);
    const QVideoSurfaceFormat format(size, QVideoFrame::PixelFormat(pixelFormat),
                                     QAbstractVideoBuffer::HandleType(handle));
    QCOMPARE(item.isFormatSupported(format), supported);
    // start() must agree with isFormatSupported. An accepted format sets the bounding rect to its
    // frame size at the origin; a refused one leaves it empty.
    QCOMPARE(item.start(format), supported);
    // VideoItem is a QGraphicsItem too, which has its own isActive, so the surface's is named
    // explicitly.
    QCOMPARE(item.QAbstractVideoSurface::isActive(), supported);
    QCOMPARE(item.boundingRect(), supported ? QRectF(QPointF(0, 0), size) : QRectF());
}

void TestVideoItem::startAndStopFollowFormat()
{
    VideoItem item({}, true);
    QCOMPARE(item.boundingRect(), QRectF());
    QVERIFY(item.start(Format(QSize(320, 240))));
    // A second start() with another size replaces the bounding rect.
    QVERIFY(item.start(Format(kFrameSize)));
    QCOMPARE(item.boundingRect(), QRectF(0, 0, 640, 480));
    // A refused start() keeps the rectangle from the last accepted one.
    QVERIFY(!item.start(Format(QSize(0, 0))));
    QCOMPARE(item.boundingRect(), QRectF(0, 0, 640, 480));
    item.stop();
    QVERIFY(!item.QAbstractVideoSurface::isActive());
    // stop() deactivates the surface and empties the bounding rect.
    QCOMPARE(item.boundingRect(), QRectF());
}

void TestVideoItem::presentWaitsForPaint()
{
    Scene s;
    const QVideoFrame frame = QVideoFrame(Filled(kFrameSize, kFrameColour));
    // Before start(), present() is refused with StoppedError.
    QVERIFY(!s.item->present(frame));
    QCOMPARE(s.item->error(), QAbstractVideoSurface::StoppedError);

    QVERIFY(s.item->start(Format(kFrameSize)));
    QVERIFY(s.item->present(frame));
    // Only one frame waits at a time: a second present before a paint is refused, yet the error
    // stays NoError.
    QVERIFY(!s.item->present(frame));
    QCOMPARE(s.item->error(), QAbstractVideoSurface::NoError);
    // Painting takes the waiting frame, so the next present() is accepted.
    s.Paint();
    QVERIFY(s.item->present(frame));
}

void TestVideoItem::presentRefusesForeignFrame()
{
    Scene s;
    QVERIFY(s.item->start(Format(kFrameSize)));
    // A frame of another size than the started format is refused with IncorrectFormatError and
    // never painted.
    QVERIFY(!s.item->present(QVideoFrame(Filled(QSize(320, 240), kFrameColour))));
    QCOMPARE(s.item->error(), QAbstractVideoSurface::IncorrectFormatError);
    const QRgb white = qRgb(255, 255, 255);
    QCOMPARE(CountColour(s.Paint(white), white), kFrameSize.width() * kFrameSize.height());
}

void TestVideoItem::geometryChangeIsAnnounced()
{
    Scene s;
    QVERIFY(s.item->start(Format(QSize(100, 100))));
    // The scene has no fixed sceneRect, so it grows to cover the item's bounding rect as start()
    // changes it.
    QCOMPARE(s.scene.sceneRect(), QRectF(0, 0, 100, 100));
    QVERIFY(s.item->start(Format(QSize(200, 200))));
    QCOMPARE(s.scene.sceneRect(), QRectF(0, 0, 200, 200));

    QSignalSpy changed(&s.scene, &QGraphicsScene::changed);
    // Pending updates are flushed and the spy cleared, so only the stop() repaint is seen.
    QCoreApplication::processEvents();
    changed.clear();
    s.item->stop();
    QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), kPatienceMs);
    QRectF repainted;
    // changed carries a list of rectangles. Their union in the first emission must cover the old
    // 200 by 200 area, so the last picture is erased although the bounding rect is now empty.
    for (const QRectF& r : changed.first().first().value<QList<QRectF>>())
        repainted |= r;
    QVERIFY(repainted.contains(QRectF(0, 0, 200, 200)));
}

void TestVideoItem::scaleIgnoresZero()
{
    VideoItem item({}, true);
    // Zero and negative scales are ignored, leaving the previous value: 100 on a new item.
    item.SetScale(0);
    QCOMPARE(item.GetScale(), 100);
    item.SetScale(-10);
    QCOMPARE(item.GetScale(), 100);
    item.SetScale(400);
    QCOMPARE(item.GetScale(), 400);
}

QTEST_MAIN(TestVideoItem)
#include "tst_videoitem.moc"
