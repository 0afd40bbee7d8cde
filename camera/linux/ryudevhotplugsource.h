// Arrivals and removals of USB devices from a udev monitor, read on the
// event loop of the thread that creates the source.
//
// The udev daemon's feed is used where the daemon runs; without it (in
// containers) that feed stays silent, so the kernel's own uevents are read
// instead. A kernel report comes before udev has set the device up, so it is
// passed on a moment later.
#pragma once

#include "ryhotplugsource.h"
#include "ryudev.h"

#include <QByteArray>

class QSocketNotifier;

class RYUdevHotplugSource : public RYHotplugSource
{
    Q_OBJECT

public:
    enum class Feed { Udev, Kernel };

    static constexpr int kKernelSettleMs = 300;

    // Subsystem and device type select what is reported: USB devices, not
    // their interfaces.
    explicit RYUdevHotplugSource(QObject* parent = nullptr, const QByteArray& subsystem = "usb",
        const QByteArray& devtype = "usb_device");
    ~RYUdevHotplugSource() override;

    // False when no monitor could be set up; the source then never reports.
    bool isListening() const;
    Feed feed() const;

private:
    void OnReadable();

    RYUdev context;
    RYUdevMonitor monitor;
    Feed source = Feed::Kernel;
    QSocketNotifier* notifier = nullptr;
};
