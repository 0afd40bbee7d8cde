// Where a capture session takes its frames from: a camera's V4L2 node, or a
// test pattern in tests and for simulated cameras.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QVector>

#include <gst/gst.h>

struct RYCaptureFormat {
    QSize size;
    QByteArray media;  // "video/x-raw" or "image/jpeg"
    QByteArray pixelFormat;  // empty when the caps name none
    // The highest rate the format offers; 0/1 when unknown.
    int rateNum = 0;
    int rateDen = 1;
};

// Starts GStreamer once; false when it cannot start.
bool ryGstReady();
// The formats a source's caps offer, in their order; structures without a
// fixed width and height are left out.
QVector<RYCaptureFormat> ryCaptureFormats(const GstCaps* caps);
// The formats the live picture can show: the raw formats that it converts,
// and motion JPEG, which it decodes; H.264, Bayer and the like are left out.
QVector<RYCaptureFormat> ryShowableFormats(const QVector<RYCaptureFormat>& formats);
// Each size once, in the order of first appearance, in the format that gives
// it the highest rate; of two equally fast, the raw one, which needs no decoding.
QVector<RYCaptureFormat> ryFastestPerSize(const QVector<RYCaptureFormat>& formats);
// Frames per second of a rate; 0 when the rate has no duration.
double ryFrameRate(int rateNum, int rateDen);

class RYCaptureSource
{
public:
    virtual ~RYCaptureSource() = default;
    virtual QString describe() const = 0;
    virtual QVector<RYCaptureFormat> formats() = 0;
    // A new element whose src pad delivers the given format; the caller
    // takes the floating reference.
    virtual GstElement* makeElement(const RYCaptureFormat& format) = 0;
    // True once the camera has left the machine; an error of its stream alone
    // does not tell that.
    virtual bool isGone() const { return false; }
};

// The capture node of a camera as the system offers it.
struct RYVideoNode {
    // Empty when the camera has none (yet).
    QString path;
    // Why it cannot be opened (an errno value); 0 when it can.
    int error = 0;
};

class RYV4l2CaptureSource : public RYCaptureSource
{
public:
    explicit RYV4l2CaptureSource(QString node);

    // The capture node of the USB camera with this id: one that opens, else
    // the first one that does not, with the reason. Metadata nodes of the
    // same camera are skipped.
    static RYVideoNode nodeForCamera(const QString& id);

    QString describe() const override;
    QVector<RYCaptureFormat> formats() override;
    GstElement* makeElement(const RYCaptureFormat& format) override;
    // Its node has disappeared.
    bool isGone() const override;

private:
    QString node;
};

// A live test pattern offering the formats of a caps text, which is written
// as v4l2src reports a camera: raw formats before compressed ones, within a
// format the sizes from the largest down, each with its list of rates.
class RYTestCaptureSource : public RYCaptureSource
{
public:
    // The pattern moves by scroll pixels a frame, so that a picture that
    // stopped is seen to stop.
    explicit RYTestCaptureSource(const QByteArray& caps, int scroll = 0);

    QString describe() const override;
    QVector<RYCaptureFormat> formats() override;
    GstElement* makeElement(const RYCaptureFormat& format) override;

private:
    QVector<RYCaptureFormat> offered;
    int scroll;
};
