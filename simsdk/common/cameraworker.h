#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// One camera's library thread. It runs posted tasks and, at the frame rate or
// (in step mode) once per requested frame, the frame function. Every event of
// the camera is fired from here, so no callback ever runs inside an API call.
class CameraWorker
{
public:
    using Task = std::function<void()>;

    CameraWorker() = default;
    ~CameraWorker();
    CameraWorker(const CameraWorker&) = delete;
    CameraWorker& operator=(const CameraWorker&) = delete;

    void start(Task frame, double fps, bool stepMode);
    // Joins the thread; afterwards no task or frame function runs. Pending
    // tasks are dropped. Must not be called from the worker thread itself.
    void stop();
    bool running() const;

    void post(Task task);
    // Waits until every task posted so far has run; true at once when not
    // running or when called on the worker thread.
    bool flush(int timeoutMs);
    void setFrameRate(double fps);
    void setStepMode(bool on);
    // Stops frame production for good (the camera failed or went away);
    // posted tasks still run.
    void halt();

    // Asks for n frames and waits until their frame functions have returned.
    // Only in step mode; false on timeout, halt or stop.
    bool step(int n, int timeoutMs);
    uint64_t framesDelivered() const;

private:
    void loop();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_delivered;
    std::thread m_thread;
    std::deque<Task> m_tasks;
    Task m_frame;
    double m_fps = 25;
    bool m_stepMode = false;
    bool m_stop = false;
    bool m_halted = false;
    bool m_inFrame = false;
    uint64_t m_credits = 0;
    uint64_t m_tasksPosted = 0;
    uint64_t m_tasksDone = 0;
    uint64_t m_deliveredCount = 0;
    std::chrono::steady_clock::time_point m_nextFrame;
};
