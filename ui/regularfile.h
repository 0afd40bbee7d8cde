// Opening outside files (language files, image files) for reading.
#pragma once

#include <QFile>
#include <QString>

// Opens `path` read-only when it names a regular file, links followed. A
// FIFO or a device is refused before it is opened, and a file swapped for one
// in between is opened without blocking and refused as well, so neither an
// open that waits for a writer nor endless input can hang the caller.
bool OpenRegularFile(QFile& file, const QString& path);
