#pragma once

#include "camerasdk.h"
#include "videofilewriter.h"

#include <memory>
#include <mutex>
#include <set>

// A video file of a Zizozud camera, the handle of Kestnam_OpenVideo.
struct KestnamVideoT {
    std::unique_ptr<VideoFileWriter> writer;
};

// The open video files, so that a stale or foreign handle is refused.
class KestnamVideoSet
{
public:
    static KestnamVideoSet& instance();
    // Files still open when the library goes away are finished, so they play.
    ~KestnamVideoSet();

    KestnamVideo add(std::unique_ptr<VideoFileWriter> writer);
    // Writes one frame; false for an unknown handle or a failed write.
    bool write(KestnamVideo video, const unsigned char* frame);
    // Forgets the handle; null when it is unknown.
    std::unique_ptr<KestnamVideoT> take(KestnamVideo video);

private:
    std::mutex m_mutex;
    std::set<KestnamVideo> m_videos;
};
