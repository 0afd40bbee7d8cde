/*
 * Wraps a QImage as a video buffer with no handle. While mapped it hands out the image's own
 * pixels, and it allows one mapping at a time.
 */
#include "sharedimagebuffer.h"

SharedImageBuffer::SharedImageBuffer(const QImage& image)
    : QAbstractVideoBuffer(NoHandle)
    , m_image(image)
{
}

QAbstractVideoBuffer::MapMode SharedImageBuffer::mapMode() const
{
    return m_mapMode;
}

uchar* SharedImageBuffer::map(MapMode mode, int* numBytes, int* bytesPerLine)
{
    // Mapping fails while a mapping is already active, when NotMapped is asked for, or when the
    // image is null.
    if (m_mapMode != NotMapped || mode == NotMapped || m_image.isNull())
        return nullptr;
    m_mapMode = mode;
    if (numBytes)
        *numBytes = static_cast<int>(m_image.sizeInBytes());
    if (bytesPerLine)
        *bytesPerLine = m_image.bytesPerLine();
    // Only a writer may detach the image from the pixels it shares.
    return mode == ReadOnly ? const_cast<uchar*>(m_image.constBits()) : m_image.bits();
}

void SharedImageBuffer::unmap()
{
    m_mapMode = NotMapped;
}
