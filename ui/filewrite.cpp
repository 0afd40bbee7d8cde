#include "filewrite.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tries before a folder is taken to refuse temporary files.
constexpr int kTemporaryNameTries = 16;

bool NameHeld(const QByteArray& native)
{
    struct stat info {};
    return ::lstat(native.constData(), &info) == 0;
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

// A hidden name beside `path`, created exclusively; -1 when none could be made.
int CreateTemporary(const QString& path, QByteArray* temporary)
{
    const QFileInfo target(path);
    for (int tries = 0; tries < kTemporaryNameTries; ++tries) {
        const QString name = QStringLiteral("%1/.%2.%3")
                                 .arg(target.path(), target.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        *temporary = QFile::encodeName(name);
        const int fd = ::open(temporary->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Gives the temporary file the name. Without replacing, a file system that
// cannot rename without replacing gets a hard link made in its place.
FileWrite Place(const QByteArray& temporary, const QByteArray& native, bool replace)
{
    if (replace)
        return ::rename(temporary.constData(), native.constData()) == 0 ? FileWrite::Written : FileWrite::Failed;
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, native.constData(), RENAME_NOREPLACE) == 0)
        return FileWrite::Written;
    if (errno == EEXIST)
        return FileWrite::NameTaken;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return FileWrite::Failed;
    if (::link(temporary.constData(), native.constData()) != 0)
        return errno == EEXIST ? FileWrite::NameTaken : FileWrite::Failed;
    ::unlink(temporary.constData());
    return FileWrite::Written;
}

}  // namespace

FileWrite WriteWholeFile(const QByteArray& bytes, const QString& path, bool replace)
{
    // A link that is replaced keeps leading where it led: its target is.
    const QFileInfo link(path);
    const QString target = replace && link.isSymLink() ? link.symLinkTarget() : path;
    const QByteArray native = QFile::encodeName(target);
    if (native.isEmpty())
        return FileWrite::Failed;
    // Nothing is written for a name that is plainly taken.
    if (!replace && NameHeld(native))
        return FileWrite::NameTaken;
    QByteArray temporary;
    const int fd = CreateTemporary(target, &temporary);
    if (fd < 0)
        return FileWrite::Failed;
    // A replaced file keeps who may read and write it.
    struct stat replaced {};
    if (replace && ::stat(native.constData(), &replaced) == 0 && S_ISREG(replaced.st_mode))
        ::fchmod(fd, replaced.st_mode & 07777);
    const bool whole = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    const FileWrite result = whole && closed ? Place(temporary, native, replace) : FileWrite::Failed;
    if (result != FileWrite::Written)
        ::unlink(temporary.constData());
    return result;
}

FileWrite ClaimFileName(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty())
        return FileWrite::Failed;
    // O_EXCL also refuses a link, even one that leads nowhere.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? FileWrite::NameTaken : FileWrite::Failed;
    ::close(fd);
    return FileWrite::Written;
}

void ReleaseFileName(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (!native.isEmpty() && ::lstat(native.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0)
        ::unlink(native.constData());
}
