// The capture session of one UVC camera over GStreamer: live picture in a
// carrier widget over the host, resolutions, JPEG stills and .mov recording.
#pragma once

#include "rycapturesource.h"
#include "uvcparametercontrol.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class RYPreviewCarrier;

class RYSCMOSGST
{
public:
    // Runs once for each snap(), mostly on the streaming thread, with the
    // still's JPEG file, which is removed when the call returns; the name is
    // empty when the still could not be written.
    using StillDone = std::function<void(const QString& file)>;
    // Runs on a streaming thread when the recording's file cannot be written
    // or its encoding fails; dropFailedRecording() on the GUI thread then
    // brings the live picture back.
    using RecordFailed = std::function<void()>;
    // Runs once a run, on the thread that saw it, when the camera can no
    // longer be read (mostly: it was pulled out).
    using LostDone = std::function<void()>;

    // Null when the source offers no format or delivers no frame (the node
    // is gone or busy in another program): such a camera cannot be opened.
    // The session is running when it is returned. Its picture stays in the
    // host after the session has gone, until the next session shows there.
    static std::unique_ptr<RYSCMOSGST> create(QWidget* host, std::unique_ptr<RYCaptureSource> source,
        std::unique_ptr<UVCParameterControl> control);
    ~RYSCMOSGST();
    RYSCMOSGST(const RYSCMOSGST&) = delete;
    RYSCMOSGST& operator=(const RYSCMOSGST&) = delete;

    bool startCamera();
    // Finishes a recording, joins the streaming thread and drops pending stills.
    void stopCamera();
    bool isCameraRunning() const;

    void setStillHandler(StillDone done);
    void setLostHandler(LostDone done);
    // The next frame is written as JPEG to a file of its own in stillFolder();
    // each call serves one frame. Without a running pipeline the still fails at once.
    void snap();
    // A folder only this user can write; empty when there is none.
    static QString stillFolder();

    // False when the recording cannot start, or the file exists already.
    // The movie is written in fragments, so that a file cut at any moment
    // plays up to its last fragment.
    bool captureVideo(const QString& path);
    bool isCapture() const;
    // False when the movie could not be finished.
    bool stopCapture();
    void setRecordFailedHandler(RecordFailed failed);
    // Ends a recording whose file failed and restarts the live picture
    // without it; false when no failed recording runs.
    bool dropFailedRecording();

    // Each size once, the first one the camera opens at.
    QList<QSize> getReso() const;
    // Restarts the camera at the size; false when it cannot take it (an index
    // outside getReso() included), and it then runs at its previous size again
    // where it can.
    bool setPreviewRes(int index);
    double getFrameRate() const;
    void resizeWindow(int width, int height);

    // Null when the camera's controls cannot be reached.
    UVCParameterControl* cameraControl() const;
    // Frames delivered since the session was created.
    quint64 framesSeen() const;

private:
    struct Pipeline;
    struct Stream;

    RYSCMOSGST(std::unique_ptr<RYCaptureSource> source, std::unique_ptr<UVCParameterControl> control);
    void showIn(QWidget* host);
    // Builds and plays, and waits for the first frame.
    bool run(const QString& recordPath);
    // False when the movie could not be finished.
    bool finishRecording();
    void halt();

    std::unique_ptr<RYCaptureSource> source;
    std::unique_ptr<UVCParameterControl> control;
    // One format a size, the fastest.
    QVector<RYCaptureFormat> formats;
    RYCaptureFormat active;
    std::unique_ptr<Stream> stream;
    std::unique_ptr<Pipeline> pipeline;
    QPointer<RYPreviewCarrier> carrier;
    bool recording = false;
};
