#include "ryscmoscameralinux.h"

#include "rycapturesource.h"
#include "ryscmoslinux.h"
#include "rysyslog.h"
#include "ryv4l2controltransport.h"
#include "uvccameracontrol.h"

RYSCMOSCAMERALINUX::RYSCMOSCAMERALINUX()
    : RYSCMOSCAMERALINUX(std::make_unique<RYHotplug>(nullptr), &RYSCMOSCAMERALINUX::CreateV4l2Camera)
{
}

RYSCMOSCAMERALINUX::RYSCMOSCAMERALINUX(std::unique_ptr<RYHotplug> watcher, CameraFactory factory)
    : watcher(std::move(watcher)), factory(std::move(factory))
{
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

RYSCMOS* RYSCMOSCAMERALINUX::CreateV4l2Camera(QWidget* host, const QString& id)
{
    const QString node = RYV4l2CaptureSource::nodeForCamera(id);
    if (node.isEmpty()) {
        rySysLog(LOG_WARNING, QStringLiteral("no video node for camera %1").arg(id));
        return nullptr;
    }
    std::unique_ptr<RYV4l2ControlTransport> transport = RYV4l2ControlTransport::open(node);
    if (!transport) {
        rySysLog(LOG_WARNING, QStringLiteral("cannot open the controls of %1").arg(node));
        return nullptr;
    }
    return new RYSCMOSLINUX(host, id, std::make_unique<RYV4l2CaptureSource>(node),
        std::make_unique<UVCCameraControl>(std::move(transport)));
}

void RYSCMOSCAMERALINUX::OnMacUVCCamHotplug(
    const QVector<QString>& vecID, const QVector<QString>& vecName)
{
    cameras.clear();
    for (int i = 0; i < vecID.size(); ++i)
        cameras.append({vecID[i], vecName.value(i)});
    emit UVCCamPlug();
}
