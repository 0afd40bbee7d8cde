// Fake UVC cameras for the main window: an enumerator whose devices a test
// plugs and unplugs, and camera objects that log every operation.
#pragma once

#include "ryscmos.h"
#include "ryscmoscamera.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class FakeUvcCamera;
class QWidget;

// What the fakes are told and what they saw. Shared by the enumerator, its
// camera objects and the test, so the log outlives the objects the window
// deletes.
struct FakeUvcScript {
    struct Range {
        long min;
        long max;
        long def;
    };
    // Like the real object, every grabImage() is answered once (an empty
    // image for a still that failed), except the requests pending at a stop.
    enum StillMode {
        // grabImage() answers with a still at once, from another thread.
        StillAtOnce,
        // Stills wait for deliverStills().
        StillHeld,
        // The still fails: the answer comes at once, empty.
        StillEmpty,
    };

    // The attached devices, in the order the enumerator lists them.
    QVector<RYSCMOSDeviceName> devices;

    // createSCMOSCamera answers null, as for a camera without a video node.
    bool createFails = false;
    // Told to the next camera objects created.
    bool opened = true;
    QString deniedNode;
    bool busy = false;
    bool startResult = true;
    bool captureVideoResult = true;
    // The file of a stopped recording cannot be finished: its answer is
    // recordingFailed.
    bool finishFails = false;
    // What the real object lists for a USB 2.0 camera: each size once,
    // from the largest down, as v4l2src reports them.
    QList<QSize> resolutions{QSize(1920, 1080), QSize(1280, 720), QSize(640, 480)};
    // Indexes setPreviewResolution cannot take: the camera stays at its size.
    QList<int> refusedResolutions;
    // Keyed by the parameter of the get-default operation ("Gain" for
    // getDefaultGain); a missing key answers kDefaultRange.
    QMap<QString, Range> ranges;
    // Keyed by the name inside the support query ("AutoExposure" for
    // isAutoExposureSupport, "Gain" for isGainSupported); missing: true.
    QMap<QString, bool> supports;
    double framerate = 25.0;
    // What the started camera answers to framesReceived().
    quint64 framesReceived = 0;
    StillMode stillMode = StillAtOnce;

    // Every operation of every camera object, oldest first, as
    // "name(arg, arg)"; get-default operations and queries without arguments
    // as "name()".
    QStringList calls;
    // The ids createSCMOSCamera was asked for, in order, and the host
    // widget given with the last of them.
    QStringList createdIds;
    QPointer<QWidget> lastHost;
    int liveCameras = 0;
    int enumerations = 0;
    // Camera objects deleted by a receiver of a signal that they emitted
    // from inside one of their own calls.
    int deletedInOwnCall = 0;
    // The camera object created last, while it exists.
    QPointer<FakeUvcCamera> camera;

    static constexpr Range kDefaultRange{0, 100, 50};

    // The argument texts of every logged call of the operation, oldest first.
    QStringList callArgs(const QString& operation) const;
    int callCount(const QString& operation) const;
    // Index in calls of the first call of the operation at or after from; -1 when none.
    int indexOf(const QString& operation, int from = 0) const;
    // Answers the held stills of the current camera object; false without one.
    bool deliverStills();
};

class FakeUvcCamera : public RYSCMOS
{
    Q_OBJECT

public:
    FakeUvcCamera(std::shared_ptr<FakeUvcScript> script, QString id);
    ~FakeUvcCamera() override;

    QString id() const { return m_id; }
    int heldStills() const { return m_heldStills; }
    void deliverHeldStills();
    // The recording's file fails while it runs: the recording ends and the
    // camera says so a moment later, as the real object does.
    void failRecording();
    // The live stream breaks, and the camera answers the stills waiting as
    // failed; a moment later it tells cameraLost when it is gone (pulled
    // out), else streamFailed.
    void failStream(bool gone);
    // The still numbered n (from 1) of a camera of this size: a plain
    // colour of its own, so stills can be told apart in files and tabs.
    static QImage stillImage(const QSize& size, int n);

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
    bool isGainSupported() override;
    void setWBMode(kWBMode mode) override;
    void getDefaultWBRed(long* min, long* max, long* def) override;
    void setWBRed(long value) override;
    void getDefaultWBBlue(long* min, long* max, long* def) override;
    void setWBBlue(long value) override;
    bool isAutoWhiteBalanceSupport() override;
    void setAutoWhiteBalance(bool on) override;
    void getDefaultColorTempture(long* min, long* max, long* def) override;
    void setColorTempture(long value) override;
    bool isTemptureSupported() override;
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

private:
    void log(const QString& operation, const QStringList& args = {});
    // Emits from one of this object's own calls, as the real object does,
    // noting a receiver that deleted the object meanwhile.
    template <typename Emit> void emitFromOwnCall(Emit emitIt);
    // Ends the recording running; false when none runs.
    bool finishRecording();
    // The stopped recording's answer, once.
    void answerRecording();
    void range(const char* parameter, long* min, long* max, long* def);
    bool supported(const char* query);
    void emitStill();
    // Emits from a thread of its own, as the capture thread of the real object does.
    void emitFromCaptureThread(const QImage& image);

    std::shared_ptr<FakeUvcScript> m_script;
    QString m_id;
    QList<QSize> m_resolutions;
    int m_previewIndex = 0;
    bool m_started = false;
    bool m_recording = false;
    QString m_recordingPath;
    // A stopped recording waits for its answer.
    QString m_finishing;
    bool m_broken = false;
    int m_heldStills = 0;
    int m_stills = 0;
};

class FakeUvcEnumerator : public RYSCMOSCAMERA
{
    Q_OBJECT

public:
    explicit FakeUvcEnumerator(std::shared_ptr<FakeUvcScript> script);

    QVector<RYSCMOSDeviceName> enumSCMOSDevice() override;
    // A camera object for any id; opened only when the id is attached and
    // the script says so.
    RYSCMOS* createSCMOSCamera(QWidget* parent, QWidget* host, QString& id) override;

    // The devices now attached, reported as the hot-plug watcher does: one
    // UVCCamPlug after each device of the walk, the growing list each time
    // (once for an empty list).
    void replug(const QVector<RYSCMOSDeviceName>& devices);

private:
    std::shared_ptr<FakeUvcScript> m_script;
};
