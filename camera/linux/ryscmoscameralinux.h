// The UVC cameras on this machine's USB buses, kept current by RYHotplug.
#pragma once

#include "ryhotplug.h"
#include "ryscmoscamera.h"

#include <memory>

class RYSCMOSCAMERALINUX : public RYSCMOSCAMERA
{
    Q_OBJECT

public:
    RYSCMOSCAMERALINUX();
    // Lists through the given watcher (fakes in tests and simulated cameras).
    explicit RYSCMOSCAMERALINUX(std::unique_ptr<RYHotplug> watcher);
    ~RYSCMOSCAMERALINUX() override;

    QVector<RYSCMOSDeviceName> enumSCMOSDevice() override;
    // No camera object exists on this platform yet: answers null.
    RYSCMOS* createSCMOSCamera(QWidget* parent, QWidget* host, QString& id) override;

protected slots:
    void OnMacUVCCamHotplug(
        const QVector<QString>& vecID, const QVector<QString>& vecName) override;

private:
    std::unique_ptr<RYHotplug> watcher;
    QVector<RYSCMOSDeviceName> cameras;
};
