#include "fakeuvccamera.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QRectF>
#include <QWidget>

#include <algorithm>
#include <thread>
#include <utility>

QStringList FakeUvcScript::callArgs(const QString& operation) const
{
    // The '(' in the prefix keeps "setGain" from matching another operation that starts the same;
    // the argument text is what lies between it and the closing ')', e.g. "setGain(5)" gives "5".
    const QString prefix = operation + QLatin1Char('(');
    QStringList args;
    for (const QString& call : calls) {
        if (call.startsWith(prefix))
            args << call.mid(prefix.size(), call.size() - prefix.size() - 1);
    }
    return args;
}

int FakeUvcScript::callCount(const QString& operation) const
{
    return callArgs(operation).size();
}

int FakeUvcScript::indexOf(const QString& operation, int from) const
{
    const QString prefix = operation + QLatin1Char('(');
    // A negative from counts as 0; the first match at or after from is returned, so tests can
    // check that one call came after another.
    for (int i = std::max(from, 0); i < calls.size(); ++i) {
        if (calls.at(i).startsWith(prefix))
            return i;
    }
    return -1;
}

bool FakeUvcScript::deliverStills()
{
    // camera is set only by createSCMOSCamera, so nothing is delivered before a camera was
    // created.
    if (!camera)
        return false;
    camera->deliverHeldStills();
    return true;
}

FakeUvcCamera::FakeUvcCamera(std::shared_ptr<FakeUvcScript> script, QString id)
    : m_script(std::move(script))
    , m_id(std::move(id))
    , m_resolutions(m_script->resolutions)
{
    // liveCameras counts cameras constructed and not yet destroyed.
    ++m_script->liveCameras;
}

FakeUvcCamera::~FakeUvcCamera()
{
    --m_script->liveCameras;
    // Destruction is logged so tests can place it among other calls with indexOf.
    log(QStringLiteral("~FakeUvcCamera"));
}

void FakeUvcCamera::log(const QString& operation, const QStringList& args)
{
    m_script->calls << operation + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
}

void FakeUvcCamera::range(const char* parameter, long* min, long* max, long* def)
{
    const QString name = QString::fromLatin1(parameter);
    log(QStringLiteral("getDefault") + name);
    // Parameters the script does not list get kDefaultRange.
    const FakeUvcScript::Range r = m_script->ranges.value(name, FakeUvcScript::kDefaultRange);
    *min = r.min;
    *max = r.max;
    *def = r.def;
}

bool FakeUvcCamera::supported(const char* query)
{
    const QString name = QString::fromLatin1(query);
    // Queries the script does not list count as supported.
    return m_script->supports.value(name, true);
}

QImage FakeUvcCamera::stillImage(const QSize& size, int n)
{
    QImage image(size, QImage::Format_RGB32);
    // The hue steps 47 degrees per still, e.g. still 1 at 47 and still 8 at 376 % 360 = 16, so
    // consecutive stills differ in colour.
    image.fill(QColor::fromHsv((n * 47) % 360, 200, 220));
    return image;
}

void FakeUvcCamera::emitStill()
{
    // Stills are numbered from 1; a preview index with no resolution gives a 64 x 48 image.
    emitFromCaptureThread(stillImage(m_resolutions.value(m_previewIndex, QSize(64, 48)), ++m_stills));
}

void FakeUvcCamera::emitFromCaptureThread(const QImage& image)
{
    // Emitting from another thread makes auto-connected receivers in other threads get the signal
    // queued, while join keeps the call from returning before the emit is done.
    std::thread capture([this, image] { emit grabImageState(image); });
    capture.join();
}

void FakeUvcCamera::deliverHeldStills()
{
    // Held stills are emitted one per pending grabImage request, and the counter ends at zero.
    for (; m_heldStills > 0; --m_heldStills)
        emitStill();
}

template <typename Emit> void FakeUvcCamera::emitFromOwnCall(Emit emitIt)
{
    // The script is kept in a local because the emitted signal may delete this camera; the
    // QPointer then reads null and the deletion is counted.
    const std::shared_ptr<FakeUvcScript> script = m_script;
    const QPointer<FakeUvcCamera> self(this);
    emitIt();
    if (!self)
        ++script->deletedInOwnCall;
}

void FakeUvcCamera::failRecording()
{
    // Only one failure per recording: isCap turns false at once, and the path is kept for the
    // queued signal, which arrives from the event loop after this call returns.
    if (!m_recording)
        return;
    m_recording = false;
    const QString path = m_recordingPath;
    QMetaObject::invokeMethod(
        this, [this, path] { emitFromOwnCall([this, &path] { emit recordingFailed(path); }); }, Qt::QueuedConnection);
}

void FakeUvcCamera::failStream(bool gone)
{
    // The stream fails once; pending grabs are first answered with empty images so they resolve
    // before cameraLost or streamFailed arrives.
    if (!m_started || m_broken)
        return;
    m_broken = true;
    for (; m_heldStills > 0; --m_heldStills)
        emitFromCaptureThread(QImage());
    QMetaObject::invokeMethod(
        this,
        [this, gone] {
            emitFromOwnCall([this, gone] {
                if (gone)
                    emit cameraLost();
                else
                    emit streamFailed();
            });
        },
        Qt::QueuedConnection);
}

bool FakeUvcCamera::startSCMOSCamera()
{
    log(QStringLiteral("startSCMOSCamera"));
    // Start succeeds only for a camera marked opened at creation and when the script allows it.
    m_started = opened && m_script->startResult;
    return m_started;
}

void FakeUvcCamera::stopSCMOSCamera()
{
    log(QStringLiteral("stopSCMOSCamera"));
    // Pending stills are dropped, as the real object's stop drops them.
    m_heldStills = 0;
    // Cleared before the answer below, so a receiver of the recording signal already sees the
    // camera not running.
    m_started = false;
    // A recording is finished before the camera stops, and answered from inside the stop.
    finishRecording();
    answerRecording();
}

bool FakeUvcCamera::isRunning()
{
    return m_started && !m_broken;
}

bool FakeUvcCamera::isCap()
{
    return m_recording;
}

void FakeUvcCamera::stopCap()
{
    log(QStringLiteral("stopCap"));
    // The muxer finishes the file on its own threads.
    if (finishRecording())
        QMetaObject::invokeMethod(this, &FakeUvcCamera::answerRecording, Qt::QueuedConnection);
}

// The path moves to m_finishing to await its answer; without a recording there is nothing to
// answer and false is returned.
bool FakeUvcCamera::finishRecording()
{
    if (!m_recording)
        return false;
    m_recording = false;
    m_finishing = m_recordingPath;
    return true;
}

void FakeUvcCamera::answerRecording()
{
    // An empty m_finishing means the recording was already answered, so a queued call after a stop
    // does nothing.
    if (m_finishing.isEmpty())
        return;
    // m_finishing is cleared before emitting, so a call made from inside a receiver cannot answer
    // the same recording twice.
    const QString path = std::exchange(m_finishing, QString());
    emitFromOwnCall([this, &path] {
        if (m_script->finishFails)
            emit recordingFailed(path);
        else
            emit recordingFinished(path);
    });
}

QList<QSize> FakeUvcCamera::getSupportResolution()
{
    log(QStringLiteral("getSupportResolution"));
    // A camera not opened at creation reports no resolutions.
    return opened ? m_resolutions : QList<QSize>();
}

QImage FakeUvcCamera::grabImage(QString)
{
    log(QStringLiteral("grabImage"));
    if (!m_started) {
        // A camera that does not run answers at once, on the caller's thread.
        emit grabImageState(QImage());
        return QImage();
    }
    // The still arrives at once from the helper thread, waits until deliverStills, or comes as an
    // empty image; the returned image is always null, so results travel only by signal.
    switch (m_script->stillMode) {
    case FakeUvcScript::StillAtOnce:
        emitStill();
        break;
    case FakeUvcScript::StillHeld:
        ++m_heldStills;
        break;
    case FakeUvcScript::StillEmpty:
        emitFromCaptureThread(QImage());
        break;
    }
    return QImage();
}

bool FakeUvcCamera::captureVideo(QString path)
{
    log(QStringLiteral("captureVideo"), {path});
    // Recording starts only on a started camera the script lets record; the path is stored even
    // when it does not.
    m_recording = m_started && m_script->captureVideoResult;
    m_recordingPath = path;
    // The platform's movie output has a file there from the start.
    QFile movie(path);
    // The file is written only when recording starts.
    if (m_recording && movie.open(QIODevice::WriteOnly))
        movie.write("movie");
    return m_recording;
}

bool FakeUvcCamera::setPreviewResolution(int index)
{
    log(QStringLiteral("setPreviewResolution"), {QString::number(index)});
    // Out-of-range and scripted refused indices leave the preview index unchanged.
    if (index < 0 || index >= m_resolutions.size() || m_script->refusedResolutions.contains(index))
        return false;
    m_previewIndex = index;
    return true;
}

bool FakeUvcCamera::isAutoExposureSupport()
{
    log(QStringLiteral("isAutoExposureSupport"));
    return supported("AutoExposure");
}

void FakeUvcCamera::setAutoExposure(bool on)
{
    log(QStringLiteral("setAutoExposure"), {on ? QStringLiteral("true") : QStringLiteral("false")});
}

bool FakeUvcCamera::isBacklightCompensationSupport()
{
    log(QStringLiteral("isBacklightCompensationSupport"));
    return supported("BacklightCompensation");
}

void FakeUvcCamera::setBacklightCompensation()
{
    log(QStringLiteral("setBacklightCompensation"));
}

void FakeUvcCamera::getDefaultTarget(long* min, long* max, long* def)
{
    range("Target", min, max, def);
}

void FakeUvcCamera::setTarget(long value)
{
    log(QStringLiteral("setTarget"), {QString::number(value)});
}

void FakeUvcCamera::getDefaultExposureTime(long* min, long* max, long* def)
{
    range("ExposureTime", min, max, def);
}

void FakeUvcCamera::setExposureTime(long value)
{
    log(QStringLiteral("setExposureTime"), {QString::number(value)});
}

void FakeUvcCamera::getDefaultGain(long* min, long* max, long* def)
{
    range("Gain", min, max, def);
}

void FakeUvcCamera::setGain(long value)
{
    log(QStringLiteral("setGain"), {QString::number(value)});
}

bool FakeUvcCamera::isGainSupported()
{
    log(QStringLiteral("isGainSupported"));
    return supported("Gain");
}

void FakeUvcCamera::setWBMode(kWBMode mode)
{
    log(QStringLiteral("setWBMode"), {QString::number(int(mode))});
}

void FakeUvcCamera::getDefaultWBRed(long* min, long* max, long* def)
{
    range("WBRed", min, max, def);
}

void FakeUvcCamera::setWBRed(long value)
{
    log(QStringLiteral("setWBRed"), {QString::number(value)});
}

void FakeUvcCamera::getDefaultWBBlue(long* min, long* max, long* def)
{
    range("WBBlue", min, max, def);
}

void FakeUvcCamera::setWBBlue(long value)
{
    log(QStringLiteral("setWBBlue"), {QString::number(value)});
}

bool FakeUvcCamera::isAutoWhiteBalanceSupport()
{
    log(QStringLiteral("isAutoWhiteBalanceSupport"));
    return supported("AutoWhiteBalance");
}

void FakeUvcCamera::setAutoWhiteBalance(bool on)
{
    log(QStringLiteral("setAutoWhiteBalance"), {on ? QStringLiteral("true") : QStringLiteral("false")});
}

void FakeUvcCamera::getDefaultColorTempture(long* min, long* max, long* def)
{
    range("ColorTempture", min, max, def);
}

void FakeUvcCamera::setColorTempture(long value)
{
    log(QStringLiteral("setColorTempture"), {QString::number(value)});
}

bool FakeUvcCamera::isTemptureSupported()
{
    log(QStringLiteral("isTemptureSupported"));
    return supported("Tempture");
}

void FakeUvcCamera::setROI(QRectF rect)
{
    log(QStringLiteral("setROI"), {QString::number(rect.x()), QString::number(rect.y()),
                                   QString::number(rect.width()), QString::number(rect.height())});
}

void FakeUvcCamera::getDefaultHue(long* min, long* max, long* def)
{
    range("Hue", min, max, def);
}

void FakeUvcCamera::setHue(long value)
{
    log(QStringLiteral("setHue"), {QString::number(value)});
}

void FakeUvcCamera::getDefaultSaturation(long* min, long* max, long* def)
{
    range("Saturation", min, max, def);
}

void FakeUvcCamera::setSaturation(long value)
{
    log(QStringLiteral("setSaturation"), {QString::number(value)});
}

void FakeUvcCamera::getDefaultBrightness(long* min, long* max, long* def)
{
    range("Brightness", min, max, def);
}

void FakeUvcCamera::setBrightness(long value)
{
    log(QStringLiteral("setBrightness"), {QString::number(value)});
}

void FakeUvcCamera::getDefaultContrast(long* min, long* max, long* def)
{
    range("Contrast", min, max, def);
}

void FakeUvcCamera::setContrast(long value)
{
    log(QStringLiteral("setContrast"), {QString::number(value)});
}

void FakeUvcCamera::getDefaultGamma(long* min, long* max, long* def)
{
    range("Gamma", min, max, def);
}

void FakeUvcCamera::setGamma(long value)
{
    log(QStringLiteral("setGamma"), {QString::number(value)});
}

void FakeUvcCamera::setPowerFrequency(kPower frequency)
{
    log(QStringLiteral("setPowerFrequency"), {QString::number(int(frequency))});
}

void FakeUvcCamera::setColorMode(kColorMode mode)
{
    log(QStringLiteral("setColorMode"), {QString::number(int(mode))});
}

void FakeUvcCamera::setFlipMode(kFlipMode mode, int on)
{
    log(QStringLiteral("setFlipMode"), {QString::number(int(mode)), QString::number(on)});
}

void FakeUvcCamera::getDefaultSharpness(long* min, long* max, long* def)
{
    range("Sharpness", min, max, def);
}

void FakeUvcCamera::setSharpness(long value)
{
    log(QStringLiteral("setSharpness"), {QString::number(value)});
}

void FakeUvcCamera::getDefaultDenoise(long* min, long* max, long* def)
{
    range("Denoise", min, max, def);
}

void FakeUvcCamera::setDenoise(long value)
{
    log(QStringLiteral("setDenoise"), {QString::number(value)});
}

void FakeUvcCamera::resizeWindow()
{
    log(QStringLiteral("resizeWindow"));
}

double FakeUvcCamera::getFramerate()
{
    // Both rates read zero unless the camera was started.
    return m_started ? m_script->framerate : 0.0;
}

quint64 FakeUvcCamera::framesReceived()
{
    return m_started ? m_script->framesReceived : 0;
}

FakeUvcEnumerator::FakeUvcEnumerator(std::shared_ptr<FakeUvcScript> script)
    : m_script(std::move(script))
{
}

QVector<RYSCMOSDeviceName> FakeUvcEnumerator::enumSCMOSDevice()
{
    // Counts enumerations so tests can see how often the device list was read.
    ++m_script->enumerations;
    return m_script->devices;
}

RYSCMOS* FakeUvcEnumerator::createSCMOSCamera(QWidget*, QWidget* host, QString& id)
{
    // Every requested id and host is stored, also when creation is scripted to fail.
    m_script->createdIds << id;
    m_script->lastHost = host;
    if (m_script->createFails)
        return nullptr;
    auto* camera = new FakeUvcCamera(m_script, id);
    const bool attached = std::any_of(m_script->devices.begin(), m_script->devices.end(),
                                      [&id](const RYSCMOSDeviceName& device) { return device.id == id; });
    // A camera opens only when its id is in the device list and the script allows opening; it can
    // be busy only when it did not open.
    camera->opened = attached && m_script->opened;
    camera->deniedNode = m_script->deniedNode;
    camera->busy = !camera->opened && m_script->busy;
    // The script keeps only the latest camera, which deliverStills uses.
    m_script->camera = camera;
    return camera;
}

void FakeUvcEnumerator::replug(const QVector<RYSCMOSDeviceName>& devices)
{
    m_script->devices.clear();
    // An empty list still emits one plug signal, so receivers learn that all devices left.
    if (devices.isEmpty()) {
        emit UVCCamPlug();
        return;
    }
    // Devices are added one at a time with a signal after each, so with two devices the first
    // signal sees one device and the second sees both.
    for (const RYSCMOSDeviceName& device : devices) {
        m_script->devices.append(device);
        emit UVCCamPlug();
    }
}
