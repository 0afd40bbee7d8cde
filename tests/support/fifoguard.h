#pragma once

#include <QString>

#include <functional>

// A FIFO made with mkfifo, and a check that a call given its path never
// waits on it. A reader that has the FIFO open, or waits in its open, lets
// a writer open it without blocking: the check does so again and again while
// the call runs, and its close ends any such wait with the end of the input,
// so that the test reports the wait instead of hanging. No time limit is
// involved, so a busy machine changes nothing.
class FifoGuard
{
public:
    explicit FifoGuard(const QString& path);
    ~FifoGuard();
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;

    bool isValid() const { return m_valid; }
    QString path() const { return m_path; }

    // Runs `call`; true when it never had the FIFO open for reading.
    bool neverWaitedOnBy(const std::function<void()>& call);

private:
    QString m_path;
    bool m_valid = false;
};
