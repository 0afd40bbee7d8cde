#include "imagesavefile.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

bool SaveImageFile(const QImage& image, const QString& path)
{
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    if (image.isNull() || format.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, format);
    // An encoder that fails leaves the temporary file to be discarded.
    return writer.write(image) && file.commit();
}
