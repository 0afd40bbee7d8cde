#pragma once

#include <QString>

#include <functional>

// A FIFO made with mkfifo, and a check that a call given its path returns
// without waiting on it. Should the call still run after the grace time, a
// writer opens and closes the FIFO, which ends any open or read waiting on
// it, so that the test reports the wait instead of hanging.
class FifoGuard
{
public:
    explicit FifoGuard(const QString& path);
    ~FifoGuard();
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;

    bool isValid() const { return m_valid; }
    QString path() const { return m_path; }

    // Runs `call`; true when it returned within `graceMs` on its own.
    bool returnsPromptly(const std::function<void()>& call, int graceMs = 10000);

private:
    QString m_path;
    bool m_valid = false;
};
