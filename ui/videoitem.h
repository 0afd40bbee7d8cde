#ifndef VIDEOITEM_H
#define VIDEOITEM_H

#include <QAbstractVideoSurface>
#include <QGraphicsItem>
#include <QImage>
#include <QMap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVideoFrame>

// Shows the picture of one view tab and receives it as a video surface. On a
// live view it also carries the exposure and white-balance rectangles, which
// the user moves and resizes with the mouse; item coordinates are frame pixels.
class VideoItem : public QAbstractVideoSurface, public QGraphicsItem
{
    Q_OBJECT

public:
    enum RECT_TYPE { RECT_NONE = 0, RECT_EXP = 1, RECT_WB = 2 };

    enum POS_TYPE {
        POS_OUTSIDE = -1,
        POS_INSIDE = 0,
        POS_TOP_LEFT = 1,
        POS_TOP = 2,
        POS_TOP_RIGHT = 3,
        POS_LEFT = 4,
        POS_RIGHT = 5,
        POS_BOTTOM_LEFT = 6,
        POS_BOTTOM = 7,
        POS_BOTTOM_RIGHT = 8,
    };

    VideoItem(QMap<QString, QString> lang, bool video, QGraphicsItem* parent = nullptr);

    QList<QVideoFrame::PixelFormat> supportedPixelFormats(
        QAbstractVideoBuffer::HandleType handleType = QAbstractVideoBuffer::NoHandle) const override;
    bool isFormatSupported(const QVideoSurfaceFormat& format) const override;
    bool start(const QVideoSurfaceFormat& format) override;
    void stop() override;
    bool present(const QVideoFrame& frame) override;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void SetExpAuxRect(const QRect& rect);
    void SetWBAuxRect(const QRect& rect);
    QRect GetExpAuxRect() const;
    QRect GetWBAuxRect() const;

    void HideExpRect(bool hide);
    void HideWBRect(bool hide);
    bool isExpRectHidden() const;
    bool isWBRectHidden() const;

    void SetScale(int percent);
    int GetScale() const;

    RECT_TYPE GetRectType() const;
    POS_TYPE GetPosType() const;

    static POS_TYPE GetPositionType(const QRect& rect, const QPointF& point);

signals:
    void ExpAuxRectChanged(const QRect& rect);
    void WBAuxRectChanged(const QRect& rect);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    // Only a rectangle the user sees can be grabbed: one of a live view, not
    // hidden and wide enough to be drawn.
    bool IsShown(const QRect& rect, bool hidden) const;
    POS_TYPE ShownPositionType(const QRect& rect, bool hidden, const QPointF& point) const;
    void PaintPicture(QPainter* painter, const QRectF& bounds, const QImage& picture);
    void PaintAuxRect(QPainter* painter, const QRect& rect, Qt::GlobalColor colour,
                      const QString& label) const;
    void PaintHandles(QPainter* painter, const QRect& rect) const;
    void UpdateRect(RECT_TYPE rectType, POS_TYPE posType, QPointF& lastPos, const QPointF& newPos);
    bool Fits(const QRect& candidate) const;

    QImage::Format m_imageFormat = QImage::Format_Invalid;
    QSize m_imageSize{-1, -1};
    QVideoFrame m_frame;
    QRect m_expRect;
    QRect m_wbRect;
    QPointF m_lastPos;
    bool m_framePainted = false;
    bool m_video;
    QString m_wbLabel;
    QString m_expLabel;
    RECT_TYPE m_rectType = RECT_NONE;
    POS_TYPE m_posType = POS_OUTSIDE;
    int m_scale = 100;
    bool m_wbHidden = false;
    bool m_expHidden = false;
    // The current frame shrunk to the device pixels it was last painted on,
    // whose edges lay m_shrunkShift from the frame's. Its memory serves the
    // next frames; its pixels only until a new frame comes.
    QImage m_shrunk;
    QPointF m_shrunkShift;
    bool m_shrunkCurrent = false;
};

#endif
