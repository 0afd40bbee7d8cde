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

bool FifoGuard::neverWaitedOnBy(const std::function<void()>& call)
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::atomic<bool> opened{false};
    const QByteArray native = QFile::encodeName(m_path);

    std::thread watcher([&] {
        std::unique_lock<std::mutex> lock(mutex);
        do {
            const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                opened = true;
                ::close(fd);
            }
        } while (!finished.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; }));
    });
    call();
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    finished.notify_one();
    watcher.join();
    return !opened;
}
