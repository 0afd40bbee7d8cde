/*
 * Writes video frames on a thread of its own, one per time slot. offer queues a frame tagged with
 * its slot. run writes the frames in order, and writeAt repeats the previous frame over slots that
 * had none. finish sets the end slot; the thread then drains the queue, stretches the last frame
 * to that slot, calls close and then ended. A failed write empties the queue, and later offers are
 * dropped.
 */
#include "videorecorder.h"

#include <algorithm>

namespace {

// One large frame, or a few small ones to ride out a burst or a key frame:
// what is held must still be written when the recording stops.
constexpr size_t kHeldBytes = 40u * 1024 * 1024;
constexpr size_t kMaxHeld = 16;

size_t HeldFramesFor(size_t frameBytes)
{
    // For example, 1920×1080 at 4 bytes a pixel is 8,294,400 bytes, and 40 MiB / 8,294,400 gives 5
    // held frames. A size of zero counts as 1 byte, and the clamp caps the count at 16.
    return std::clamp<size_t>(kHeldBytes / std::max<size_t>(frameBytes, 1), 1, kMaxHeld);
}

}  // namespace

VideoRecorder::VideoRecorder(size_t frameBytes, Write write, Close close, std::function<void()> ended)
    : m_frameBytes(frameBytes)
    , m_maxHeld(HeldFramesFor(frameBytes))
    , m_write(std::move(write))
    , m_close(std::move(close))
    , m_ended(std::move(ended))
    , m_thread(&VideoRecorder::run, this)
{
}

VideoRecorder::~VideoRecorder()
{
    finish(0);
    waitForEnd();
}

bool VideoRecorder::offer(const QImage& frame, long long slot)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A frame with fewer bytes than frameBytes is refused, since the write callback gets only
        // a pointer to its bits.
        const bool fits = size_t(frame.sizeInBytes()) >= m_frameBytes;
        // Slots must rise strictly; refused frames of every kind count as dropped.
        if (m_finishing || m_failed || !fits || slot <= m_lastOffered || m_queued.size() >= m_maxHeld) {
            ++m_dropped;
            return false;
        }
        m_lastOffered = slot;
        m_queued.emplace_back(slot, frame);
    }
    m_filled.notify_one();
    return true;
}

void VideoRecorder::finish(long long slotCount)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only the first call sets the end slot, so the destructor's finish(0) changes nothing
        // after an explicit finish.
        if (m_finishing)
            return;
        m_finishing = true;
        m_endSlot = slotCount;
    }
    m_filled.notify_one();
}

VideoRecorder::Result VideoRecorder::waitForEnd()
{
    // The guard lets the destructor call this again after an explicit wait.
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_result;
}

long long VideoRecorder::framesWritten() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_written;
}

long long VideoRecorder::framesDropped() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}

void VideoRecorder::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    bool written = true;
    for (;;) {
        // The loop breaks only on an empty queue, so frames still queued at finish are written
        // first.
        m_filled.wait(lock, [this] { return m_finishing || !m_queued.empty(); });
        if (m_queued.empty())
            break;
        const std::pair<long long, QImage> next = std::move(m_queued.front());
        m_queued.pop_front();
        // Unlocked while writing, so offer can keep queuing.
        lock.unlock();
        written = writeAt(next.first, next.second);
        lock.lock();
        if (!written) {
            m_failed = true;
            m_queued.clear();
            break;
        }
    }
    // Example: with end slot 10 and the last frame at slot 7, writeAt(9, …) fills slots 8 and 9
    // with that frame.
    const long long endSlot = m_endSlot;
    lock.unlock();
    // The time after the last frame is the last frame's.
    if (written && !m_previous.isNull())
        written = writeAt(endSlot - 1, m_previous);
    // close runs even after a failed write, and its result is kept apart from the write result.
    const bool closed = m_close();
    m_previous = QImage();
    lock.lock();
    m_failed = !written;
    m_result = Result{written, closed};
    lock.unlock();
    m_ended();
}

bool VideoRecorder::writeAt(long long slot, const QImage& frame)
{
    // The first frame stands for the slots before it too.
    const QImage& filler = m_previous.isNull() ? frame : m_previous;
    // Offers at slots 3 and then 6 write slot 3, then slots 4 and 5 as the slot-3 frame, then slot
    // 6.
    while (m_nextSlot < slot) {
        if (!writeSlot(filler))
            return false;
    }
    // A slot already covered writes nothing, as when the end slot is not past the last frame.
    if (m_nextSlot > slot)
        return true;
    m_previous = frame;
    return writeSlot(frame);
}

bool VideoRecorder::writeSlot(const QImage& frame)
{
    // m_nextSlot is used only on the recorder thread; only the count that readers share is locked.
    if (!m_write(frame.constBits()))
        return false;
    ++m_nextSlot;
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_written;
    return true;
}
