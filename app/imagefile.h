// Reading an image file that the user opens.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Pictures above this many pixels are refused. Every camera frame and large
// stitched images stay below it, while a small file that unpacks into
// billions of pixels cannot exhaust memory.
constexpr qint64 kMaxImagePixels = 256000000;

struct ImageFile {
    enum Status { Read, Unreadable, TooLarge };

    Status status = Unreadable;
    QImage image;  // the picture when read
    QSize size;    // the picture's size when too large
};

// Reads the size from the file's header first and decodes only a picture
// within the limit; a FIFO or a device is not opened at all.
ImageFile ReadImageFile(const QString& path, qint64 maxPixels = kMaxImagePixels);
