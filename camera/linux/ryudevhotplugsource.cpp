/*
 * Watches a udev monitor for USB devices being added or removed. The constructor picks a feed
 * once: the udev daemon's feed when its control socket exists, otherwise the kernel's raw uevents.
 * It then filters the monitor to one subsystem and device type and hooks a socket notifier to
 * OnReadable. OnReadable passes on only "add" and "remove" events: at once for the udev feed, or
 * after kKernelSettleMs for the kernel feed. If any setup step fails, the notifier is never
 * created, so isListening stays false and nothing is reported.
 */
#include "ryudevhotplugsource.h"

#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>

namespace {

// The daemon counts as running whenever its control socket path exists.
bool udevDaemonRuns()
{
    return QFileInfo::exists(QStringLiteral("/run/udev/control"));
}

} // namespace

RYUdevHotplugSource::RYUdevHotplugSource(
    QObject* parent, const QByteArray& subsystem, const QByteArray& devtype)
    : RYHotplugSource(parent)
    , context(udev_new())
{
    if (!context) {
        std::fprintf(stderr, "%s\n", "udev_new failed: USB devices are not watched.");
        return;
    }
    source = udevDaemonRuns() ? Feed::Udev : Feed::Kernel;
    monitor.reset(
        udev_monitor_new_from_netlink(context.get(), source == Feed::Udev ? "udev" : "kernel"));
    if (!monitor
        || udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), subsystem.constData(),
               devtype.isEmpty() ? nullptr : devtype.constData())
            < 0
        || udev_monitor_enable_receiving(monitor.get()) < 0) {
        std::fprintf(
            stderr, "%s\n", "Cannot set up the udev monitor: USB devices are not watched.");
        // Releasing the half-set-up monitor keeps the notifier null, so the source stays silent
        // instead of reading from a broken socket.
        monitor.reset();
        return;
    }
    notifier = new QSocketNotifier(udev_monitor_get_fd(monitor.get()), QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &RYUdevHotplugSource::OnReadable);
}

RYUdevHotplugSource::~RYUdevHotplugSource()
{
    // The notifier must stop watching before the monitor closes its socket.
    delete notifier;
}

bool RYUdevHotplugSource::isListening() const
{
    return notifier != nullptr;
}

RYUdevHotplugSource::Feed RYUdevHotplugSource::feed() const
{
    return source;
}

void RYUdevHotplugSource::OnReadable()
{
    // Each readable signal takes one device. A failed receive returns null and is dropped.
    RYUdevDevice device(udev_monitor_receive_device(monitor.get()));
    if (!device)
        return;
    const char* action = udev_device_get_action(device.get());
    // qstrcmp accepts a null action. "change", "bind" and the like are ignored.
    if (qstrcmp(action, "add") != 0 && qstrcmp(action, "remove") != 0)
        return;
    if (source == Feed::Udev)
        emit deviceArrivedOrLeft();
    else
        QTimer::singleShot(kKernelSettleMs, this, &RYUdevHotplugSource::deviceArrivedOrLeft);
}
