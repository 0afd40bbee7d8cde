#include "framepool.h"

#include "frameformat.h"

#include <cstdlib>

namespace {

// The view holds two frames and the recorder a few; beyond that an image
// that never came back is left to whoever holds it.
constexpr int kMaxImages = 24;

void FreeBuffer(void* buffer)
{
    std::free(buffer);
}

}  // namespace

void FramePool::reset(int width, int height, std::size_t capacityBytes)
{
    m_images.clear();
    m_width = width;
    m_height = height;
    m_capacity = capacityBytes;
}

void FramePool::clear()
{
    reset(0, 0, 0);
}

QImage FramePool::take()
{
    for (int i = 0; i < m_images.size(); ++i) {
        if (m_images[i].isDetached())
            return m_images.takeAt(i);
    }
    return make();
}

void FramePool::keep(const QImage& image)
{
    if (image.isNull() || image.width() != m_width || image.height() != m_height)
        return;
    if (m_images.size() >= kMaxImages)
        m_images.removeFirst();
    m_images.append(image);
}

QImage FramePool::make() const
{
    const qint64 bytes = FrameFormat::FrameBytes(m_width, m_height);
    if (bytes < 0 || std::size_t(bytes) > m_capacity)
        return QImage();
    void* buffer = std::malloc(m_capacity);
    if (!buffer)
        return QImage();
    // The frame's row padding is the image's own, so the SDK writes into it as it is.
    return QImage(static_cast<uchar*>(buffer), m_width, m_height, int(FrameFormat::RowBytes(m_width)),
                  QImage::Format_RGB888, &FreeBuffer, buffer);
}
