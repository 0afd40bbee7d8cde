#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Hands the frames of a recording to a video writer on a thread of its own,
// so that an encoder that falls behind costs frames, never the window's time.
// It holds a few frames; a frame that finds every slot taken is dropped.
class VideoRecorder
{
public:
    using Write = std::function<bool(const unsigned char* frame)>;

    // The slots are made here, none per frame. failed runs once, on the
    // writing thread, after the first write that fails; nothing is written
    // after it.
    VideoRecorder(size_t frameBytes, Write write, std::function<void()> failed);
    ~VideoRecorder();
    VideoRecorder(const VideoRecorder&) = delete;
    VideoRecorder& operator=(const VideoRecorder&) = delete;

    // False when no slot could be made.
    bool isReady() const { return !m_slots.empty(); }
    // Copies the frame into a free slot; false when it is dropped.
    bool offer(const unsigned char* frame);
    // Writes the frames still held, then ends the thread; false when a
    // write failed. Later calls give the same answer.
    bool finish();
    bool hasFailed() const { return m_failed; }

    long long framesWritten() const { return m_written; }
    long long framesDropped() const { return m_dropped; }

private:
    void run();

    const size_t m_frameBytes;
    const Write m_write;
    const std::function<void()> m_onFailed;
    std::vector<std::unique_ptr<unsigned char[]>> m_slots;

    std::mutex m_mutex;
    std::condition_variable m_filled;
    std::deque<int> m_queued;  // slots to write, oldest first
    std::vector<int> m_free;
    bool m_finishing = false;
    std::atomic<bool> m_failed{false};
    std::atomic<long long> m_written{0};
    std::atomic<long long> m_dropped{0};
    std::thread m_thread;
};
