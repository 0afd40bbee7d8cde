// The capture session of one UVC camera over GStreamer: live picture in a
// carrier widget over the host, resolutions, JPEG stills and .mov recording.
#pragma once

#include "rycapturesource.h"
#include "uvcparametercontrol.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class RYPreviewCarrier;
class RYRecordingBranch;

class RYSCMOSGST
{
public:
    // Runs once for each snap(), mostly on the streaming thread, with the
    // still's JPEG file, which is removed when the call returns; the name is
    // empty when the still could not be taken.
    using StillDone = std::function<void(const QString& file)>;
    // Runs once, on a streaming thread, when the running stream ends with an
    // error, after the stills waiting for it have been answered.
    using StreamFailed = std::function<void()>;
    // Runs on a streaming thread when a recording has ended;
    // takeEndedRecordings() on the GUI thread then tells how.
    using RecordingEnded = std::function<void()>;

    struct Recording {
        QString path;
        // The file plays to its end; false when it could not be finished or
        // written (it then plays up to its last fragment, if at all).
        bool whole = false;
    };

    // How long a recording may take to finish its file once it is stopped.
    static constexpr int kFinishLimitMs = 30000;

    // Null when the source offers no format it can show or delivers no frame
    // (the node is gone, or another program holds it, which busy then tells).
    // The session is running when it is returned. Its picture stays in the
    // host after the session has gone, until the next session shows there.
    static std::unique_ptr<RYSCMOSGST> create(QWidget* host, std::unique_ptr<RYCaptureSource> source,
        std::unique_ptr<UVCParameterControl> control, bool* busy = nullptr);
    ~RYSCMOSGST();
    RYSCMOSGST(const RYSCMOSGST&) = delete;
    RYSCMOSGST& operator=(const RYSCMOSGST&) = delete;

    bool startCamera();
    // Finishes the recordings (waiting for their files at most
    // kFinishLimitMs), joins the streaming threads and drops pending stills.
    void stopCamera();
    bool isCameraRunning() const;
    // The camera has left the machine.
    bool cameraGone() const;

    void setStillHandler(StillDone done);
    void setFailedHandler(StreamFailed failed);
    void setRecordingHandler(RecordingEnded ended);
    // The next frame is written as JPEG to a file of its own in stillFolder();
    // each call serves one frame. Without a running stream the still fails at once.
    void snap();
    // A folder only this user can write; empty when there is none.
    static QString stillFolder();

    // Adds a recording to the running pipeline; false when it cannot start,
    // or when the file exists already and is not empty. The movie is written
    // in fragments, so that a file cut at any moment plays up to its last
    // fragment.
    bool captureVideo(const QString& path);
    // A recording runs and has not been stopped.
    bool isCapture() const;
    // Ends the recording; returns at once, and the recording ends when its
    // file is finished, or kFinishLimitMs later.
    void stopCapture();
    // The recordings that have ended since the last call, oldest first;
    // their branches are taken out of the pipeline.
    QVector<Recording> takeEndedRecordings();

    // Each size once, the first one the camera opens at.
    QList<QSize> getReso() const;
    // Restarts the camera at the size, after finishing a recording; false
    // when it cannot take the size (an index outside getReso() included), and
    // it then runs at its previous size again where it can.
    bool setPreviewRes(int index);
    double getFrameRate() const;
    void resizeWindow(int width, int height);

    // Null when the camera's controls cannot be reached.
    UVCParameterControl* cameraControl() const;
    // Frames delivered since the session was created, and since the stream
    // last started.
    quint64 framesSeen() const;
    quint64 framesOfStream() const;

private:
    struct Pipeline;
    struct Stream;

    RYSCMOSGST(std::unique_ptr<RYCaptureSource> source, std::unique_ptr<UVCParameterControl> control);
    void showIn(QWidget* host);
    // Builds and plays, and waits for the first frame.
    bool run();
    void halt();
    // Waits at most kFinishLimitMs for every stopped recording to end.
    void finishRecordings();
    // Takes the recordings' branches out of the pipeline, and out of the list.
    void takeOut(const std::vector<std::shared_ptr<RYRecordingBranch>>& branches);

    std::unique_ptr<RYCaptureSource> source;
    std::unique_ptr<UVCParameterControl> control;
    // One format a size, the fastest.
    QVector<RYCaptureFormat> formats;
    RYCaptureFormat active;
    std::unique_ptr<Stream> stream;
    std::unique_ptr<Pipeline> pipeline;
    QPointer<RYPreviewCarrier> carrier;
};
