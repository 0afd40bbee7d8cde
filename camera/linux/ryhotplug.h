// Lists the supported UVC cameras whenever a USB device arrives or leaves.
//
// Everything runs on the thread that creates the watcher: the event source
// reports through that thread's event loop. The watcher's own thread has
// nothing to do and ends at once.
#pragma once

#include "ryhotplugsource.h"
#include "ryusbdevicesource.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QThread>
#include <QVector>

#include <memory>

class RYHotplug : public QThread
{
    Q_OBJECT

public:
    // Watches the machine's USB devices.
    explicit RYHotplug(QObject* parent);
    RYHotplug(QObject* parent, std::unique_ptr<RYUsbDeviceSource> devices,
        std::unique_ptr<RYHotplugSource> events);
    // Waits for the thread, so that a running one never outlives its object.
    ~RYHotplug() override;

    static bool isSCamDev(unsigned short product);

    // Walks all USB devices and emits devicePlug after each one whose ids
    // could be read, with the cameras found so far: the last emission holds
    // the whole list.
    void enumerateCam();
    // How long the camera of this id has been listed by the walks; -1 when
    // the last walk did not list it.
    qint64 attachedForMs(const QString& id) const;

signals:
    // Entry i of both lists describes one camera.
    void devicePlug(const QVector<QString>& vecID, const QVector<QString>& vecName);

protected:
    void run() override;

private:
    std::unique_ptr<RYUsbDeviceSource> devices;
    std::unique_ptr<RYHotplugSource> events;
    QHash<QString, QElapsedTimer> attachedSince;
};
