/*
 * Gives the stored value as the folder when it is absolute text, otherwise the user's standard
 * folder.
 */
#include "storedfolder.h"

#include <QDir>

QString FolderOrDefault(const QVariant& stored, QStandardPaths::StandardLocation fallback)
{
    if (stored.userType() == QMetaType::QString) {
        const QString folder = stored.toString();
        if (QDir::isAbsolutePath(folder))
            return folder;
    }
    return QStandardPaths::writableLocation(fallback);
}
