// Writing an image file that the user keeps.
#pragma once

#include "filewrite.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// The picture encoded in the format that a file suffix ("png", "tif", any
// case) names, whole in memory, so that no encoder ever meets a failing
// file; empty when it cannot be encoded.
QByteArray EncodeImage(const QImage& image, const QString& suffix);

// Encodes the picture and writes it whole under `path` (WriteWholeFile): a
// full disk or a failing encoder leaves no file under the name, and a file
// that was there stays as it was.
FileWrite SaveImageFile(const QImage& image, const QString& path, bool replace);
