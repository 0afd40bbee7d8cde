// The interface through which the main window drives one open UVC camera.
#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QSize>
#include <QString>

// The values are written to the special device's registers unchanged.
enum kWBMode { kWBManual = 0, kWBGlobal = 1, kWBRoi = 2 };
enum kPower { kPower50Hz = 0, kPower60Hz = 1, kPowerDC = 2 };
enum kColorMode { kColorModeColor = 0, kColorModeGray = 1, kColorModeNegative = 2 };
enum kFlipMode { kFlipHorizontal = 0, kFlipVertical = 1 };

// Every get-default operation writes minimum, maximum and default, in this
// order, through its three arguments.
class RYSCMOS : public QObject
{
    Q_OBJECT

public:
    ~RYSCMOS() override = default;

    virtual bool startSCMOSCamera() = 0;
    virtual void stopSCMOSCamera() = 0;
    // Whether the live stream runs. A camera that stopped by itself (its
    // stream broke, or it could not start again) tells streamFailed() or
    // cameraLost() as well.
    virtual bool isRunning() = 0;
    virtual bool isCap() = 0;
    virtual void stopCap() = 0;
    virtual QList<QSize> getSupportResolution() = 0;
    virtual QImage grabImage(QString) = 0;
    virtual bool captureVideo(QString path) = 0;
    // False when the camera cannot take the size; it then runs at its
    // previous size again where it can, and tells streamFailed() or
    // cameraLost() where it cannot.
    virtual bool setPreviewResolution(int index) = 0;
    virtual bool isAutoExposureSupport() = 0;
    virtual void setAutoExposure(bool on) = 0;
    virtual bool isBacklightCompensationSupport() = 0;
    virtual void setBacklightCompensation() = 0;
    virtual void getDefaultTarget(long* min, long* max, long* def) = 0;
    virtual void setTarget(long value) = 0;
    virtual void getDefaultExposureTime(long* min, long* max, long* def) = 0;
    virtual void setExposureTime(long value) = 0;
    virtual void getDefaultGain(long* min, long* max, long* def) = 0;
    virtual void setGain(long value) = 0;
    virtual bool isGainSupported() { return true; }
    virtual void setWBMode(kWBMode mode) = 0;
    virtual void getDefaultWBRed(long* min, long* max, long* def) = 0;
    virtual void setWBRed(long value) = 0;
    virtual void getDefaultWBBlue(long* min, long* max, long* def) = 0;
    virtual void setWBBlue(long value) = 0;
    virtual bool isAutoWhiteBalanceSupport() = 0;
    virtual void setAutoWhiteBalance(bool on) = 0;
    virtual void getDefaultColorTempture(long* min, long* max, long* def) = 0;
    virtual void setColorTempture(long value) = 0;
    virtual bool isTemptureSupported() { return true; }
    virtual void setROI(QRectF rect) = 0;
    virtual void getDefaultHue(long* min, long* max, long* def) = 0;
    virtual void setHue(long value) = 0;
    virtual void getDefaultSaturation(long* min, long* max, long* def) = 0;
    virtual void setSaturation(long value) = 0;
    virtual void getDefaultBrightness(long* min, long* max, long* def) = 0;
    virtual void setBrightness(long value) = 0;
    virtual void getDefaultContrast(long* min, long* max, long* def) = 0;
    virtual void setContrast(long value) = 0;
    virtual void getDefaultGamma(long* min, long* max, long* def) = 0;
    virtual void setGamma(long value) = 0;
    virtual void setPowerFrequency(kPower frequency) = 0;
    virtual void setColorMode(kColorMode mode) = 0;
    virtual void setFlipMode(kFlipMode mode, int on) = 0;
    virtual void getDefaultSharpness(long* min, long* max, long* def) = 0;
    virtual void setSharpness(long value) = 0;
    virtual void getDefaultDenoise(long* min, long* max, long* def) = 0;
    virtual void setDenoise(long value) = 0;
    virtual void resizeWindow() = 0;
    // The camera's nominal rate at its size.
    virtual double getFramerate() = 0;
    // The frames the camera has delivered since it started or was last asked
    // for a size, also one it could not take.
    virtual quint64 framesReceived() = 0;

    // Set by the implementation when its capture session could be created.
    bool opened = false;
    // The camera's video node, when it exists but this user may not read
    // and write it; empty otherwise.
    QString deniedNode;
    // Not opened because another program holds the camera.
    bool busy = false;

signals:
    // The answer to one grabImage(): the still, or an empty image when it
    // could not be taken. Every request gets one answer, in order, except
    // those still pending when the camera is stopped, which are dropped.
    // Mostly emitted from the capture thread, so receivers connect with the
    // automatic or queued type.
    void grabImageState(QImage image);
    // Every recording that captureVideo() started gets one of these two
    // answers: finished once its file is whole after stopCap(), failed when
    // its file could not be written or finished (the live picture goes on).
    // Emitted on the GUI thread, also from inside stopSCMOSCamera(), so
    // receivers connect with the queued type.
    void recordingFinished(const QString& path);
    void recordingFailed(const QString& path);
    // The camera has left the machine (pulled out); emitted once, on the
    // GUI thread, also from inside a call of this object.
    void cameraLost();
    // The live stream ended with an error while the camera is still there;
    // the camera no longer runs. Emitted like cameraLost(), in its place.
    void streamFailed();
};
