// One entry of the camera list and the kinds of camera it can name.
#pragma once

#include <QMetaType>
#include <QString>

enum ZIZOZUD_TYPE {
    CAMTYPE_USB = 0,
    CAMTYPE_KESTNAM = 1,
    CAMTYPE_UVC = 2,
    // The single line shown when no camera is attached; it cannot be opened.
    CAMTYPE_NODEVICE = 3,
};

struct RYCamList
{
    int type = CAMTYPE_NODEVICE;
    QString name;
    // Position of the camera in the enumeration of its kind.
    int index = 0;
};

Q_DECLARE_METATYPE(RYCamList)
