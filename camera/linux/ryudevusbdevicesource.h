// The USB devices in sysfs, walked with libudev (no udev daemon needed).
#pragma once

#include "ryusbdevicesource.h"

class RYUdevUsbDeviceSource : public RYUsbDeviceSource
{
public:
    QVector<RYUsbDevice> usbDevices() override;
};
