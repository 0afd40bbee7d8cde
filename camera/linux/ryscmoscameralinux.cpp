#include "ryscmoscameralinux.h"

RYSCMOSCAMERALINUX::RYSCMOSCAMERALINUX()
    : RYSCMOSCAMERALINUX(std::make_unique<RYHotplug>(nullptr))
{
}

RYSCMOSCAMERALINUX::RYSCMOSCAMERALINUX(std::unique_ptr<RYHotplug> watcher)
    : watcher(std::move(watcher))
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
    Q_UNUSED(host)
    Q_UNUSED(id)
    return nullptr;
}

void RYSCMOSCAMERALINUX::OnMacUVCCamHotplug(
    const QVector<QString>& vecID, const QVector<QString>& vecName)
{
    cameras.clear();
    for (int i = 0; i < vecID.size(); ++i)
        cameras.append({vecID[i], vecName.value(i)});
    emit UVCCamPlug();
}
