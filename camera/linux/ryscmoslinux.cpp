/*
 * Puts one UVC camera behind the RYSCMOS interface, with a GStreamer session for the picture and
 * the camera's controls for its parameters. The constructor creates the session and wires its
 * streaming-thread callbacks: stills are answered directly, while failures and ended recordings
 * are queued to this object's thread. Ended recordings are answered when the handler fires, after
 * a resolution change, at stop, and by a timer after stopCap. When the stream breaks, the
 * cameraGone() check is repeated for a short while so that a pulled camera and a failed stream can
 * be told apart. Setters go to a register of the special device or to the matching UVC control,
 * and many getters give fixed ranges.
 */
#include "ryscmoslinux.h"

#include "rycapturesource.h"
#include "ryscmosgst.h"
#include "uvcparametercontrol.h"

#include <QTimer>
#include <QWidget>

namespace {

// The node of a pulled camera goes a moment after its stream breaks.
constexpr int kGoneLookMs = 50;
// With 10 looks at 50 ms each, a stream whose camera stays present is reported as failed at the
// eleventh check, about 500 ms after the first.
constexpr int kGoneLooks = 10;

// The special device's registers.
enum Register : long {
    kRegColorMode = 0x01,
    kRegHFlip = 0x03,
    kRegVFlip = 0x04,
    kRegPower = 0x06,
    kRegAutoExposure = 0x07,
    kRegWBMode = 0x08,
    kRegExposure = 0x0C,
    kRegGain = 0x0E,
    kRegSharpness = 0x41,
    kRegSaturation = 0x42,
    kRegContrast = 0x43,
    kRegTarget = 0x44,
    kRegWBRed = 0x45,
    kRegWBBlue = 0x47,
    kRegGamma = 0x48,
    kRegDenoise = 0x49,
    kRegRoiLeft = 0x71,
    kRegRoiRight = 0x72,
    kRegRoiTop = 0x73,
    kRegRoiBottom = 0x74,
};

// Writes all three out-parameters without checking them, so callers must pass valid pointers.
void fixed(long* min, long* max, long* def, long low, long high, long standard)
{
    *min = low;
    *max = high;
    *def = standard;
}

} // namespace

RYSCMOSLINUX::RYSCMOSLINUX(QWidget* host, QString id, std::unique_ptr<RYCaptureSource> source,
    std::unique_ptr<UVCParameterControl> control)
    : host(host)
    , id(std::move(id))
    , special(RYUvcId::isSpecialDevice(this->id))
    , model(RYUvcId::modelDefaults(this->id))
{
    // On a null session the object stays unopened, and every method below answers as if there were
    // no camera: false, empty, zero or nullptr.
    session = RYSCMOSGST::create(host, std::move(source), std::move(control), &busy);
    if (!session)
        return;
    // This runs on the streaming thread, and the still's file is removed once the callback
    // returns, so the image must be loaded inside it.
    session->setStillHandler([this](const QString& file) { snapStillImage(file); });
    // Branches and pipelines are taken down from the GUI thread, never from their own.
    session->setFailedHandler(
        [this] { QMetaObject::invokeMethod(this, [this] { tellStreamFailure(0); }, Qt::QueuedConnection); });
    // The queued call makes takeEndedRecordings() take the branches out from this object's thread,
    // not from the streaming thread that reports the end.
    session->setRecordingHandler(
        [this] { QMetaObject::invokeMethod(this, [this] { answerRecordings(); }, Qt::QueuedConnection); });
    opened = true;
}

RYSCMOSLINUX::~RYSCMOSLINUX()
{
    // The session's threads are joined before the callbacks that capture this can outlive it.
    stopSCMOSCamera();
}

bool RYSCMOSLINUX::startSCMOSCamera()
{
    return session && session->startCamera();
}

void RYSCMOSLINUX::stopSCMOSCamera()
{
    if (!session)
        return;
    session->stopCamera();
    // Reports the recordings that stopCamera() just finished while the session still exists to
    // hand them over.
    answerRecordings();
    // After the reset, queued answerRecordings() and tellStreamFailure() calls return at their
    // null checks.
    session.reset();
}

bool RYSCMOSLINUX::isRunning()
{
    return session && session->isCameraRunning();
}

bool RYSCMOSLINUX::isCap()
{
    return session && session->isCapture();
}

void RYSCMOSLINUX::stopCap()
{
    if (!session || !session->isCapture())
        return;
    session->stopCapture();
    // A file that does not finish in time is answered all the same.
    QTimer::singleShot(RYSCMOSGST::kFinishLimitMs + kGoneLookMs, this, [this] { answerRecordings(); });
}

void RYSCMOSLINUX::answerRecordings()
{
    if (!session)
        return;
    for (const RYSCMOSGST::Recording& recording : session->takeEndedRecordings()) {
        // A recording that could not be finished in time still gets an answer, as recordingFailed
        // with its path.
        if (recording.whole)
            emit recordingFinished(recording.path);
        else
            emit recordingFailed(recording.path);
    }
}

void RYSCMOSLINUX::tellStreamFailure(int looks)
{
    // A stream that runs again (the size that worked, after one that did not) has not failed.
    if (!session || lostOrFailed || session->isCameraRunning())
        return;
    if (session->cameraGone()) {
        lostOrFailed = true;
        emit cameraLost();
    } else if (looks < kGoneLooks) {
        // looks is captured by value, so each retry counts one higher until kGoneLooks is reached.
        QTimer::singleShot(kGoneLookMs, this, [this, looks] { tellStreamFailure(looks + 1); });
    } else {
        lostOrFailed = true;
        emit streamFailed();
    }
}

QList<QSize> RYSCMOSLINUX::getSupportResolution()
{
    return session ? session->getReso() : QList<QSize>();
}

// Always returns a null image, because the picture arrives later through grabImageState. Without a
// session, the empty answer is sent at once.
QImage RYSCMOSLINUX::grabImage(QString)
{
    if (session)
        session->snap();
    else
        snapStillImage(QString());
    return QImage();
}

void RYSCMOSLINUX::snapStillImage(const QString& file)
{
    // Every request is answered: an empty picture stands for a still that failed.
    emit grabImageState(file.isEmpty() ? QImage() : QImage(file));
}

bool RYSCMOSLINUX::captureVideo(QString path)
{
    return session && session->captureVideo(path);
}

bool RYSCMOSLINUX::setPreviewResolution(int index)
{
    if (!session)
        return false;
    // setPreviewRes may fall back to the previous size, so a false result can still leave the
    // camera running.
    const bool taken = session->setPreviewRes(index);
    // A recording running meanwhile was finished first.
    answerRecordings();
    // Starts the gone-or-failed checks from zero when neither the new size nor the fallback runs.
    if (!session->isCameraRunning())
        tellStreamFailure(0);
    return taken;
}

UVCParameterControl* RYSCMOSLINUX::control() const
{
    return session ? session->cameraControl() : nullptr;
}

void RYSCMOSLINUX::uvcRange(RangeQuery query, long* min, long* max, long* def) const
{
    // The query receives the default first and then the range. Without a control, the
    // out-parameters are left untouched.
    if (UVCParameterControl* camera = control())
        (camera->*query)(def, min, max);
}

void RYSCMOSLINUX::uvcSet(Setter setter, long value) const
{
    if (UVCParameterControl* camera = control())
        (camera->*setter)(value);
}

void RYSCMOSLINUX::modelRange(RangeQuery query, long RYUvcId::ModelDefaults::*standard, long* min, long* max,
    long* def) const
{
    // Without a control nothing is written, not even the model's default.
    UVCParameterControl* camera = control();
    if (!camera)
        return;
    (camera->*query)(def, min, max);
    // Only the default is replaced; min and max stay the device's own.
    if (model)
        *def = model->*standard;
}

void RYSCMOSLINUX::registerOrUvc(long reg, Setter setter, long value)
{
    // The return of ZarnicParaSet is dropped, so a failed register write goes unreported to the
    // caller.
    if (special)
        ZarnicParaSet(reg, value);
    else
        uvcSet(setter, value);
}

bool RYSCMOSLINUX::ZarnicParaSet(long reg, long value)
{
    UVCParameterControl* camera = control();
    // The && short-circuits, so the value is sent only when the register was selected.
    return camera && camera->setGamma(reg) && camera->setHue(value);
}

bool RYSCMOSLINUX::ZarnicParaGet(long reg, long* value)
{
    UVCParameterControl* camera = control();
    if (!value || !camera)
        return false;
    // The gain control selects which register the hue control reads back. The hue control's min
    // and max are read and discarded.
    camera->setGain(reg);
    long min = 0;
    long max = 0;
    camera->getHue(value, &min, &max);
    return true;
}

bool RYSCMOSLINUX::isAutoExposureSupport()
{
    // On the special device, asking writes 1 to the auto-exposure register and always answers
    // true.
    if (special) {
        ZarnicParaSet(kRegAutoExposure, 1);
        return true;
    }
    // These two models answer false without touching the camera.
    if (RYUvcId::hasModel(id, "0ac83420") || RYUvcId::hasModel(id, "0ac83450"))
        return false;
    // Asking switches automatic exposure on in the camera.
    UVCParameterControl* camera = control();
    if (!camera)
        return false;
    camera->setAutoExposure(true);
    return camera->getAutoExposure();
}

void RYSCMOSLINUX::setAutoExposure(bool on)
{
    if (special)
        ZarnicParaSet(kRegAutoExposure, on);
    else if (UVCParameterControl* camera = control())
        camera->setAutoExposure(on);
}

bool RYSCMOSLINUX::isBacklightCompensationSupport()
{
    return false;
}

void RYSCMOSLINUX::setBacklightCompensation() {}

// The same fixed range is returned for every device. setTarget below always writes the register.
void RYSCMOSLINUX::getDefaultTarget(long* min, long* max, long* def)
{
    fixed(min, max, def, 0, 19, 9);
}

void RYSCMOSLINUX::setTarget(long value)
{
    ZarnicParaSet(kRegTarget, value);
}

void RYSCMOSLINUX::getDefaultExposureTime(long* min, long* max, long* def)
{
    if (special)
        fixed(min, max, def, 1, 999, 9);
    else
        uvcRange(&UVCParameterControl::getExposure, min, max, def);
}

void RYSCMOSLINUX::setExposureTime(long value)
{
    registerOrUvc(kRegExposure, &UVCParameterControl::setExposure, value);
}

void RYSCMOSLINUX::getDefaultGain(long* min, long* max, long* def)
{
    if (special)
        fixed(min, max, def, 0, 63, 0);
    else
        uvcRange(&UVCParameterControl::getGain, min, max, def);
}

void RYSCMOSLINUX::setGain(long value)
{
    registerOrUvc(kRegGain, &UVCParameterControl::setGain, value);
}

void RYSCMOSLINUX::setWBMode(kWBMode mode)
{
    ZarnicParaSet(kRegWBMode, mode);
}

void RYSCMOSLINUX::getDefaultWBRed(long* min, long* max, long* def)
{
    fixed(min, max, def, 0, 63, 18);
}

void RYSCMOSLINUX::setWBRed(long value)
{
    ZarnicParaSet(kRegWBRed, value);
}

void RYSCMOSLINUX::getDefaultWBBlue(long* min, long* max, long* def)
{
    fixed(min, max, def, 0, 63, 20);
}

void RYSCMOSLINUX::setWBBlue(long value)
{
    ZarnicParaSet(kRegWBBlue, value);
}

bool RYSCMOSLINUX::isAutoWhiteBalanceSupport()
{
    if (special) {
        ZarnicParaSet(kRegWBMode, 1);
        return true;
    }
    // Asking switches automatic white balance on in the camera.
    UVCParameterControl* camera = control();
    if (!camera)
        return false;
    camera->setAutoWhiteBalance(true);
    return camera->getAutoWhiteBalance();
}

void RYSCMOSLINUX::setAutoWhiteBalance(bool on)
{
    if (special)
        ZarnicParaSet(kRegWBMode, on);
    else if (UVCParameterControl* camera = control())
        camera->setAutoWhiteBalance(on);
}

void RYSCMOSLINUX::getDefaultColorTempture(long* min, long* max, long* def)
{
    uvcRange(&UVCParameterControl::getWhiteBalance, min, max, def);
}

void RYSCMOSLINUX::setColorTempture(long value)
{
    uvcSet(&UVCParameterControl::setWhiteBalance, value);
}

// Right and bottom are derived by adding width and height, then truncated by the cast. For
// example, left 10.7 and width 100.5 give 10 and 111. Each edge is a separate write.
void RYSCMOSLINUX::setROI(QRectF rect)
{
    ZarnicParaSet(kRegRoiLeft, long(rect.left()));
    ZarnicParaSet(kRegRoiRight, long(rect.left() + rect.width()));
    ZarnicParaSet(kRegRoiTop, long(rect.top()));
    ZarnicParaSet(kRegRoiBottom, long(rect.top() + rect.height()));
}

void RYSCMOSLINUX::getDefaultHue(long* min, long* max, long* def)
{
    // On the special device the out-parameters are left untouched.
    if (!special)
        modelRange(&UVCParameterControl::getHue, &RYUvcId::ModelDefaults::hue, min, max, def);
}

void RYSCMOSLINUX::setHue(long value)
{
    // On the special device hue carries register values, so it is never set directly.
    if (!special)
        uvcSet(&UVCParameterControl::setHue, value);
}

void RYSCMOSLINUX::getDefaultSaturation(long* min, long* max, long* def)
{
    if (special)
        fixed(min, max, def, 0, 15, 8);
    else
        modelRange(&UVCParameterControl::getSaturation, &RYUvcId::ModelDefaults::saturation, min, max, def);
}

void RYSCMOSLINUX::setSaturation(long value)
{
    registerOrUvc(kRegSaturation, &UVCParameterControl::setSaturation, value);
}

void RYSCMOSLINUX::getDefaultBrightness(long* min, long* max, long* def)
{
    if (!special)
        modelRange(&UVCParameterControl::getBrightness, &RYUvcId::ModelDefaults::brightness, min, max, def);
}

void RYSCMOSLINUX::setBrightness(long value)
{
    if (!special)
        uvcSet(&UVCParameterControl::setBrightness, value);
}

void RYSCMOSLINUX::getDefaultContrast(long* min, long* max, long* def)
{
    if (special)
        fixed(min, max, def, 0, 15, 8);
    else
        modelRange(&UVCParameterControl::getContrast, &RYUvcId::ModelDefaults::contrast, min, max, def);
}

void RYSCMOSLINUX::setContrast(long value)
{
    registerOrUvc(kRegContrast, &UVCParameterControl::setContrast, value);
}

void RYSCMOSLINUX::getDefaultGamma(long* min, long* max, long* def)
{
    if (special)
        fixed(min, max, def, 0, 63, 32);
    else
        modelRange(&UVCParameterControl::getGamma, &RYUvcId::ModelDefaults::gamma, min, max, def);
}

void RYSCMOSLINUX::setGamma(long value)
{
    registerOrUvc(kRegGamma, &UVCParameterControl::setGamma, value);
}

void RYSCMOSLINUX::setPowerFrequency(kPower frequency)
{
    ZarnicParaSet(kRegPower, frequency);
}

void RYSCMOSLINUX::setColorMode(kColorMode mode)
{
    ZarnicParaSet(kRegColorMode, mode);
}

void RYSCMOSLINUX::setFlipMode(kFlipMode mode, int on)
{
    // Any mode other than kFlipHorizontal writes the vertical flip register.
    ZarnicParaSet(mode == kFlipHorizontal ? kRegHFlip : kRegVFlip, on);
}

void RYSCMOSLINUX::getDefaultSharpness(long* min, long* max, long* def)
{
    fixed(min, max, def, 0, 7, 3);
}

void RYSCMOSLINUX::setSharpness(long value)
{
    ZarnicParaSet(kRegSharpness, value);
}

void RYSCMOSLINUX::getDefaultDenoise(long* min, long* max, long* def)
{
    fixed(min, max, def, 0, 7, 5);
}

void RYSCMOSLINUX::setDenoise(long value)
{
    ZarnicParaSet(kRegDenoise, value);
}

void RYSCMOSLINUX::resizeWindow()
{
    // host is a QPointer, so a deleted host widget skips the resize.
    if (session && host)
        session->resizeWindow(host->width(), host->height());
}

double RYSCMOSLINUX::getFramerate()
{
    return session ? session->getFrameRate() : 0.0;
}

quint64 RYSCMOSLINUX::framesReceived()
{
    // Counts only since the stream last started, so a restart such as a resolution change begins
    // again from zero.
    return session ? session->framesOfStream() : 0;
}
