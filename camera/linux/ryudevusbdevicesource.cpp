/*
 * Lists the attached USB devices by walking sysfs with libudev. Each call creates a new udev
 * context, enumerates the "usb" subsystem and keeps only entries whose device type is
 * "usb_device". describe turns each kept entry into an RYUsbDevice from its sysfs attributes. If
 * the context or the walk fails, the result is an empty list and a line on stderr.
 */
#include "ryudevusbdevicesource.h"

#include "ryudev.h"

#include <cstdio>

namespace {

QString attribute(udev_device* device, const char* name)
{
    const char* value = udev_device_get_sysattr_value(device, name);
    // A missing attribute gives a null string. trimmed strips the newline that sysfs values end
    // with.
    return value ? QString::fromUtf8(value).trimmed() : QString();
}

// Reads a hex id such as "046d" (0x46d). Fails on a missing or unparsable attribute or on a value
// above 0xffff, yet *value is written either way.
bool hexAttribute(udev_device* device, const char* name, unsigned* value)
{
    bool ok = false;
    *value = attribute(device, name).toUInt(&ok, 16);
    return ok && *value <= 0xffff;
}

RYUsbDevice describe(udev_device* device)
{
    RYUsbDevice usb;
    usb.sysName = QString::fromUtf8(udev_device_get_sysname(device));
    // The && short-circuits, so a bad vendor id leaves product at 0 without reading it.
    usb.idsRead = hexAttribute(device, "idVendor", &usb.vendor)
        && hexAttribute(device, "idProduct", &usb.product);
    usb.name = attribute(device, "product");
    // Without a product text the list shows the kernel's name of the device.
    if (usb.name.isEmpty())
        usb.name = usb.sysName;
    // A missing or non-numeric busnum gives bus 0.
    usb.bus = attribute(device, "busnum").toInt();
    usb.portPath = attribute(device, "devpath");
    return usb;
}

} // namespace

QVector<RYUsbDevice> RYUdevUsbDeviceSource::usbDevices()
{
    QVector<RYUsbDevice> devices;
    RYUdev context(udev_new());
    if (!context) {
        std::fprintf(stderr, "%s\n", "udev_new failed.");
        return devices;
    }
    RYUdevEnumerate walk(udev_enumerate_new(context.get()));
    if (!walk || udev_enumerate_add_match_subsystem(walk.get(), "usb") < 0
        || udev_enumerate_scan_devices(walk.get()) < 0) {
        std::fprintf(stderr, "%s\n", "Cannot walk the USB devices.");
        return devices;
    }
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(walk.get()))
    {
        RYUdevDevice device(
            udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        // The subsystem also holds every device's interfaces.
        if (device && qstrcmp(udev_device_get_devtype(device.get()), "usb_device") == 0)
            devices.append(describe(device.get()));
    }
    return devices;
}
