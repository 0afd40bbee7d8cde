/*
 * Acts both as the video surface that receives camera frames and as the graphics item that paints
 * them. start fixes the frame format and size. present accepts a frame only after the previous one
 * was painted, then schedules a repaint. paint wraps the mapped frame in a QImage, draws it and
 * marks it painted, which opens present again. Below 100 % zoom the picture is shrunk once into
 * the cached m_shrunk. In video mode an exposure rectangle (green) and a white-balance rectangle
 * (red) are drawn on top with eight handles each. The mouse handlers let the user move or resize
 * either rectangle and emit the result when the button is released.
 */
#include "videoitem.h"

#include <QCursor>
#include <QFont>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPen>
#include <QVideoSurfaceFormat>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Handles are 10 by 10 squares spanning c-5 to c+4 around each point, and a pointer counts as on a
// handle within 4 pixels of its centre.
constexpr int kHandleReach = 5;
// Fits rejects any rectangle whose width or height is below 25.
constexpr int kMinRectSide = 25;
// The gap kept between a rectangle and the left, right and bottom edges of the frame.
constexpr int kEdgeMargin = 5;
constexpr int kLabelRise = 5;
// A rectangle must be wider than 10 to be drawn or hit at all.
constexpr int kMinDrawnWidth = 10;

// Indexed by POS_TYPE + 1.
constexpr Qt::CursorShape kCursors[] = {
    Qt::ArrowCursor,    Qt::SizeAllCursor, Qt::SizeFDiagCursor, Qt::SizeVerCursor,
    Qt::SizeBDiagCursor, Qt::SizeHorCursor, Qt::SizeHorCursor,  Qt::SizeBDiagCursor,
    Qt::SizeVerCursor,  Qt::SizeFDiagCursor,
};

// Pointer positions far outside the picture must not overflow the int cast.
int TruncToInt(double v)
{
    // Clamps first, then truncates toward zero, so 3.7 gives 3 and -3.7 gives -3.
    return static_cast<int>(std::trunc(std::clamp(v, -1.0e9, 1.0e9)));
}

bool IsNear(int a, int v)
{
    // Strict on both sides: for v = 100, only a from 96 to 104 counts as near.
    return v - kHandleReach < a && a < v + kHandleReach;
}

// A one-pixel pen on a QRect covers one pixel beyond right and bottom; this
// keeps the outline on the rectangle's own border pixels.
void DrawOutline(QPainter* painter, const QRect& rect)
{
    // For example, a 10 by 10 rectangle at (0,0) is drawn as (0,0,9,9), which covers exactly
    // pixels 0 to 9.
    painter->drawRect(QRect(rect.left(), rect.top(), rect.width() - 1, rect.height() - 1));
}

// The toolkit draws a line thinner than one device pixel faint, so below
// 100 % the outline is kept at one full device pixel.
QPen OutlinePen(const QPainter* painter, Qt::GlobalColor colour, Qt::PenCapStyle cap)
{
    QPen pen(QBrush(colour), 1, Qt::SolidLine, cap, Qt::BevelJoin);
    const QTransform device = painter->deviceTransform();
    // At 50 % zoom m11 is 0.5, so the pen turns cosmetic and stays one device pixel wide.
    pen.setCosmetic(std::min(std::abs(device.m11()), std::abs(device.m22())) < 1);
    return pen;
}

// Describes one pair of neighbouring source samples and how much of the second one to mix in.
struct Tap {
    int offset;  // of the first sample, in bytes
    int next;    // from the first sample to the second
    int weight;  // of the second sample, in 1/256
};

// Device pixel d, whose left or top edge lies `shift` device pixels from the
// picture's own, samples the source line at its centre mapped back through
// the scale, as the painter's smooth transform does.
Tap TapFor(int d, double shift, double scale, int sourceSize, int step)
{
    // With scale 0.5, shift 0 and d = 0, at = 0.5 / 0.5 - 0.5 = 0.5, so samples 0 and 1 are mixed
    // with weight 128. The clamp keeps at within the last sample.
    const double at = std::clamp((d + 0.5 + shift) / scale - 0.5, 0.0, double(sourceSize - 1));
    const int i = int(at);
    // At the last sample next equals i, so the step is 0 and no read goes past the line.
    const int next = std::min(i + 1, sourceSize - 1);
    // The weight is the fraction of the position in 1/256 steps, truncated, so it runs from 0 to
    // 255.
    return Tap{i * step, (next - i) * step, int((at - i) * 256)};
}

inline int Blend(const uchar* upper, const uchar* lower, int next, int wx, int wy)
{
    const int top = upper[0] * (256 - wx) + upper[next] * wx;
    const int bottom = lower[0] * (256 - wx) + lower[next] * wx;
    // The two weights sum to 256 each, so their product is 65536. Adding 1 << 15 before the shift
    // rounds to nearest. Four samples of 100 give (25600 * 256 + 32768) >> 16 = 100, and the
    // largest sum, 255 * 65536, still fits an int.
    return (top * (256 - wy) + bottom * wy + (1 << 15)) >> 16;
}

// Bilinear shrinking into 32-bit pixels, which the painter copies without
// conversion. RGB888 sources are read byte by byte as red, green, blue; 32-bit
// sources channel by channel in their own order.
template <int SourceBytes>
void ShrinkRows(const QImage& from, QImage& to, QPointF shift, QPointF scale)
{
    // The column taps are computed once per shrink and reused for every row. Their offsets step by
    // SourceBytes, so they are byte offsets within a line.
    std::vector<Tap> columns(static_cast<size_t>(to.width()));
    for (int x = 0; x < to.width(); ++x)
        columns[static_cast<size_t>(x)] = TapFor(x, shift.x(), scale.x(), from.width(), SourceBytes);
    for (int y = 0; y < to.height(); ++y) {
        // Rows use step 1, so offset and next count lines for constScanLine.
        const Tap row = TapFor(y, shift.y(), scale.y(), from.height(), 1);
        const uchar* upper = from.constScanLine(row.offset);
        const uchar* lower = from.constScanLine(row.offset + row.next);
        auto* out = reinterpret_cast<quint32*>(to.scanLine(y));
        for (const Tap& c : columns) {
            const uchar* a = upper + c.offset;
            const uchar* b = lower + c.offset;
            // qRgb packs an opaque pixel, which matches the Format_RGB32 target.
            if (SourceBytes == 3) {
                *out++ = qRgb(Blend(a, b, c.next, c.weight, row.weight),
                              Blend(a + 1, b + 1, c.next, c.weight, row.weight),
                              Blend(a + 2, b + 2, c.next, c.weight, row.weight));
            } else {
                // The four bytes are blended in memory order, so each channel, alpha included,
                // keeps its own slot whatever the byte order.
                auto* px = reinterpret_cast<uchar*>(out++);
                for (int k = 0; k < 4; ++k)
                    px[k] = uchar(Blend(a + k, b + k, c.next, c.weight, row.weight));
            }
        }
    }
}

// Fills `to`, whose memory is reused while its size and format stay.
void Shrink(const QImage& picture, QImage& to, const QSize& size, QPointF shift, QPointF scale)
{
    // RGB888 frames are read in place. Every other format is converted on each shrink.
    const bool live = picture.format() == QImage::Format_RGB888;
    // Blending channel by channel is right for premultiplied alpha only.
    const QImage from = live ? picture
                             : picture.convertToFormat(picture.hasAlphaChannel()
                                                           ? QImage::Format_ARGB32_Premultiplied
                                                           : QImage::Format_RGB32);
    const QImage::Format format = live ? QImage::Format_RGB32 : from.format();
    // The buffer is reallocated only when the size or format changed, so repeated shrinks reuse
    // its memory.
    if (to.size() != size || to.format() != format)
        to = QImage(size, format);
    // A failed allocation leaves a null image, and nothing is written.
    if (to.isNull())
        return;
    if (live)
        ShrinkRows<3>(from, to, shift, scale);
    else
        ShrinkRows<4>(from, to, shift, scale);
}

} // namespace

VideoItem::VideoItem(QMap<QString, QString> lang, bool video, QGraphicsItem* parent)
    : QAbstractVideoSurface(nullptr)
    , QGraphicsItem(parent)
    , m_video(video)
    , m_wbLabel(lang.value(QStringLiteral("white")))
    , m_expLabel(lang.value(QStringLiteral("autoexposure")))
{
    setFlag(QGraphicsItem::ItemIsSelectable);
    setAcceptHoverEvents(true);
}

QList<QVideoFrame::PixelFormat> VideoItem::supportedPixelFormats(
    QAbstractVideoBuffer::HandleType handleType) const
{
    // Only frames in plain memory are accepted, because paint reads the bits directly.
    if (handleType != QAbstractVideoBuffer::NoHandle)
        return {};
    return {QVideoFrame::Format_RGB32, QVideoFrame::Format_ARGB32,
            QVideoFrame::Format_ARGB32_Premultiplied, QVideoFrame::Format_RGB565,
            QVideoFrame::Format_RGB555};
}

bool VideoItem::isFormatSupported(const QVideoSurfaceFormat& format) const
{
    const QSize size = format.frameSize();
    // paint builds a QImage from the frame, so the format needs a QImage equivalent and a positive
    // size.
    return QVideoFrame::imageFormatFromPixelFormat(format.pixelFormat()) != QImage::Format_Invalid
        && size.width() > 0 && size.height() > 0
        && format.handleType() == QAbstractVideoBuffer::NoHandle;
}

bool VideoItem::start(const QVideoSurfaceFormat& format)
{
    if (!isFormatSupported(format))
        return false;
    // boundingRect depends on the surface format, so the scene must hear of the change before the
    // format is replaced.
    prepareGeometryChange();
    m_imageFormat = QVideoFrame::imageFormatFromPixelFormat(format.pixelFormat());
    m_imageSize = format.frameSize();
    // A frame of the previous format must never be read with the new size.
    m_frame = QVideoFrame();
    m_shrunkCurrent = false;
    // Setting this to true lets the first present after start through.
    m_framePainted = true;
    QAbstractVideoSurface::start(format);
    return true;
}

void VideoItem::stop()
{
    prepareGeometryChange();
    m_frame = QVideoFrame();
    m_shrunkCurrent = false;
    // Clearing this makes present refuse every frame until start runs again, reporting
    // StoppedError once the surface is inactive.
    m_framePainted = false;
    QAbstractVideoSurface::stop();
}

bool VideoItem::present(const QVideoFrame& frame)
{
    // This is back-pressure. While the last frame is still unpainted, a new one is dropped and
    // false returned, with no error as long as the surface is active.
    if (!m_framePainted) {
        if (!QAbstractVideoSurface::isActive())
            setError(QAbstractVideoSurface::StoppedError);
        return false;
    }
    // Painting reads the frame with the running format's size.
    const QVideoSurfaceFormat format = surfaceFormat();
    if (frame.pixelFormat() != format.pixelFormat() || frame.size() != format.frameSize()) {
        setError(QAbstractVideoSurface::IncorrectFormatError);
        return false;
    }
    m_frame = frame;
    m_shrunkCurrent = false;
    // The cache is marked stale and the frame unpainted before update() schedules the paint that
    // will clear the flag.
    m_framePainted = false;
    update();
    return true;
}

QRectF VideoItem::boundingRect() const
{
    // With no running format the size hint is invalid, so the rectangle is empty and nothing is
    // painted or hit.
    const QSize size = surfaceFormat().sizeHint();
    return size.isValid() ? QRectF(QPointF(0, 0), size) : QRectF();
}

void VideoItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // Mapping fails while no frame is held, as right after start or stop.
    if (!m_frame.map(QAbstractVideoBuffer::ReadOnly))
        return;
    const int height = m_imageSize.height();
    // The buffer must hold every line before the QImage wraps it. For example, 640 by 480 RGB32
    // needs 2560 * 480 = 1228800 bytes.
    if (m_frame.mappedBytes() < m_frame.bytesPerLine() * height) {
        m_frame.unmap();
        return;
    }
    painter->save();
    const QRectF bounds = boundingRect();
    if (surfaceFormat().scanLineDirection() == QVideoSurfaceFormat::BottomToTop) {
        painter->scale(1, -1);
        painter->translate(0, -bounds.height());
    }
    // The QImage wraps the mapped memory without a copy and is valid only until the unmap below.
    const QImage picture(m_frame.bits(), m_imageSize.width(), height, m_frame.bytesPerLine(),
                         m_imageFormat);
    PaintPicture(painter, bounds, picture);
    if (m_video) {
        QFont font(QStringLiteral("Arial"));
        // Integer division clamped to 1..60: a scale of 100 gives 10 pt, 50 gives 20 pt, 10 gives
        // 60 pt, and 2000 gives 1 pt.
        font.setPointSize(std::max(1, std::min(1000 / m_scale, 60)));
        painter->setFont(font);
        painter->setBrush(Qt::NoBrush);
        // The exposure rectangle is drawn first, so the white-balance rectangle lies on top of it.
        if (IsShown(m_expRect, m_expHidden))
            PaintAuxRect(painter, m_expRect, Qt::green, m_expLabel);
        if (IsShown(m_wbRect, m_wbHidden))
            PaintAuxRect(painter, m_wbRect, Qt::red, m_wbLabel);
    }
    painter->restore();
    // Marking the frame painted here is what opens present for the next frame.
    m_framePainted = true;
    m_frame.unmap();
}

// A zoom below 100 % would transform the whole frame in every paint, also in
// the repaints of a rectangle drag; the frame is shrunk once instead and
// then drawn pixel for pixel.
void VideoItem::PaintPicture(QPainter* painter, const QRectF& bounds, const QImage& picture)
{
    const QTransform world = painter->worldTransform();
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The scale is logical-to-device, for example world 0.4 at ratio 2 gives 0.8.
    const QPointF scale(world.m11() * ratio, world.m22() * ratio);
    // Rotation, shear, mirroring and any scale of 1 or more fall back to drawing through the
    // painter. This includes a bottom-to-top frame, whose flip makes m22 negative.
    if (world.type() > QTransform::TxScale || scale.x() <= 0 || scale.x() >= 1 || scale.y() <= 0
        || scale.y() >= 1) {
        painter->drawImage(bounds, picture);
        return;
    }
    // The device pixels whose centres the picture covers.
    const QRectF exact = world.mapRect(bounds);
    const QPointF from = exact.topLeft() * ratio;
    const QPointF to = exact.bottomRight() * ratio;
    const QPoint first(qRound(from.x()), qRound(from.y()));
    // The device corners are rounded to whole pixels. For example, x from 10.3 to 330.6 gives
    // first 10 and width 331 - 10 = 321.
    const QSize size(qRound(to.x()) - first.x(), qRound(to.y()) - first.y());
    if (size.isEmpty())
        return;
    // Here shift is first - from, which is -0.3 in that example, so the taps sample where the
    // painter would.
    const QPointF shift = QPointF(first) - from;
    // The cached shrink is reused unless a new frame arrived, the size changed, or the subpixel
    // offset moved.
    if (!m_shrunkCurrent || m_shrunk.size() != size || m_shrunkShift != shift) {
        Shrink(picture, m_shrunk, size, shift, scale);
        // With this ratio, drawing at an identity world transform maps one image pixel onto one
        // device pixel.
        m_shrunk.setDevicePixelRatio(ratio);
        m_shrunkShift = shift;
        m_shrunkCurrent = true;
    }
    painter->setWorldTransform(QTransform());
    painter->drawImage(QPointF(first) / ratio, m_shrunk);
    // The world transform is restored so the overlays that follow are drawn in item coordinates.
    painter->setWorldTransform(world);
}

bool VideoItem::IsShown(const QRect& rect, bool hidden) const
{
    // Only the width is checked, so a tall, narrow rectangle stays hidden.
    return m_video && !hidden && rect.width() > kMinDrawnWidth;
}

VideoItem::POS_TYPE VideoItem::ShownPositionType(const QRect& rect, bool hidden, const QPointF& point) const
{
    // A rectangle that is not shown can never be hit, which keeps it from being dragged.
    return IsShown(rect, hidden) ? GetPositionType(rect, point) : POS_OUTSIDE;
}

void VideoItem::PaintAuxRect(QPainter* painter, const QRect& rect, Qt::GlobalColor colour,
                             const QString& label) const
{
    painter->setPen(OutlinePen(painter, colour, Qt::RoundCap));
    DrawOutline(painter, rect);
    // The label's baseline sits 5 pixels above the top edge, at the left.
    painter->drawText(QPoint(rect.left(), rect.top() - kLabelRise), label);
    PaintHandles(painter, rect);
}

void VideoItem::PaintHandles(QPainter* painter, const QRect& rect) const
{
    const int l = rect.left();
    const int t = rect.top();
    const int r = rect.right();
    const int b = rect.bottom();
    const int halfW = rect.width() / 2;
    const int halfH = rect.height() / 2;
    const QPoint centres[] = {
        {l, t}, {l, b}, {r, t}, {r, b}, {l, b - halfH}, {r - halfW, t}, {r, b - halfH}, {r - halfW, b},
    };
    painter->setPen(OutlinePen(painter, Qt::black, Qt::SquareCap));
    for (const QPoint& c : centres)
        DrawOutline(painter, QRect(QPoint(c.x() - kHandleReach, c.y() - kHandleReach),
                                   QPoint(c.x() + kHandleReach - 1, c.y() + kHandleReach - 1)));
}

void VideoItem::SetExpAuxRect(const QRect& rect)
{
    m_expRect = rect;
}

void VideoItem::SetWBAuxRect(const QRect& rect)
{
    m_wbRect = rect;
}

QRect VideoItem::GetExpAuxRect() const
{
    return m_expRect;
}

QRect VideoItem::GetWBAuxRect() const
{
    return m_wbRect;
}

void VideoItem::HideExpRect(bool hide)
{
    // A tab whose camera is gone gets no frame that would repaint it.
    if (hide != m_expHidden)
        update();
    m_expHidden = hide;
}

void VideoItem::HideWBRect(bool hide)
{
    if (hide != m_wbHidden)
        update();
    m_wbHidden = hide;
}

bool VideoItem::isExpRectHidden() const
{
    return m_expHidden;
}

bool VideoItem::isWBRectHidden() const
{
    return m_wbHidden;
}

// A zero or negative percent is ignored, so the divisions 1000 / m_scale in paint and Fits never
// see zero.
void VideoItem::SetScale(int percent)
{
    // The scale divides the label size and the drag limit.
    if (percent > 0)
        m_scale = percent;
}

int VideoItem::GetScale() const
{
    return m_scale;
}

VideoItem::RECT_TYPE VideoItem::GetRectType() const
{
    return m_rectType;
}

VideoItem::POS_TYPE VideoItem::GetPosType() const
{
    return m_posType;
}

VideoItem::POS_TYPE VideoItem::GetPositionType(const QRect& rect, const QPointF& point)
{
    const int x = TruncToInt(point.x());
    const int y = TruncToInt(point.y());
    const int l = rect.left();
    const int t = rect.top();
    const int r = rect.right();
    const int b = rect.bottom();
    const int midX = l + rect.width() / 2;
    const int midY = t + rect.height() / 2;

    // POS_INSIDE needs the point strictly inside the rectangle, so a point on the border itself
    // starts as POS_OUTSIDE.
    POS_TYPE pos = (l < x && x < r && t < y && y < b) ? POS_INSIDE : POS_OUTSIDE;
    // Later matches win, so on a small rectangle the edge handles beat the corners.
    const struct {
        int cx;
        int cy;
        POS_TYPE type;
    } handles[] = {
        {l, t, POS_TOP_LEFT},   {r, t, POS_TOP_RIGHT}, {l, b, POS_BOTTOM_LEFT}, {r, b, POS_BOTTOM_RIGHT},
        {l, midY, POS_LEFT},    {r, midY, POS_RIGHT},  {midX, t, POS_TOP},      {midX, b, POS_BOTTOM},
    };
    // For example, with a rectangle at (100,100) of 12 by 12, the point (102,102) matches
    // TOP_LEFT, then LEFT, then TOP, and ends as POS_TOP.
    for (const auto& h : handles) {
        if (IsNear(x, h.cx) && IsNear(y, h.cy))
            pos = h.type;
    }
    return pos;
}

bool VideoItem::Fits(const QRect& candidate) const
{
    const int left = candidate.left();
    const int top = candidate.top();
    const int width = candidate.width();
    const int height = candidate.height();
    // Besides the minimum side, the rectangle keeps 5 pixels from the left, right and bottom edges
    // of the frame. The top limit adds 1000 / m_scale, the label's point size, so at 100 % the top
    // must be at least 15.
    return width >= kMinRectSide && height >= kMinRectSide && left >= kEdgeMargin
        && top >= 1000 / m_scale + kEdgeMargin
        && left + width <= m_imageSize.width() - kEdgeMargin
        && top + height <= m_imageSize.height() - kEdgeMargin;
}

void VideoItem::UpdateRect(RECT_TYPE rectType, POS_TYPE posType, QPointF& lastPos,
                           const QPointF& newPos)
{
    if (rectType == RECT_NONE)
        return;
    QRect& rect = rectType == RECT_EXP ? m_expRect : m_wbRect;
    const QPointF previous = lastPos;
    // lastPos advances even when the step is rejected below, so a refused step is dropped rather
    // than made up later.
    lastPos = newPos;
    const double dx = newPos.x() - previous.x();
    const double dy = newPos.y() - previous.y();
    const double l = rect.left();
    const double t = rect.top();
    const double w = rect.width();
    const double h = rect.height();

    double left = l;
    double top = t;
    double width = w;
    double height = h;
    switch (posType) {
    case POS_OUTSIDE:
        return;
    case POS_INSIDE:
        // Moving keeps the size and shifts the rectangle by the pointer delta.
        left = l + dx;
        top = t + dy;
        break;
    case POS_TOP_LEFT:
        // Edges under the pointer jump to its position, while the size changes by the delta. For
        // example, with l = 100 and w = 50, moving from 100 to 90 gives left 90 and width 60.
        left = newPos.x();
        top = newPos.y();
        width = w - dx;
        height = h - dy;
        break;
    case POS_TOP:
        top = newPos.y();
        height = h - dy;
        break;
    case POS_TOP_RIGHT:
        top = newPos.y();
        width = w + dx;
        height = h - dy;
        break;
    case POS_LEFT:
        left = newPos.x();
        width = w - dx;
        break;
    case POS_RIGHT:
        width = w + dx;
        break;
    case POS_BOTTOM_LEFT:
        left = newPos.x();
        width = w - dx;
        height = h + dy;
        break;
    case POS_BOTTOM:
        height = h + dy;
        break;
    case POS_BOTTOM_RIGHT:
        width = w + dx;
        height = h + dy;
        break;
    }
    // The candidate is truncated, so a right drag of 3.6 on a width of 100 gives 103.
    const QRect candidate(TruncToInt(left), TruncToInt(top), TruncToInt(width), TruncToInt(height));
    // A candidate that does not fit is discarded whole, not clamped, and the rectangle stays as it
    // was.
    if (Fits(candidate))
        rect = candidate;
}

void VideoItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_lastPos = event->pos();
        // The exposure rectangle is tried first, so where the two overlap it wins the press.
        m_posType = ShownPositionType(m_expRect, m_expHidden, event->pos());
        if (m_posType != POS_OUTSIDE) {
            m_rectType = RECT_EXP;
        } else {
            m_posType = ShownPositionType(m_wbRect, m_wbHidden, event->pos());
            m_rectType = m_posType != POS_OUTSIDE ? RECT_WB : RECT_NONE;
        }
    }
    update();
    QGraphicsItem::mousePressEvent(event);
}

void VideoItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    // With no rectangle chosen at press time, UpdateRect returns at once.
    UpdateRect(m_rectType, m_posType, m_lastPos, event->pos());
    update();
    QGraphicsItem::mouseMoveEvent(event);
}

void VideoItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // The signal carries the final rectangle even when the drag changed nothing.
    if (m_rectType == RECT_WB)
        emit WBAuxRectChanged(m_wbRect);
    else if (m_rectType == RECT_EXP)
        emit ExpAuxRectChanged(m_expRect);
    // The reset makes later moves without a press do nothing.
    m_rectType = RECT_NONE;
    m_posType = POS_OUTSIDE;
    update();
    QGraphicsItem::mouseReleaseEvent(event);
}

void VideoItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    POS_TYPE pos = ShownPositionType(m_expRect, m_expHidden, event->pos());
    if (pos == POS_OUTSIDE)
        pos = ShownPositionType(m_wbRect, m_wbHidden, event->pos());
    // The cursor uses the same priority as a press, so it always shows what a press would grab.
    setCursor(QCursor(kCursors[pos + 1]));
    QGraphicsItem::hoverMoveEvent(event);
}
