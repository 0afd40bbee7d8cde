/*
 * Keeps the list of cameras that the hot-plug watcher reports, and makes camera objects for listed
 * ids. Each devicePlug from the watcher replaces the list and emits UVCCamPlug. The default
 * constructor gives the factory the capture-node lookup and the watcher's attachment age. The
 * factory looks the node up again while the camera is young, then turns the node into an opened
 * camera, an unopened one on a permission error, or null.
 */
#include "ryscmoscameralinux.h"

#include "rycapturesource.h"
#include "ryscmoslinux.h"
#include "rysyslog.h"
#include "ryv4l2controltransport.h"
#include "uvccameracontrol.h"

#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <QTimer>

#include <cerrno>
#include <cstring>

namespace {

// With kNodeSettleMs at 2000, a camera that has just arrived is looked up about twenty times at
// most.
constexpr int kNodeLookMs = 100;

bool usable(const RYVideoNode& node)
{
    return !node.path.isEmpty() && node.error == 0;
}

// The window paints and its timers run meanwhile; the user's input waits, so
// that nothing can change the opening under way.
void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

RYVideoNode findNode(const QString& id, const RYSCMOSCAMERALINUX::NodeLookup& lookup,
    const RYSCMOSCAMERALINUX::AttachedFor& attachedForMs)
{
    RYVideoNode node = lookup(id);
    // Looks again only while the node is unusable and the camera is listed (age 0 or more) but
    // younger than kNodeSettleMs. Example: a camera attached 300 ms ago is retried every 100 ms
    // until about 2000 ms; one attached long ago, or unlisted (-1), gets the single lookup.
    for (qint64 age = attachedForMs(id); !usable(node) && age >= 0 && age < RYSCMOSCAMERALINUX::kNodeSettleMs;
         age = attachedForMs(id)) {
        pause(kNodeLookMs);
        node = lookup(id);
    }
    return node;
}

RYSCMOS* cameraOfNode(QWidget* host, const QString& id, const RYVideoNode& node)
{
    if (node.path.isEmpty()) {
        rySysLog(LOG_WARNING, QStringLiteral("no video node for camera %1").arg(id));
        return nullptr;
    }
    if (node.error != 0) {
        rySysLog(LOG_WARNING, QStringLiteral("cannot open %1 of camera %2: %3")
                                  .arg(node.path, id, QString::fromLocal8Bit(std::strerror(node.error))));
        // Any other error, a camera that is gone among them, gives no camera object.
        if (node.error != EACCES && node.error != EPERM)
            return nullptr;
        // Rights the user can have granted, unlike a camera that is gone.
        auto* camera = new RYSCMOSLINUX(host, id, nullptr, nullptr);
        camera->deniedNode = node.path;
        return camera;
    }
    std::unique_ptr<RYV4l2ControlTransport> transport = RYV4l2ControlTransport::open(node.path);
    if (!transport) {
        rySysLog(LOG_WARNING, QStringLiteral("cannot open the controls of %1").arg(node.path));
        return nullptr;
    }
    return new RYSCMOSLINUX(host, id, std::make_unique<RYV4l2CaptureSource>(node.path),
        std::make_unique<UVCCameraControl>(std::move(transport)));
}

} // namespace

RYSCMOSCAMERALINUX::RYSCMOSCAMERALINUX()
    : RYSCMOSCAMERALINUX(std::make_unique<RYHotplug>(nullptr))
{
    // The raw pointer stays valid because this object owns the watcher and keeps the factory
    // beside it.
    RYHotplug* listed = watcher.get();
    factory = V4l2Factory(&RYV4l2CaptureSource::nodeForCamera,
        [listed](const QString& id) { return listed->attachedForMs(id); });
}

RYSCMOSCAMERALINUX::RYSCMOSCAMERALINUX(std::unique_ptr<RYHotplug> watcher, CameraFactory factory)
    : watcher(std::move(watcher)), factory(std::move(factory))
{
    // Connected before the first enumeration, which emits devicePlug directly on this thread, so
    // the first list is not lost.
    connect(
        this->watcher.get(), &RYHotplug::devicePlug, this, &RYSCMOSCAMERALINUX::OnMacUVCCamHotplug);
    this->watcher->start();
    this->watcher->enumerateCam();
}

RYSCMOSCAMERALINUX::~RYSCMOSCAMERALINUX() = default;

QVector<RYSCMOSDeviceName> RYSCMOSCAMERALINUX::enumSCMOSDevice()
{
    return cameras;
}

RYSCMOS* RYSCMOSCAMERALINUX::createSCMOSCamera(QWidget* parent, QWidget* host, QString& id)
{
    Q_UNUSED(parent)
    return factory ? factory(host, id) : nullptr;
}

RYSCMOSCAMERALINUX::CameraFactory RYSCMOSCAMERALINUX::V4l2Factory(NodeLookup lookup, AttachedFor attachedForMs)
{
    return [lookup, attachedForMs](QWidget* host, const QString& id) -> RYSCMOS* {
        // The pauses run an event loop, during which the host can be destroyed; the guard tells
        // whether that happened.
        const QPointer<QWidget> stays(host);
        const RYVideoNode node = findNode(id, lookup, attachedForMs);
        // The window may have been closed while the node was looked for.
        if (host && !stays)
            return nullptr;
        return cameraOfNode(host, id, node);
    };
}

void RYSCMOSCAMERALINUX::OnMacUVCCamHotplug(
    const QVector<QString>& vecID, const QVector<QString>& vecName)
{
    cameras.clear();
    // value(i) gives an empty name when the name list is shorter than the id list.
    for (int i = 0; i < vecID.size(); ++i)
        cameras.append({vecID[i], vecName.value(i)});
    emit UVCCamPlug();
}
