#include "videoview.h"

#include "imagesavefile.h"
#include "sharedimagebuffer.h"
#include "videoitem.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QVideoFrame>
#include <QVideoSurfaceFormat>
#include <QtGlobal>

#include <algorithm>
#include <array>

namespace {

constexpr std::array<int, VideoView::kScaleStepCount> kScaleSteps = {
    10, 20, 25, 33, 50, 67, 75, 100, 150, 200, 300, 400,
};

int IndexOfStep(int percent)
{
    const auto it = std::find(kScaleSteps.begin(), kScaleSteps.end(), percent);
    return static_cast<int>(it - kScaleSteps.begin());
}

// Formats without an exact video-frame twin (grey, indexed, 1-bit, 16-bit
// grey) or with a twin of another byte order (RGBA8888) are shown through a
// converted copy; formats with a twin are shown from the image's own pixels.
QImage DisplayImage(const QImage& image)
{
    const QVideoFrame::PixelFormat pixelFormat =
        QVideoFrame::pixelFormatFromImageFormat(image.format());
    if (pixelFormat != QVideoFrame::Format_Invalid
        && QVideoFrame::imageFormatFromPixelFormat(pixelFormat) == image.format())
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                         : QImage::Format_RGB32);
}

} // namespace

VideoView::VideoView(QMap<QString, QString> lang, bool video, bool saved, QWidget* parent)
    : QWidget(parent)
    , m_video(video)
    , m_saved(saved)
{
    m_item = new VideoItem(lang, video);
    connect(m_item, &VideoItem::ExpAuxRectChanged, this, &VideoView::OnExpAuxRectChanged);
    connect(m_item, &VideoItem::WBAuxRectChanged, this, &VideoView::OnWBAuxRectChanged);

    auto* scene = new QGraphicsScene(this);
    scene->setBackgroundBrush(Qt::NoBrush);

    m_graphicsView = new QGraphicsView(scene);
    // Smooth scaling of the picture only: antialiased, each one-pixel
    // rectangle edge would blur into two half-bright pixels.
    m_graphicsView->setRenderHints(QPainter::SmoothPixmapTransform);
    m_graphicsView->setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);

    scene->addItem(m_item);

    auto* layout = new QGridLayout;
    layout->addWidget(m_graphicsView);
    setLayout(layout);
}

VideoView::~VideoView()
{
    emit Close(m_video, m_saved, m_image);
}

int VideoView::ScaleStep(int index)
{
    if (index < 0 || index >= kScaleStepCount)
        return 0;
    return kScaleSteps[static_cast<size_t>(index)];
}

bool VideoView::PresentImage(const QImage& image)
{
    // A live frame already lies in the view's own image; copying it again
    // would double the cost of every frame.
    if (&image != &m_image)
        m_image = image.copy();
    return ShowImage(m_image);
}

bool VideoView::ShowImage(const QImage& image)
{
    const QImage shown = DisplayImage(image);
    if (shown.isNull())
        return false;
    const QVideoFrame::PixelFormat pixelFormat =
        QVideoFrame::pixelFormatFromImageFormat(shown.format());
    // The toolkit's own image frame copies the pixels whenever it is mapped.
    const QVideoFrame frame(new SharedImageBuffer(shown), shown.size(), pixelFormat);

    const QVideoSurfaceFormat running = m_item->surfaceFormat();
    if (running.pixelFormat() != pixelFormat || running.frameSize() != frame.size()) {
        const QVideoSurfaceFormat format(frame.size(), pixelFormat, QAbstractVideoBuffer::NoHandle);
        if (!m_item->start(format))
            return false;
    }
    if (!m_item->present(frame)) {
        m_item->stop();
        return false;
    }
    return true;
}

void VideoView::OnReceiveImage(const QImage& frame)
{
    if (frame.isNull())
        return;
    m_image = frame;
    PresentImage(m_image);
}

void VideoView::OnScale(int nVal)
{
    // Only zoom steps: 0 would divide by zero, and an emptied zoom box gives -1.
    if (IndexOfStep(nVal) == kScaleStepCount)
        return;
    m_scale = nVal;
    m_graphicsView->resetTransform();
    m_graphicsView->scale(nVal / 100.0, nVal / 100.0);
    m_item->SetScale(nVal);
}

int VideoView::GetScale() const
{
    return m_scale;
}

int VideoView::GetScaleIndex() const
{
    return IndexOfStep(m_scale);
}

bool VideoView::IsVideo() const
{
    return m_video;
}

bool VideoView::IsSaved() const
{
    return m_saved;
}

void VideoView::SetSceneRect(const QRectF& rect)
{
    m_graphicsView->setSceneRect(rect);
}

FileWrite VideoView::SaveImage(const QString& path, bool replace)
{
    const FileWrite result = SaveImageFile(m_image, path, replace);
    if (result == FileWrite::Written)
        m_saved = true;
    return result;
}

QString VideoView::GetImageInfo() const
{
    return QStringLiteral("%1 x %2").arg(m_image.width()).arg(m_image.height());
}

const QImage& VideoView::GetImage() const
{
    return m_image;
}

void VideoView::SetExpAuxRect(const QRect& rect)
{
    m_item->SetExpAuxRect(rect);
}

void VideoView::SetWBAuxRect(const QRect& rect)
{
    m_item->SetWBAuxRect(rect);
}

void VideoView::HideExpRect(bool hide)
{
    m_item->HideExpRect(hide);
}

void VideoView::HideWBRect(bool hide)
{
    m_item->HideWBRect(hide);
}

void VideoView::OnWBAuxRectChanged(const QRect& rect)
{
    emit WBAuxRectChanged(rect);
}

void VideoView::OnExpAuxRectChanged(const QRect& rect)
{
    emit ExpAuxRectChanged(rect);
}

void VideoView::OnClickedImageCaptured(bool)
{
    emit ImageCaptured(m_image.copy());
}
