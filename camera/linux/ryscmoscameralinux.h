// The UVC cameras on this machine's USB buses, kept current by RYHotplug.
#pragma once

#include "ryhotplug.h"
#include "ryscmoscamera.h"

#include <functional>
#include <memory>

class RYSCMOSCAMERALINUX : public RYSCMOSCAMERA
{
    Q_OBJECT

public:
    // Makes the camera object of a listed id; null when it cannot be made.
    using CameraFactory = std::function<RYSCMOS*(QWidget* host, const QString& id)>;

    RYSCMOSCAMERALINUX();
    // Lists through the given watcher and makes cameras with the given factory
    // (fakes in tests and simulated cameras).
    explicit RYSCMOSCAMERALINUX(std::unique_ptr<RYHotplug> watcher, CameraFactory factory = {});
    ~RYSCMOSCAMERALINUX() override;

    QVector<RYSCMOSDeviceName> enumSCMOSDevice() override;
    RYSCMOS* createSCMOSCamera(QWidget* parent, QWidget* host, QString& id) override;

protected slots:
    void OnMacUVCCamHotplug(
        const QVector<QString>& vecID, const QVector<QString>& vecName) override;

private:
    // The camera of the video node that belongs to the USB device of the id.
    static RYSCMOS* CreateV4l2Camera(QWidget* host, const QString& id);

    std::unique_ptr<RYHotplug> watcher;
    CameraFactory factory;
    QVector<RYSCMOSDeviceName> cameras;
};
