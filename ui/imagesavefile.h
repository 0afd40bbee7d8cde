// Writing an image file that the user keeps.
#pragma once

#include <QImage>
#include <QString>

// Writes `image` to `path` in the format that the path's suffix names,
// through a temporary file beside it that takes the name only once every
// byte is written: a full disk or a failing encoder leaves no file under the
// name, and a file that was there stays as it was.
bool SaveImageFile(const QImage& image, const QString& path);
