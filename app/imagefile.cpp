/*
 * Reads a user's image file, refusing it when its size exceeds the pixel limit, either from the
 * header before decoding or after decoding.
 */
#include "imagefile.h"

#include "regularfile.h"

#include <QFile>
#include <QImageReader>

namespace {

bool TooLarge(const QSize& size, qint64 maxPixels)
{
    return qint64(size.width()) * qint64(size.height()) > maxPixels;
}

}  // namespace

ImageFile ReadImageFile(const QString& path, qint64 maxPixels)
{
    ImageFile result;
    QFile file;
    // A file that cannot be opened is reported with the default Unreadable status.
    if (!OpenRegularFile(file, path))
        return result;
    QImageReader reader(&file);
    const QSize size = reader.size();
    // When the format gives no size before decoding, size is invalid and the check falls through
    // to the decoded image.
    if (size.isValid() && TooLarge(size, maxPixels)) {
        result.status = ImageFile::TooLarge;
        result.size = size;
        return result;
    }
    QImage image = reader.read();
    if (image.isNull())
        return result;
    // A format that tells no size before decoding is held to the same limit.
    if (TooLarge(image.size(), maxPixels)) {
        result.status = ImageFile::TooLarge;
        result.size = image.size();
        return result;
    }
    result.status = ImageFile::Read;
    result.image = std::move(image);
    return result;
}
