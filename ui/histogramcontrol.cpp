/*
 * Draws the camera histogram and two level markers, and turns mouse drags into new level pairs.
 * SetHistogram normalises the incoming bins, and paintEvent draws the axis, then the curves, then
 * the markers, so the markers sit on top. levels holds four (low, high) pairs; ShownPair maps the
 * selected channel to one of them, and both drawing and dragging go through it. A press picks the
 * marker nearest the pointer, each move calls DragTo, which repaints and reports all eight values
 * through EmitLevels, and a release ends the drag.
 */
#include "histogramcontrol.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Channel numbers as SetHistogramChannel receives them; grey is channel 4 but its bins and levels
// are in array 3 (kGreyArray).
enum Channel : unsigned char { kRed = 0, kGreen = 1, kBlue = 2, kRgb = 3, kGrey = 4 };
constexpr int kGreyArray = 3;
constexpr int kColourArrays = 3;
constexpr int kTopLevel = 255;
// Distance in pixels within which a press grabs a marker and the cursor changes.
constexpr int kReach = 3;
constexpr int kCurveAlpha = 100;
constexpr int kMarkerWidth = 2;
constexpr int kTextGap = 2;
const int kTicks[] = {50, 100, 150, 200};

const QColor kCurveColours[] = {
    QColor(255, 0, 0, kCurveAlpha),
    QColor(0, 255, 0, kCurveAlpha),
    QColor(0, 0, 255, kCurveAlpha),
    QColor(192, 192, 192, kCurveAlpha),
};
const QColor kLowColour(255, 0, 255);
const QColor kHighColour(0, 255, 255);

// Never divide by zero: an empty histogram stays empty.
double Divisor(double largest)
{
    // Smallest positive normal float: an all-zero histogram is divided by it and its bins stay
    // zero.
    const double smallest = std::numeric_limits<float>::min();
    return std::fabs(largest) < smallest ? smallest : largest;
}

void Normalise(float* bins, int count, double divisor)
{
    for (int i = 0; i < count; ++i)
        bins[i] = static_cast<float>(bins[i] / divisor);
}

QPen MarkerPen(const QColor& colour)
{
    return QPen(QBrush(colour, Qt::SolidPattern), kMarkerWidth, Qt::SolidLine, Qt::SquareCap,
                Qt::BevelJoin);
}
}

HistogramControl::HistogramControl(QWidget* parent)
    : QWidget(parent)
{
    // Each pair starts at the full span 0 to 255.
    for (auto& pair : levels) {
        pair[kLow] = 0;
        pair[kHigh] = kTopLevel;
    }
    setAutoFillBackground(true);
    setMouseTracking(true);
}

void HistogramControl::SetHistogram(const float (*hist)[256])
{
    if (!hist)
        return;
    // hist must point to at least four rows of 256 floats; the rows are copied whole into
    // histogram.
    std::copy(&hist[0][0], &hist[0][0] + kArrays * kBins, &histogram[0][0]);

    // The three colour rows share one maximum, so their heights stay comparable: with a red peak
    // of 400 and a blue peak of 200, red reaches 1 and blue 0.5.
    double colourMax = 0;
    for (int array = 0; array < kColourArrays; ++array) {
        for (float bin : histogram[array])
            colourMax = std::max(colourMax, double(bin));
    }
    double greyMax = 0;
    for (float bin : histogram[kGreyArray])
        greyMax = std::max(greyMax, double(bin));

    // The colour rows are normalised as one run of 3 × 256 floats, which relies on the rows of
    // histogram lying one after another.
    Normalise(&histogram[0][0], kColourArrays * kBins, Divisor(colourMax));
    Normalise(histogram[kGreyArray], kBins, Divisor(greyMax));
    update();
}

void HistogramControl::SetHistogramChannel(unsigned char shown)
{
    channel = shown;
    // For example, red (10, 200), green (30, 240) and blue (5, 220) all become (5, 240).
    if (channel == kRgb) {
        int low = levels[kRed][kLow];
        int high = levels[kRed][kHigh];
        for (int array = kGreen; array <= kBlue; ++array) {
            low = std::min<int>(low, levels[array][kLow]);
            high = std::max<int>(high, levels[array][kHigh]);
        }
        for (int array = kRed; array <= kBlue; ++array) {
            levels[array][kLow] = ushort(low & 0xff);
            levels[array][kHigh] = ushort(high & 0xff);
        }
        // The merged pairs are reported even when they did not change.
        EmitLevels();
    }
    update();
}

void HistogramControl::SetLevel(const ushort* low, const ushort* high)
{
    for (int array = 0; array < kArrays; ++array) {
        levels[array][kLow] = low[array];
        levels[array][kHigh] = high[array];
    }
    update();
}

ushort* HistogramControl::ShownPair()
{
    // Red, green and blue use their own pair, RGB (3) uses the blue pair at index 2, grey (4) uses
    // index 3, and any higher channel has no markers.
    if (channel <= kBlue)
        return levels[channel];
    if (channel <= kGrey)
        return levels[channel - 1];
    return nullptr;
}

void HistogramControl::EmitLevels()
{
    // The signal carries pointers to these local arrays, which end when this method returns.
    ushort low[kArrays];
    ushort high[kArrays];
    for (int array = 0; array < kArrays; ++array) {
        low[array] = levels[array][kLow];
        high[array] = levels[array][kHigh];
    }
    emit LevelChanged(low, high);
}

void HistogramControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics = painter.fontMetrics();
    const int w = width();
    const int h = height();
    // Painting order matters: the background first, then the axis, the curves over it and the
    // markers last.
    painter.fillRect(rect(), Qt::white);
    DrawAxis(painter, metrics, w, h);
    DrawHistogram(painter, metrics, w, h);
    DrawLevel(painter, metrics, w, h);
}

void HistogramControl::DrawAxis(QPainter& painter, const QFontMetrics& metrics, int w, int h)
{
    const int fh = metrics.height();
    // The axis sits one font height above the bottom to leave a row for labels; ticks reach a
    // third of that row down, e.g. with fh 15 the axis is at h − 15 and the ticks end at h − 10.
    const int axisY = h - fh;
    const int tickEnd = h - 2 * fh / 3;
    painter.drawLine(0, axisY, w, axisY);

    for (int value : kTicks) {
        // Level v maps to x = v · w / 255, so with w 510 the tick for 100 lands at x 200.
        const int x = int(value * w / double(kTopLevel));
        const QString text = QString::number(value);
        const int textWidth = metrics.horizontalAdvance(text);
        painter.drawLine(x, axisY, x, tickEnd);
        painter.drawText(QRect(x - textWidth / 2, axisY, textWidth, fh), Qt::AlignHCenter, text);
    }

    const QString first = QStringLiteral("0");
    const QString last = QString::number(kTopLevel);
    // The ends are labelled apart from the ticks so that "0" sits flush left and "255" flush right
    // inside the widget.
    painter.drawLine(0, axisY, 0, tickEnd);
    painter.drawText(QRect(0, axisY, metrics.horizontalAdvance(first), fh), Qt::AlignCenter, first);
    const int lastWidth = metrics.horizontalAdvance(last);
    painter.drawLine(w, axisY, w, tickEnd);
    painter.drawText(QRect(w - lastWidth, axisY, lastWidth, fh), Qt::AlignCenter, last);
}

void HistogramControl::DrawHistogram(QPainter& painter, const QFontMetrics& metrics, int w, int h)
{
    // RGB draws the three translucent colour curves over one another; channels above 4 draw no
    // curve.
    switch (channel) {
    case kRed:
    case kGreen:
    case kBlue:
        DrawHistogramChannel(painter, metrics, kCurveColours[channel], channel, w, h);
        break;
    case kRgb:
        for (unsigned char array = kRed; array <= kBlue; ++array)
            DrawHistogramChannel(painter, metrics, kCurveColours[array], array, w, h);
        break;
    case kGrey:
        DrawHistogramChannel(painter, metrics, kCurveColours[kGreyArray], kGreyArray, w, h);
        break;
    default:
        break;
    }
}

void HistogramControl::DrawHistogramChannel(QPainter& painter, const QFontMetrics& metrics,
                                            const QColor& colour, unsigned char array, int w, int h)
{
    // The axis line is the baseline: a bin of 0 lies on it and a bin of 1 reaches the top edge.
    const float base = float(h - metrics.height());
    QPolygonF curve;
    curve.reserve(kBins + 2);
    for (int i = 0; i < kBins; ++i)
        curve << QPointF(double(i * w) / kTopLevel, base * (1.0f - histogram[array][i]));
    // The two closing points run along the baseline from right to left, so the curve encloses a
    // filled area.
    curve << QPointF(w, base) << QPointF(0, base);

    painter.setPen(QPen(colour));
    painter.setBrush(QBrush(colour, Qt::SolidPattern));
    painter.drawPolygon(curve, Qt::OddEvenFill);
}

void HistogramControl::DrawLevel(QPainter& painter, const QFontMetrics& metrics, int w, int h)
{
    const ushort* pair = ShownPair();
    if (!pair)
        return;
    const int fh = metrics.height();
    // Labels sit at mid-height and marker lines reach halfway into the label row.
    const qreal textTop = (h - fh) / 2;
    const qreal lineEnd = h - fh / 2;

    const QString lowText = QString::number(pair[kLow]);
    const qreal lowX = pair[kLow] * w / double(kTopLevel);
    const int lowWidth = metrics.horizontalAdvance(lowText);
    painter.setPen(MarkerPen(kLowColour));
    painter.drawLine(QLineF(lowX, 0, lowX, lineEnd));
    // The low label is placed to the right of its line and the high label to the left of its own,
    // so the two face inward.
    painter.drawText(QRectF(lowX + kTextGap, textTop, lowWidth, fh), Qt::AlignLeft, lowText);

    const QString highText = QString::number(pair[kHigh]);
    const qreal highX = pair[kHigh] * w / double(kTopLevel);
    const int highWidth = metrics.horizontalAdvance(highText);
    painter.setPen(MarkerPen(kHighColour));
    painter.drawLine(QLineF(highX, 0, highX, lineEnd));
    painter.drawText(QRectF(highX - kTextGap - highWidth, textTop, highWidth, fh), Qt::AlignRight,
                     highText);
}

double HistogramControl::MarkerX(ushort level) const
{
    return level * width() / double(kTopLevel);
}

bool HistogramControl::WithinReach(ushort level, int x) const
{
    // With w 510, level 100 is at x 200, so a pointer at x 198 to 202 is within reach.
    return std::fabs(MarkerX(level) - x) < kReach;
}

void HistogramControl::mousePressEvent(QMouseEvent* event)
{
    const ushort* pair = ShownPair();
    if (event->button() != Qt::LeftButton || !pair)
        return;
    const int x = qRound(event->localPos().x());
    // Low is tested first, so when both markers are within reach, the low one is grabbed.
    if (WithinReach(pair[kLow], x))
        dragLow = true;
    else if (WithinReach(pair[kHigh], x))
        dragHigh = true;
}

void HistogramControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragLow = false;
    dragHigh = false;
}

void HistogramControl::mouseMoveEvent(QMouseEvent* event)
{
    const int w = width();
    const int x = qRound(event->localPos().x());
    ushort* pair = ShownPair();
    // A widget without width has no scale to map the pointer onto.
    if (x < 0 || x > w || w <= 0 || !pair)
        return;

    const bool nearMarker = WithinReach(pair[kLow], x) || WithinReach(pair[kHigh], x);
    setCursor(nearMarker ? Qt::SizeHorCursor : Qt::ArrowCursor);

    // The inverse of MarkerX, truncated: with w 510, x 201 gives 201 · 255 / 510 = 100. Since x is
    // within 0 to w, the value stays within 0 to 255.
    const int value = x * kTopLevel / w;
    if (dragLow)
        DragTo(value, kLow);
    if (dragHigh)
        DragTo(value, kHigh);
    QWidget::mouseMoveEvent(event);
}

// Moves one marker of the shown pair; crossing the other one exchanges the
// two, and the drag goes on with the marker now under the pointer.
void HistogramControl::DragTo(int value, int dragged)
{
    ushort* pair = ShownPair();
    // For example, with low 50 and high 100, dragging high to 40 crosses low: the pair becomes
    // (40, 50) and dragLow takes over, so the pointer now moves the low marker.
    const ushort other = pair[1 - dragged];
    const bool crossed = dragged == kLow ? value > other : other > value;
    pair[dragged] = ushort(value);
    if (crossed) {
        pair[1 - dragged] = ushort(value);
        pair[dragged] = other;
        std::swap(dragLow, dragHigh);
    }
    // On RGB the shown pair is the blue one; red and green follow it.
    if (channel == kRgb) {
        for (int array = kRed; array < kBlue; ++array) {
            levels[array][kLow] = pair[kLow];
            levels[array][kHigh] = pair[kHigh];
        }
    }
    update();
    // Each move during a drag is reported, even when the value is the same as before.
    EmitLevels();
}
