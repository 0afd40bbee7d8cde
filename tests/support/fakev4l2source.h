// A camera's V4L2 node as GStreamer 1.22's v4l2src shows it to the capture
// session: the test pattern for its picture, and its failures as the
// messages that v4l2src and the base source really post, in their order:
// the camera's own error from the camera's element, then the base source's
// "Internal data stream error." and its end of stream downstream.
#pragma once

#include "linux/rycapturesource.h"

#include <QList>
#include <QSize>
#include <QString>

#include <atomic>
#include <chrono>
#include <limits>
#include <memory>

// What the test tells the camera and sees of it; shared by the test and
// the source, which the session owns.
struct FakeV4l2Camera {
    QString node = QStringLiteral("/dev/video7");
    // The formats the node offers, as v4l2src writes them.
    QByteArray caps;
    // Pixels the pattern moves a frame, so that a picture that stopped is seen to stop.
    int scroll = 4;

    // Faults of a stream start, each told as v4l2src tells it while it
    // negotiates: another program streams from the camera ("Device ... is
    // busy"), the driver refuses the size ("... has no supported format"),
    // the bus lacks the bandwidth for it ("Failed to allocate required memory.").
    bool busy = false;
    QList<QSize> refused;
    QList<QSize> tooWide;
    // The first frame after each start comes this late.
    int firstFrameMs = 0;
    // Each frame of a recording takes this long to encode, as on a machine
    // under load: the end of a recording reaches its file late.
    int encodeMs = 0;
    // A pulled camera's stream error and end of stream come this long after
    // its resource error, as on a machine under load.
    int lateStreamErrorMs = 0;
    // A pulled camera's node goes this long after its resource error, as the
    // real node leaves /dev a moment after the stream broke.
    int goneAfterMs = 0;
    // While set, frames go nowhere: stills wait.
    std::atomic<bool> held{false};

    // The sizes of the streams started, oldest first.
    QList<QSize> starts;

    // At the next frame: the camera is pulled out (the poll fails, a
    // resource error; its node goes goneAfterMs later).
    void pull() { next = Pull; }
    // Whether the node has gone.
    bool isGone() const;
    // The pulled camera is plugged in again: its node is back.
    void plugBack() { goneAt = kNever; }
    // The pull's resource error is out: the node goes goneAfterMs later.
    void nodeGoes();
    // At the next frame: the decoder fails on it (a fatal decoding error from
    // the decoder). The format must be motion JPEG.
    void corruptFrame() { next = Corrupt; }

    enum Fault { None, Pull, Corrupt };
    std::atomic<int> next{None};

private:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::rep kNever = std::numeric_limits<Clock::rep>::max();
    // When the node goes, in ticks of the clock; set on the streaming
    // thread, read on the GUI thread.
    std::atomic<Clock::rep> goneAt{kNever};
};

class FakeV4l2Source : public RYCaptureSource
{
public:
    explicit FakeV4l2Source(std::shared_ptr<FakeV4l2Camera> camera);

    QString describe() const override;
    QVector<RYCaptureFormat> formats() override;
    GstElement* makeElement(const RYCaptureFormat& format) override;
    bool isGone() const override;

private:
    std::shared_ptr<FakeV4l2Camera> m_camera;
    RYTestCaptureSource m_pattern;
};
