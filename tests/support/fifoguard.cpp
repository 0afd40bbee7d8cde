#include "fifoguard.h"

#include <QFile>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FifoGuard::FifoGuard(const QString& path)
    : m_path(path)
    , m_valid(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0)
{
}

FifoGuard::~FifoGuard()
{
    if (m_valid)
        ::unlink(QFile::encodeName(m_path).constData());
}

bool FifoGuard::returnsPromptly(const std::function<void()>& call, int graceMs)
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::atomic<bool> released{false};
    const QByteArray native = QFile::encodeName(m_path);

    std::thread releaser([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (finished.wait_for(lock, std::chrono::milliseconds(graceMs), [&] { return done; }))
            return;
        // A waiting reader gets its writer, then the end of its input; again
        // each moment, for a call that opens the FIFO more than once.
        do {
            released = true;
            const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        } while (!finished.wait_for(lock, std::chrono::milliseconds(50), [&] { return done; }));
    });
    call();
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    finished.notify_one();
    releaser.join();
    return !released;
}
