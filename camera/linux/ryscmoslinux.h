// The camera object of one open UVC camera on Linux: a GStreamer capture
// session for the picture, the camera's controls for its image parameters.
// The special device takes every setting as a register write tunnelled
// through two control writes (gamma selects the register, hue carries the value).
#pragma once

#include "ryscmos.h"
#include "ryuvcid.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class RYCaptureSource;
class RYSCMOSGST;
class UVCParameterControl;

class RYSCMOSLINUX : public RYSCMOS
{
    Q_OBJECT

public:
    // opened is set when the session runs; a null control leaves every
    // parameter of the camera untouched.
    RYSCMOSLINUX(QWidget* host, QString id, std::unique_ptr<RYCaptureSource> source,
        std::unique_ptr<UVCParameterControl> control);
    ~RYSCMOSLINUX() override;

    bool startSCMOSCamera() override;
    void stopSCMOSCamera() override;
    bool isRunning() override;
    bool isCap() override;
    void stopCap() override;
    QList<QSize> getSupportResolution() override;
    QImage grabImage(QString) override;
    bool captureVideo(QString path) override;
    bool setPreviewResolution(int index) override;
    bool isAutoExposureSupport() override;
    void setAutoExposure(bool on) override;
    bool isBacklightCompensationSupport() override;
    void setBacklightCompensation() override;
    void getDefaultTarget(long* min, long* max, long* def) override;
    void setTarget(long value) override;
    void getDefaultExposureTime(long* min, long* max, long* def) override;
    void setExposureTime(long value) override;
    void getDefaultGain(long* min, long* max, long* def) override;
    void setGain(long value) override;
    void setWBMode(kWBMode mode) override;
    void getDefaultWBRed(long* min, long* max, long* def) override;
    void setWBRed(long value) override;
    void getDefaultWBBlue(long* min, long* max, long* def) override;
    void setWBBlue(long value) override;
    bool isAutoWhiteBalanceSupport() override;
    void setAutoWhiteBalance(bool on) override;
    void getDefaultColorTempture(long* min, long* max, long* def) override;
    void setColorTempture(long value) override;
    void setROI(QRectF rect) override;
    void getDefaultHue(long* min, long* max, long* def) override;
    void setHue(long value) override;
    void getDefaultSaturation(long* min, long* max, long* def) override;
    void setSaturation(long value) override;
    void getDefaultBrightness(long* min, long* max, long* def) override;
    void setBrightness(long value) override;
    void getDefaultContrast(long* min, long* max, long* def) override;
    void setContrast(long value) override;
    void getDefaultGamma(long* min, long* max, long* def) override;
    void setGamma(long value) override;
    void setPowerFrequency(kPower frequency) override;
    void setColorMode(kColorMode mode) override;
    void setFlipMode(kFlipMode mode, int on) override;
    void getDefaultSharpness(long* min, long* max, long* def) override;
    void setSharpness(long value) override;
    void getDefaultDenoise(long* min, long* max, long* def) override;
    void setDenoise(long value) override;
    void resizeWindow() override;
    double getFramerate() override;
    quint64 framesReceived() override;

    // False without a session, or when the register could not be selected
    // (the value then stays unsent, since it would land in another register).
    bool ZarnicParaSet(long reg, long value);
    bool ZarnicParaGet(long reg, long* value);

private:
    using RangeQuery = void (UVCParameterControl::*)(long*, long*, long*);
    using Setter = bool (UVCParameterControl::*)(long);

    // Mostly on the streaming thread; the file is empty when the still failed.
    void snapStillImage(const QString& file);
    // The answers of the recordings that have ended.
    void answerRecordings();
    // Once the stream has broken: lost when the camera has gone (looking
    // again for a moment, since its node goes a little after), else failed.
    void tellStreamFailure(int looks);
    UVCParameterControl* control() const;
    void uvcRange(RangeQuery query, long* min, long* max, long* def) const;
    void uvcSet(Setter setter, long value) const;
    // The device's range with the model's default, where the model has one.
    void modelRange(RangeQuery query, long RYUvcId::ModelDefaults::*standard, long* min, long* max,
        long* def) const;
    void registerOrUvc(long reg, Setter setter, long value);

    QPointer<QWidget> host;
    QString id;
    bool special;
    const RYUvcId::ModelDefaults* model;
    std::unique_ptr<RYSCMOSGST> session;
    bool lostOrFailed = false;
};
