// The UVC cameras on this machine's USB buses, kept current by RYHotplug.
#pragma once

#include "rycapturesource.h"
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
    using NodeLookup = std::function<RYVideoNode(const QString& id)>;
    // How long the camera has been attached; -1 when it is not.
    using AttachedFor = std::function<qint64(const QString& id)>;

    // The kernel makes a camera's node, and the system gives it its rights,
    // a little after the USB device appears.
    static constexpr int kNodeSettleMs = 2000;

    RYSCMOSCAMERALINUX();
    // Lists through the given watcher and makes cameras with the given factory
    // (fakes in tests and simulated cameras).
    explicit RYSCMOSCAMERALINUX(std::unique_ptr<RYHotplug> watcher, CameraFactory factory = {});
    ~RYSCMOSCAMERALINUX() override;

    // Makes the camera of the capture node that lookup finds for an id,
    // looking again while the camera has been attached for less than
    // kNodeSettleMs; the window goes on painting meanwhile. A node without
    // read and write rights gives a camera that is not opened and names the
    // node in deniedNode; no node gives none.
    static CameraFactory V4l2Factory(NodeLookup lookup, AttachedFor attachedForMs);

    QVector<RYSCMOSDeviceName> enumSCMOSDevice() override;
    RYSCMOS* createSCMOSCamera(QWidget* parent, QWidget* host, QString& id) override;

protected slots:
    void OnMacUVCCamHotplug(
        const QVector<QString>& vecID, const QVector<QString>& vecName) override;

private:
    std::unique_ptr<RYHotplug> watcher;
    CameraFactory factory;
    QVector<RYSCMOSDeviceName> cameras;
};
