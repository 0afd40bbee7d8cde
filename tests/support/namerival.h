#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <thread>

// Another program that wants the same file names: the moment `folder`
// appears inside its parent, it claims the first of `names` that is free
// there, exclusively, as a program that shares folders must, and writes its
// own bytes into it.
class NameRival
{
public:
    NameRival(const QString& folder, const QStringList& names, const QByteArray& bytes);
    ~NameRival();
    NameRival(const NameRival&) = delete;
    NameRival& operator=(const NameRival&) = delete;

    bool isValid() const { return m_fd >= 0; }
    // Waits until the rival has written its file and gives the name it
    // took; empty when the folder never came or every name was taken.
    QString claimed();

private:
    void run();

    const QString m_folder;
    const QStringList m_names;
    const QByteArray m_bytes;
    int m_fd = -1;
    int m_stop[2] = {-1, -1};
    QString m_claimed;
    std::thread m_thread;
};
