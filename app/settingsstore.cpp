#include "settingsstore.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>

#include <sys/stat.h>

namespace {

const char kOrganization[] = "Lumvarn";
const char kApplication[] = "LumvarnX";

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

QVariant SettingsStore::value(const QString& key, const QVariant& def) const
{
    return m_settings ? m_settings->value(key, def) : def;
}

void SettingsStore::setValue(const QString& key, const QVariant& value)
{
    if (m_settings)
        m_settings->setValue(key, value);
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
