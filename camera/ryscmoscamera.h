// The interface through which the main window lists the attached UVC cameras
// and creates the camera object of the one it opens.
#pragma once

#include <QObject>
#include <QString>
#include <QVector>

class QWidget;
class RYSCMOS;

struct RYSCMOSDeviceName {
    // "0x" + location + vendor + product in lower-case hexadecimal (RYUvcId).
    QString id;
    QString name;
};

class RYSCMOSCAMERA : public QObject
{
    Q_OBJECT

public:
    ~RYSCMOSCAMERA() override = default;

    virtual QVector<RYSCMOSDeviceName> enumSCMOSDevice() = 0;
    // The caller owns the object.
    virtual RYSCMOS* createSCMOSCamera(QWidget* parent, QWidget* host, QString& id) = 0;

signals:
    void UVCCamPlug();

protected slots:
    // Entry i of both lists describes one camera.
    virtual void OnMacUVCCamHotplug(const QVector<QString>& vecID, const QVector<QString>& vecName)
    {
        Q_UNUSED(vecID)
        Q_UNUSED(vecName)
    }
};
