/*
 * Tracks live video handles in a set under one mutex. Write and take check a handle against the
 * set first, and take returns ownership of the record to the caller.
 */
#include "kestnamvideoset.h"

KestnamVideoSet& KestnamVideoSet::instance()
{
    static KestnamVideoSet set;
    return set;
}

KestnamVideoSet::~KestnamVideoSet()
{
    for (KestnamVideo v : m_videos) {
        v->writer->finish();
        delete v;
    }
}

KestnamVideo KestnamVideoSet::add(std::unique_ptr<VideoFileWriter> writer)
{
    auto* v = new KestnamVideoT{std::move(writer)};
    std::lock_guard<std::mutex> lock(m_mutex);
    m_videos.insert(v);
    return v;
}

bool KestnamVideoSet::write(KestnamVideo video, const unsigned char* frame)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return frame && m_videos.count(video) && video->writer->write(frame);
}

std::unique_ptr<KestnamVideoT> KestnamVideoSet::take(KestnamVideo video)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // erase returns 1 only for a handle still in the set, so an unknown or already taken handle
    // yields an empty pointer.
    return std::unique_ptr<KestnamVideoT>(m_videos.erase(video) ? video : nullptr);
}
