/*
 * Lists the attached USB cameras whose product id is in the supported table, and reports their ids
 * and names through devicePlug whenever the event source signals that a device came or went. Each
 * id combines the bus location with vendor and product through RYUvcId; a device whose location
 * cannot be named is left out with a message on stderr. It also remembers since when each listed
 * id has been listed, which attachedForMs reads back.
 */
#include "ryhotplug.h"

#include "ryudevhotplugsource.h"
#include "ryudevusbdevicesource.h"
#include "ryuvcid.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// Only the product id is checked against this table; the vendor id is not.
const unsigned short kSupportedProducts[]
    = {0x0100, 0x0102, 0x0510, 0x0547, 0x0568, 0x2000, 0x3140, 0x3370, 0x3420, 0x3450, 0x3610,
        0x3822, 0x6366, 0x6689, 0x8370, 0x8371, 0x8450, 0x8610, 0x8689, 0x9230};

// This product is listed under the brand, whatever it calls itself.
constexpr unsigned short kBrandProduct = 0x0547;

} // namespace

RYHotplug::RYHotplug(QObject* parent)
    : RYHotplug(
        parent, std::make_unique<RYUdevUsbDeviceSource>(), std::make_unique<RYUdevHotplugSource>())
{
}

RYHotplug::RYHotplug(QObject* parent, std::unique_ptr<RYUsbDeviceSource> devices,
    std::unique_ptr<RYHotplugSource> events)
    : QThread(parent)
    , devices(std::move(devices))
    , events(std::move(events))
{
    // Every arrival or departure triggers a full re-enumeration rather than handling the single
    // device.
    connect(
        this->events.get(), &RYHotplugSource::deviceArrivedOrLeft, this, &RYHotplug::enumerateCam);
}

RYHotplug::~RYHotplug()
{
    // The thread is stopped and joined before the device and event sources are destroyed.
    quit();
    wait();
}

bool RYHotplug::isSCamDev(unsigned short product)
{
    return std::find(std::begin(kSupportedProducts), std::end(kSupportedProducts), product)
        != std::end(kSupportedProducts);
}

void RYHotplug::enumerateCam()
{
    QVector<QString> ids;
    QVector<QString> names;
    bool emitted = false;
    for (const RYUsbDevice& device : devices->usbDevices()) {
        if (!device.idsRead) {
            std::fprintf(
                stderr, "Cannot read the ids of USB device %s.\n", qPrintable(device.sysName));
            continue;
        }
        if (isSCamDev(device.product)) {
            const std::optional<quint32> location = RYUvcId::location(device.bus, device.portPath);
            if (location) {
                names.append(device.product == kBrandProduct ? tr("LUMVARN") : device.name);
                ids.append(RYUvcId::make(*location, device.vendor, device.product));
            } else {
                std::fprintf(stderr, "USB device %s sits where no location id can name it.\n",
                    qPrintable(device.sysName));
            }
        }
        emit devicePlug(ids, names);
        emitted = true;
    }
    // When no device had readable ids, nothing was emitted and the attach times stay as they were.
    if (!emitted)
        return;
    // A camera that left and came back counts from its return.
    QHash<QString, QElapsedTimer> listed;
    for (const QString& id : ids) {
        // An id not seen before gets an invalid timer from value() and starts now; an id already
        // listed keeps its earlier start.
        QElapsedTimer since = attachedSince.value(id);
        if (!since.isValid())
            since.start();
        listed.insert(id, since);
    }
    attachedSince = listed;
}

qint64 RYHotplug::attachedForMs(const QString& id) const
{
    const auto found = attachedSince.constFind(id);
    // Returns -1 for an id not currently listed; for example, a camera listed two seconds ago
    // reads about 2000.
    return found == attachedSince.cend() ? -1 : found->elapsed();
}

void RYHotplug::run()
{
}
