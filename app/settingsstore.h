// The native per-user settings store, guarded against files it cannot read.
#pragma once

#include <QSettings>
#include <QString>
#include <QPair>
#include <QVariant>
#include <QVector>

#include <memory>

// One settings object of the store, opened only when every file the toolkit
// reads for it is a regular file or absent: the toolkit opens them with a
// blocking read, so a FIFO in their place would hold the program before its
// window appears, and a device would give endless input. Otherwise it reads
// as empty, drops every write and says so on standard error once per file.
// Its writes reach the file once, when it is destroyed, and only when the
// file's lock comes free within a short wait. The toolkit itself would wait
// until a lock naming a running program is half a minute old; a lock held
// that long drops the writes instead, and standard error is told once.
class SettingsStore
{
public:
    ~SettingsStore();
    SettingsStore(SettingsStore&&) = default;
    SettingsStore& operator=(SettingsStore&&) = default;

    // The application settings' own object, at the top level.
    static SettingsStore Application();
    // The object named by the application-wide names that `main` sets,
    // inside `group` (Latin-1; a null pointer is the top level).
    static SettingsStore Default(const char* group);

    QVariant value(const QString& key, const QVariant& def = QVariant()) const;
    void setValue(const QString& key, const QVariant& value);

    // Numbers as unsigned 64-bit integers; reading clamps without sign, and
    // a stored text that is no number reads as 0.
    unsigned long readNumber(const char* key, unsigned long def, unsigned long min, unsigned long max) const;
    void writeNumber(const char* key, unsigned long value);

private:
    SettingsStore(const QString& organization, const QString& application);
    void WritePending();

    std::unique_ptr<QSettings> m_settings;
    // Keys below the group, in the order set; kept apart so that a held
    // lock costs nothing but these.
    QVector<QPair<QString, QVariant>> m_pending;
};
