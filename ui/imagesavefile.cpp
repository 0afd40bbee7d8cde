/*
 * Encodes a picture in memory in the format its file suffix names, then hands the bytes to
 * WriteWholeFile, so the disk is touched only after encoding succeeded.
 */
#include "imagesavefile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

QByteArray EncodeImage(const QImage& image, const QString& suffix)
{
    const QByteArray format = suffix.toLower().toLatin1();
    // A null image or a path without a suffix gives empty bytes, which SaveImageFile treats as
    // failure.
    if (image.isNull() || format.isEmpty())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return QByteArray();
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        return QByteArray();
    return bytes;
}

FileWrite SaveImageFile(const QImage& image, const QString& path, bool replace)
{
    const QByteArray bytes = EncodeImage(image, QFileInfo(path).suffix());
    if (bytes.isEmpty())
        return FileWrite::Failed;
    return WriteWholeFile(bytes, path, replace);
}
