// The images live frames are pulled into.
#pragma once

#include <QImage>
#include <QVector>

#include <cstddef>

// Hands out frame images that no one else holds, reusing those the view and
// the recorder have let go of, so that a frame is pulled into memory that is
// already mapped and is then passed on without a copy.
class FramePool
{
public:
    // Images of width x height whose memory holds capacityBytes, room for a
    // frame of any size the camera may still send; drops every image held.
    void reset(int width, int height, std::size_t capacityBytes);
    void clear();
    // An image only the caller holds, so that writing into it copies
    // nothing; its bytes are as an earlier frame left them. A null image
    // when there is no memory or no size.
    QImage take();
    // Takes back a frame taken, to be handed out again once every other
    // holder has let it go.
    void keep(const QImage& image);

private:
    QImage make() const;

    int m_width = 0;
    int m_height = 0;
    std::size_t m_capacity = 0;
    // The newest last. Images still held elsewhere stay until they are let
    // go or the pool outgrows what a stalled reader may keep.
    QVector<QImage> m_images;
};
