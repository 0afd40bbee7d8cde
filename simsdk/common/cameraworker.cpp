/*
 * Runs one thread per camera. Queued tasks always run before frames; otherwise the thread calls
 * the frame function, on a clock at m_fps or, in step mode, once per credit that step grants.
 * After each task and each frame it signals m_delivered: flush waits on that by task count, step
 * by frame count. halt ends frames while tasks go on, and stop joins the thread and drops the
 * queue.
 */
#include "cameraworker.h"

#include <algorithm>

namespace {

// The frames a driver holds for a reader that is late.
constexpr int kBufferedFrames = 4;

}  // namespace

CameraWorker::~CameraWorker()
{
    stop();
}

void CameraWorker::start(Task frame, double fps, bool stepMode)
{
    // Joining any earlier thread first keeps two frame functions from ever running at once.
    stop();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_frame = std::move(frame);
    m_fps = fps > 0 ? fps : 1;
    m_stepMode = stepMode;
    m_stop = false;
    m_halted = false;
    m_credits = 0;
    m_deliveredCount = 0;
    m_tasks.clear();
    m_tasksPosted = m_tasksDone = 0;
    m_nextFrame = std::chrono::steady_clock::now();
    // The new thread blocks on m_mutex until start returns, so it never sees its state half set.
    m_thread = std::thread([this] { loop(); });
}

void CameraWorker::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_thread.joinable())
            return;
        m_stop = true;
    }
    m_wake.notify_all();
    m_delivered.notify_all();
    // The join happens outside the lock, since the loop must take the lock to see m_stop.
    m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.clear();
    m_frame = nullptr;
}

bool CameraWorker::running() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_thread.joinable() && !m_stop;
}

void CameraWorker::post(Task task)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_thread.joinable() || m_stop)
            return;
        m_tasks.push_back(std::move(task));
        ++m_tasksPosted;
    }
    m_wake.notify_all();
}

bool CameraWorker::flush(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // On the worker itself the wait could never end, because only that thread runs the tasks.
    if (!m_thread.joinable() || m_stop || std::this_thread::get_id() == m_thread.get_id())
        return true;
    // Only tasks posted before this call are waited for.
    const uint64_t target = m_tasksPosted;
    return m_delivered.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                [&] { return m_tasksDone >= target || m_stop; });
}

void CameraWorker::setFrameRate(double fps)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_fps = fps > 0 ? fps : 1;
    }
    m_wake.notify_all();
}

void CameraWorker::setStepMode(bool on)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stepMode = on;
        m_credits = 0;
        // Unused credits are dropped, and in timed mode a frame falls due at once.
        m_nextFrame = std::chrono::steady_clock::now();
    }
    m_wake.notify_all();
}

void CameraWorker::halt()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_halted = true;
        m_credits = 0;
    }
    m_delivered.notify_all();
}

bool CameraWorker::step(int n, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_thread.joinable() || m_stop || m_halted || !m_stepMode)
        return false;
    // Credits still owed count too: with 5 frames delivered and 2 owed, step(3) waits for frame
    // 10. A negative n asks for none.
    const uint64_t target = m_deliveredCount + m_credits + uint64_t(std::max(n, 0));
    m_credits += uint64_t(std::max(n, 0));
    m_wake.notify_all();
    m_delivered.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                         [&] { return m_deliveredCount >= target || m_stop || (m_halted && !m_inFrame); });
    return m_deliveredCount >= target;
}

uint64_t CameraWorker::framesDelivered() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_deliveredCount;
}

void CameraWorker::loop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        if (!m_tasks.empty()) {
            Task task = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            task();
            lock.lock();
            ++m_tasksDone;
            m_delivered.notify_all();
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        bool due = false;
        if (!m_halted) {
            if (m_stepMode) {
                due = m_credits > 0;
            } else if (now >= m_nextFrame) {
                due = true;
                const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(1.0 / m_fps));
                // The camera keeps its own clock: a worker held up delivers
                // the frames a driver's few buffers kept, late, and drops the rest.
                m_nextFrame = std::max(m_nextFrame + period, now - kBufferedFrames * period);
            }
        }
        if (due) {
            if (m_stepMode)
                --m_credits;
            m_inFrame = true;
            lock.unlock();
            // The frame function is called without the lock, so it may post tasks or change the
            // rate without deadlock.
            m_frame();
            lock.lock();
            m_inFrame = false;
            ++m_deliveredCount;
            m_delivered.notify_all();
            continue;
        }
        // Halted or stepping, only a notify wakes the loop; in timed mode it also wakes at the due
        // time.
        if (m_halted || m_stepMode)
            m_wake.wait(lock);
        else
            m_wake.wait_until(lock, m_nextFrame);
    }
}
