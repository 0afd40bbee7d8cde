#ifndef SHAREDIMAGEBUFFER_H
#define SHAREDIMAGEBUFFER_H

#include <QAbstractVideoBuffer>
#include <QImage>

// A video buffer that shares a QImage's pixels. Mapping it for reading never
// detaches the image, so a frame made from it costs no copy when painted.
class SharedImageBuffer : public QAbstractVideoBuffer
{
public:
    explicit SharedImageBuffer(const QImage& image);

    MapMode mapMode() const override;
    uchar* map(MapMode mode, int* numBytes, int* bytesPerLine) override;
    void unmap() override;

private:
    QImage m_image;
    MapMode m_mapMode = NotMapped;
};

#endif
