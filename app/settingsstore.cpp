#include "settingsstore.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>

#include <sys/stat.h>

namespace {

const char kOrganization[] = "Lumvarn";
const char kApplication[] = "LumvarnX";
// Another program holds the lock for the moment of its own write.
constexpr int kLockWaitMs = 1000;

QString Latin1(const char* text)
{
    return text ? QString::fromLatin1(text) : QString();
}

// The user's settings folder as the toolkit resolves it, a path set for the
// store included: read off an object whose names no store holds.
QString UserFolder()
{
    const QString probe = QStringLiteral("lumvarn-settings-folder-probe");
    const QString file = QSettings(QSettings::NativeFormat, QSettings::UserScope, probe, probe).fileName();
    return QFileInfo(QFileInfo(file).path()).path();
}

bool IsAbsentOrRegular(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    // Links are followed, as the toolkit follows them; one that leads nowhere is refused.
    return ::stat(native.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

// The files the toolkit reads for the object of these names, and the lock
// it takes to write the user's own.
QStringList FilesRead(const QString& organization, const QString& application)
{
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    if (!folders.isEmpty())
        folders.removeFirst();
    folders.prepend(UserFolder());
    const QString own = QStringLiteral("/%1/%2.conf").arg(organization, application);
    const QString shared = QStringLiteral("/%1.conf").arg(organization);
    QStringList files;
    for (const QString& folder : folders)
        files << folder + own << folder + shared;
    // Writing locks the user's own file through a file beside it, which is read when it is there.
    files.insert(1, files.first() + QStringLiteral(".lock"));
    return files;
}

// The first of `files` that is there but no regular file; empty when none.
QString UnusableFile(const QStringList& files)
{
    for (const QString& file : files) {
        if (!IsAbsentOrRegular(file))
            return file;
    }
    return QString();
}

void WarnOnce(const QString& file)
{
    static QSet<QString> warned;
    if (warned.contains(file))
        return;
    warned.insert(file);
    qWarning("Settings: %s is not a regular file; the program runs on its defaults and stores nothing there",
             qPrintable(file));
}

// Whether the lock of the settings file can be had now. After one wait that
// ran out, later writes look once without waiting, so that a lock held on
// costs the window a single short wait.
bool LockIsFree(const QString& settingsFile)
{
    static bool waitedInVain = false;
    QLockFile lock(settingsFile + QStringLiteral(".lock"));
    // A lock that cannot even be made (no folder yet) holds nobody up.
    if (lock.tryLock(waitedInVain ? 0 : kLockWaitMs) || lock.error() != QLockFile::LockFailedError)
        return true;
    if (!waitedInVain)
        qWarning("Settings: %s.lock is held by another program; the settings are not stored this time",
                 qPrintable(settingsFile));
    waitedInVain = true;
    return false;
}

}  // namespace

SettingsStore::SettingsStore(const QString& organization, const QString& application)
{
    const QString unusable = UnusableFile(FilesRead(organization, application));
    if (!unusable.isEmpty()) {
        WarnOnce(unusable);
        return;
    }
    m_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organization,
                                             application);
}

SettingsStore SettingsStore::Application()
{
    return SettingsStore(QLatin1String(kOrganization), QLatin1String(kApplication));
}

SettingsStore SettingsStore::Default(const char* group)
{
    // The names the toolkit's default object takes on this platform.
    QString organization = QCoreApplication::organizationName();
    if (organization.isEmpty())
        organization = QCoreApplication::organizationDomain();
    SettingsStore store(organization, QCoreApplication::applicationName());
    if (store.m_settings && group)
        store.m_settings->beginGroup(Latin1(group));
    return store;
}

SettingsStore::~SettingsStore()
{
    WritePending();
}

void SettingsStore::WritePending()
{
    if (!m_settings || m_pending.isEmpty() || !LockIsFree(m_settings->fileName()))
        return;
    // The lock was only looked at: the toolkit takes it itself to write.
    for (const auto& entry : qAsConst(m_pending))
        m_settings->setValue(entry.first, entry.second);
    m_settings->sync();
}

QVariant SettingsStore::value(const QString& key, const QVariant& def) const
{
    if (!m_settings)
        return def;
    for (auto entry = m_pending.crbegin(); entry != m_pending.crend(); ++entry) {
        if (entry->first == key)
            return entry->second;
    }
    return m_settings->value(key, def);
}

void SettingsStore::setValue(const QString& key, const QVariant& value)
{
    if (m_settings)
        m_pending.append({key, value});
}

unsigned long SettingsStore::readNumber(const char* key, unsigned long def, unsigned long min,
                                        unsigned long max) const
{
    const quint64 number = value(Latin1(key), quint64(def)).toULongLong();
    if (number > max)
        return max;
    if (number < min)
        return min;
    return static_cast<unsigned long>(number);
}

void SettingsStore::writeNumber(const char* key, unsigned long value)
{
    setValue(Latin1(key), quint64(value));
}
