#pragma once

#include <QImage>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

// Hands the frames of a recording to a fixed-rate video writer on a thread of
// its own, so that an encoder that falls behind costs frames, never the
// window's time. Every frame has a slot, its place in the file at the
// writer's rate; a slot whose frame was dropped or never came gets the frame
// before it again, so the file lasts as long as the recording and moves at
// its true speed.
class VideoRecorder
{
public:
    using Write = std::function<bool(const unsigned char* frame)>;
    using Close = std::function<bool()>;

    struct Result {
        bool written = true;  // every write succeeded
        bool closed = true;   // the writer finished the file
    };

    // The frames held for the writer are bounded by their bytes. ended runs
    // once, on the writing thread, after the writer was closed: when the
    // recording was finished, or after the first write that failed, after
    // which nothing more is written.
    VideoRecorder(size_t frameBytes, Write write, Close close, std::function<void()> ended);
    ~VideoRecorder();
    VideoRecorder(const VideoRecorder&) = delete;
    VideoRecorder& operator=(const VideoRecorder&) = delete;

    // The frame of a slot, counted from 0; slots only grow. A frame is
    // dropped, and false returned, when its slot has one already or no room
    // is left. The image is kept, not copied: no one may write into it.
    bool offer(const QImage& frame, long long slot);
    // The file ends after slotCount slots, at least after the last frame
    // offered; returns at once.
    void finish(long long slotCount);
    // Waits for the thread to end.
    Result waitForEnd();

    long long framesWritten() const;
    long long framesDropped() const;

private:
    void run();
    // Writes the frame before for the slots up to slot, then the frame at it.
    bool writeAt(long long slot, const QImage& frame);
    bool writeSlot(const QImage& frame);

    const size_t m_frameBytes;
    const size_t m_maxHeld;
    const Write m_write;
    const Close m_close;
    const std::function<void()> m_ended;

    mutable std::mutex m_mutex;
    std::condition_variable m_filled;
    std::deque<std::pair<long long, QImage>> m_queued;  // oldest first
    long long m_lastOffered = -1;
    long long m_endSlot = 0;
    bool m_finishing = false;
    bool m_failed = false;
    long long m_written = 0;
    long long m_dropped = 0;
    Result m_result;

    // The writing thread's own.
    long long m_nextSlot = 0;
    QImage m_previous;

    std::thread m_thread;
};
