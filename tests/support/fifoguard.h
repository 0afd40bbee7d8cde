#pragma once

#include <QString>

#include <functional>

// A FIFO made with mkfifo, and a check that a call given its path returns
// without waiting on it. A thread of this process found asleep opening a
// FIFO is such a wait, however slow the machine is; a writer then opens and
// closes the FIFO, which ends the open, so that the test reports the wait
// instead of hanging.
class FifoGuard
{
public:
    explicit FifoGuard(const QString& path);
    ~FifoGuard();
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;

    bool isValid() const { return m_valid; }
    QString path() const { return m_path; }

    // Runs `call`; true when no thread waited to open a FIFO meanwhile.
    bool returnsPromptly(const std::function<void()>& call);

private:
    QString m_path;
    bool m_valid = false;
};
