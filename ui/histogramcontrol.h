// The camera's histogram as translucent curves over a 0 to 255 axis, with a
// low and a high level marker for the shown channel that the user drags.
// Every change of the markers is reported with LevelChanged.
#pragma once

#include <QWidget>

class QFontMetrics;
class QPainter;

class HistogramControl : public QWidget
{
    Q_OBJECT
public:
    explicit HistogramControl(QWidget* parent = nullptr);

    // Four arrays of 256 bins: red, green, blue, grey. The colour arrays are
    // scaled together so their tallest bin is 1, grey on its own.
    void SetHistogram(const float (*hist)[256]);
    // 0 red, 1 green, 2 blue, 3 RGB, 4 grey. RGB merges the colour level
    // pairs into their widest span and reports it.
    void SetHistogramChannel(unsigned char channel);
    // Four (low, high) pairs: red, green, blue, grey. Reports nothing.
    void SetLevel(const ushort* low, const ushort* high);

signals:
    // Four lows and four highs (red, green, blue, grey), valid only while
    // the signal is delivered.
    void LevelChanged(ushort* low, ushort* high);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum { kArrays = 4, kBins = 256, kLow = 0, kHigh = 1 };

    void DrawAxis(QPainter& painter, const QFontMetrics& metrics, int width, int height);
    void DrawHistogram(QPainter& painter, const QFontMetrics& metrics, int width, int height);
    void DrawHistogramChannel(QPainter& painter, const QFontMetrics& metrics, const QColor& colour,
                              unsigned char array, int width, int height);
    void DrawLevel(QPainter& painter, const QFontMetrics& metrics, int width, int height);

    // The pair the markers show, or null for a channel without one.
    ushort* ShownPair();
    double MarkerX(ushort level) const;
    bool WithinReach(ushort level, int x) const;
    void DragTo(int value, int dragged);
    void EmitLevels();

    bool dragLow = false;
    bool dragHigh = false;
    unsigned char channel = 0;
    ushort levels[kArrays][2];
    float histogram[kArrays][kBins] = {};
};
