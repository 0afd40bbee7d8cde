#ifndef VIDEOVIEW_H
#define VIDEOVIEW_H

#include "filewrite.h"

#include <QImage>
#include <QMap>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QWidget>

class QGraphicsView;
class VideoItem;

// One tab of the main window: the live picture of a camera or one still
// picture, zoomable, with the item's rectangle signals passed on.
class VideoView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kScaleStepCount = 12;

    VideoView(QMap<QString, QString> lang, bool video, bool saved, QWidget* parent = nullptr);
    ~VideoView() override;

    // Zoom percent of a zoom-box index, 0 for an index outside the steps.
    static int ScaleStep(int index);

    bool PresentImage(const QImage& image);
    int GetScale() const;
    int GetScaleIndex() const;
    bool IsVideo() const;
    bool IsSaved() const;
    void SetSceneRect(const QRectF& rect);
    // Saves the picture (SaveImageFile) and marks the view saved when it was written.
    FileWrite SaveImage(const QString& path, bool replace);
    QString GetImageInfo() const;
    const QImage& GetImage() const;
    // The widget a platform preview draws into.
    QGraphicsView* GetGraphicsView() const { return m_graphicsView; }

    void SetExpAuxRect(const QRect& rect);
    void SetWBAuxRect(const QRect& rect);
    void HideExpRect(bool hide);
    void HideWBRect(bool hide);

signals:
    void Close(bool video, bool saved, QImage& image);
    void ExpAuxRectChanged(const QRect& rect);
    void WBAuxRectChanged(const QRect& rect);
    void ImageCaptured(QImage img);

public slots:
    // Shows a live frame as it is: no one may write into it afterwards.
    void OnReceiveImage(const QImage& frame);
    void OnScale(int nVal);
    void OnWBAuxRectChanged(const QRect& rect);
    void OnExpAuxRectChanged(const QRect& rect);
    void OnClickedImageCaptured(bool clicked = false);

private:
    bool ShowImage(const QImage& image);

    QGraphicsView* m_graphicsView = nullptr;
    VideoItem* m_item = nullptr;
    QImage m_image;
    bool m_video;
    bool m_saved;
    int m_scale = 100;
};

#endif
