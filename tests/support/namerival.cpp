/*
 * A background thread waits through inotify on the folder's parent until the folder exists, then
 * creates the first name it can open exclusively and writes the given bytes into it. The watch is
 * installed before the thread first checks for the folder, so a folder created in between still
 * produces an event. Closing the write end of a pipe makes its read end readable, which poll
 * reports and the thread takes as a stop request. claimed joins the thread, first closing that
 * pipe end when the folder is missing so that the join cannot hang.
 */
#include "namerival.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

NameRival::NameRival(const QString& folder, const QStringList& names, const QByteArray& bytes)
    : m_folder(folder)
    , m_names(names)
    , m_bytes(bytes)
{
    m_fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    const QByteArray parent = QFile::encodeName(QFileInfo(folder).path());
    if (m_fd < 0 || ::inotify_add_watch(m_fd, parent.constData(), IN_CREATE | IN_MOVED_TO) < 0
        || ::pipe2(m_stop, O_CLOEXEC) != 0) {
        if (m_fd >= 0)
            ::close(m_fd);
        // A failed setup leaves m_fd at -1, which isValid reports, and no thread is started.
        m_fd = -1;
        return;
    }
    m_thread = std::thread([this] { run(); });
}

NameRival::~NameRival()
{
    if (m_thread.joinable()) {
        if (m_stop[1] >= 0)
            ::close(m_stop[1]);
        m_stop[1] = -1;
        m_thread.join();
    }
    for (int fd : {m_fd, m_stop[0], m_stop[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

QString NameRival::claimed()
{
    // Without the folder the rival would wait on: it is told to give up.
    if (!QFileInfo(m_folder).isDir() && m_stop[1] >= 0) {
        ::close(m_stop[1]);
        m_stop[1] = -1;
    }
    if (m_thread.joinable())
        m_thread.join();
    return m_claimed;
}

void NameRival::run()
{
    pollfd watched[2] = {{m_fd, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
    // The folder is looked for after each event, so that none can be missed.
    while (!QFileInfo(m_folder).isDir()) {
        if (::poll(watched, 2, -1) < 0 && errno != EINTR)
            return;
        if (watched[1].revents)
            return;
        char events[4096];
        // Events are read only to clear the descriptor's readiness; their contents are ignored
        // because the loop re-checks the folder.
        while (::read(m_fd, events, sizeof events) > 0) {
        }
    }
    for (const QString& name : m_names) {
        const QByteArray path = QFile::encodeName(m_folder + QLatin1Char('/') + name);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0)
            continue;
        const bool written = ::write(fd, m_bytes.constData(), size_t(m_bytes.size())) == m_bytes.size();
        ::close(fd);
        if (written)
            m_claimed = name;
        // The first name that opens ends the run; a short write leaves m_claimed empty.
        return;
    }
}
