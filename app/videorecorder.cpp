#include "videorecorder.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// One large frame, or a few small ones to ride out a burst or a key frame:
// what is held must still be written when the recording stops.
constexpr size_t kHeldBytes = 40u * 1024 * 1024;
constexpr size_t kMaxSlots = 16;

size_t SlotsFor(size_t frameBytes)
{
    return std::clamp<size_t>(kHeldBytes / std::max<size_t>(frameBytes, 1), 1, kMaxSlots);
}

}  // namespace

VideoRecorder::VideoRecorder(size_t frameBytes, Write write, std::function<void()> failed)
    : m_frameBytes(frameBytes), m_write(std::move(write)), m_onFailed(std::move(failed))
{
    const size_t wanted = SlotsFor(frameBytes);
    for (size_t i = 0; i < wanted; ++i) {
        std::unique_ptr<unsigned char[]> slot(new (std::nothrow) unsigned char[frameBytes]);
        if (!slot)
            break;
        m_free.push_back(int(m_slots.size()));
        m_slots.push_back(std::move(slot));
    }
    if (isReady())
        m_thread = std::thread(&VideoRecorder::run, this);
}

VideoRecorder::~VideoRecorder()
{
    finish();
}

bool VideoRecorder::offer(const unsigned char* frame)
{
    int slot;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_finishing || m_failed || m_free.empty()) {
            ++m_dropped;
            return false;
        }
        slot = m_free.back();
        m_free.pop_back();
    }
    // A free slot belongs to the caller alone, so the copy needs no lock.
    std::memcpy(m_slots[size_t(slot)].get(), frame, m_frameBytes);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queued.push_back(slot);
    }
    m_filled.notify_one();
    return true;
}

bool VideoRecorder::finish()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finishing = true;
    }
    m_filled.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    return !m_failed;
}

void VideoRecorder::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_filled.wait(lock, [this] { return m_finishing || !m_queued.empty(); });
        if (m_queued.empty())
            return;
        const int slot = m_queued.front();
        m_queued.pop_front();
        lock.unlock();
        const bool written = m_write(m_slots[size_t(slot)].get());
        lock.lock();
        m_free.push_back(slot);
        if (!written) {
            m_failed = true;
            m_free.insert(m_free.end(), m_queued.begin(), m_queued.end());
            m_queued.clear();
            lock.unlock();
            if (m_onFailed)
                m_onFailed();
            return;
        }
        ++m_written;
    }
}
