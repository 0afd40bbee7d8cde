/*
 * Samples this process's resource use from /proc/self: open descriptors by counting the entries of
 * its fd folder, then resident memory and thread count from the VmRSS and Threads lines of its
 * status file.
 */
#include "processfigures.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>

ProcessFigures ProcessFigures::now()
{
    ProcessFigures f;
    f.descriptors = int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
    QFile status(QStringLiteral("/proc/self/status"));
    // Without a readable status file the descriptor count is still returned and the other two
    // figures stay -1.
    if (!status.open(QIODevice::ReadOnly))
        return f;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        // simplified() collapses tabs and runs of spaces, so "VmRSS:\t  2048 kB" splits into
        // "VmRSS:", "2048", "kB", and the second word is the figure in KiB.
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.value(0) == "VmRSS:")
            f.residentKiB = words.value(1).toLongLong();
        else if (words.value(0) == "Threads:")
            f.threads = words.value(1).toInt();
    }
    return f;
}
