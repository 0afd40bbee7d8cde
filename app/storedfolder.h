// Folders for written files as the settings give them.
#pragma once

#include <QStandardPaths>
#include <QString>
#include <QVariant>

// `stored` when it is an absolute folder as text, otherwise the user's
// standard folder `fallback`: an empty, relative or non-text value would send
// files to the file-system root or the working directory.
QString FolderOrDefault(const QVariant& stored, QStandardPaths::StandardLocation fallback);
