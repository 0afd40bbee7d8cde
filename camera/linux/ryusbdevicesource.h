// Where the hot-plug watcher learns which USB devices are attached.
#pragma once

#include <QString>
#include <QVector>

struct RYUsbDevice {
    // The kernel's name of the device ("1-4.2"), for messages.
    QString sysName;
    // False when the vendor and product ids could not be read.
    bool idsRead = false;
    unsigned vendor = 0;
    unsigned product = 0;
    // The product text the device reports.
    QString name;
    int bus = 0;
    // The port chain below the root hub ("4.2"); "0" for a root hub.
    QString portPath;
};

class RYUsbDeviceSource
{
public:
    virtual ~RYUsbDeviceSource() = default;
    // Every attached USB device (not its interfaces), in the system's order.
    virtual QVector<RYUsbDevice> usbDevices() = 0;
};

// A fixed table, for tests and simulated cameras.
class RYFakeUsbDeviceSource : public RYUsbDeviceSource
{
public:
    QVector<RYUsbDevice> devices;
    QVector<RYUsbDevice> usbDevices() override { return devices; }
};
