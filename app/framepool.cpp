#include "framepool.h"

#include "frameformat.h"

#include <sys/mman.h>

#include <cstdlib>

namespace {

// The view holds two frames and the recorder a few; beyond that an image
// that never came back is left to whoever holds it.
constexpr int kMaxImages = 24;
// Frames come in huge pages where the system has them: a new frame's memory
// is then mapped in a few steps instead of one per 4 KiB page, which cost
// more than a frame's time at 4096 x 3000.
constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;

void* AllocateFrameMemory(std::size_t bytes)
{
    void* memory = nullptr;
    if (posix_memalign(&memory, kHugePageBytes, bytes) != 0)
        return nullptr;
    const std::size_t whole = bytes / kHugePageBytes * kHugePageBytes;
    if (whole > 0)
        madvise(memory, whole, MADV_HUGEPAGE);
    return memory;
}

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
    void* buffer = AllocateFrameMemory(m_capacity);
    if (!buffer)
        return QImage();
    // The frame's row padding is the image's own, so the SDK writes into it as it is.
    return QImage(static_cast<uchar*>(buffer), m_width, m_height, int(FrameFormat::RowBytes(m_width)),
                  QImage::Format_RGB888, &FreeBuffer, buffer);
}
