/*
 * Creates a FIFO for the guard's lifetime and, in returnsPromptly, runs a call while a watcher
 * thread scans the process's threads every 20 ms for one asleep in a FIFO open. On each hit the
 * watcher opens the FIFO for writing without blocking and closes it at once, so the blocked open
 * returns and the reader then sees end of input instead of hanging. The call counts as prompt only
 * if no such wait was ever seen. The FIFO is unlinked only when mkfifo succeeded.
 */
#include "fifoguard.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The kernel sleeps in this function while a FIFO's open waits for the other
// end, and in no other wait.
bool threadWaitsForFifoPartner()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    // The scanning thread's own id is skipped, so the watcher never counts itself.
    const QString self = QString::number(::gettid());
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile wchan(tasks.filePath(task) + QStringLiteral("/wchan"));
        if (task != self && wchan.open(QIODevice::ReadOnly) && wchan.readAll() == "wait_for_partner")
            return true;
    }
    return false;
}

}  // namespace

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

bool FifoGuard::returnsPromptly(const std::function<void()>& call)
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool waited = false;
    const QByteArray native = QFile::encodeName(m_path);

    std::thread watcher([&] {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate ends the loop once done is set; otherwise each 20 ms timeout triggers a
        // fresh scan, made while holding the mutex.
        while (!finished.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; })) {
            if (!threadWaitsForFifoPartner())
                continue;
            // A waiting reader gets its writer, then the end of its input.
            waited = true;
            const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
    });
    call();
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    finished.notify_one();
    watcher.join();
    // A wait the watcher broke still counts, so a call that had to be rescued reports false.
    return !waited;
}
