/*
 * Decodes a whole video file through a GStreamer pipeline (file source, decodebin, conversion to
 * packed RGB, app sink) and gathers frame count, size, timestamps and optionally images into a
 * VideoProbeResult. probeVideo pulls samples in 100 ms waits until end of stream, a bus error, an
 * unreadable frame or a two-minute limit. takeSample checks each frame's caps and size, and
 * toImage copies its rows out. Small deleter types tie each GStreamer reference to a unique_ptr,
 * so early returns release them.
 */
#include "videoprobe.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <memory>

namespace {

// The limit for the whole decode; kPullStep is only how long one pull waits before the loop checks
// for end of stream or an error.
constexpr int kDecodeLimitMs = 120000;
constexpr GstClockTime kPullStep = 100 * GST_MSECOND;

struct ElementDeleter
{
    void operator()(GstElement* element) const
    {
        // The pipeline is brought to the NULL state before its reference is dropped, as GStreamer
        // requires of elements being disposed, which also stops its streaming threads.
        gst_element_set_state(element, GST_STATE_NULL);
        gst_object_unref(element);
    }
};
using PipelinePtr = std::unique_ptr<GstElement, ElementDeleter>;

struct GstObjectUnref
{
    void operator()(gpointer object) const { gst_object_unref(object); }
};

struct SampleUnref
{
    void operator()(GstSample* sample) const { gst_sample_unref(sample); }
};
using SamplePtr = std::unique_ptr<GstSample, SampleUnref>;

struct MessageUnref
{
    void operator()(GstMessage* message) const { gst_message_unref(message); }
};

// Takes ownership of error and frees it; a null error gives "unknown error".
QString errorText(GError* error)
{
    QString text = error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
    g_clear_error(&error);
    return text;
}

// Pops the first pending ERROR message without waiting. An empty string means none has arrived,
// which the pull loop reads as keep waiting.
QString busError(GstElement* pipeline)
{
    std::unique_ptr<GstBus, GstObjectUnref> bus(gst_element_get_bus(pipeline));
    std::unique_ptr<GstMessage, MessageUnref> message(
        gst_bus_pop_filtered(bus.get(), GST_MESSAGE_ERROR));
    if (!message)
        return QString();
    GError* error = nullptr;
    gst_message_parse_error(message.get(), &error, nullptr);
    return errorText(error);
}

// Rows are copied one at a time because GStreamer pads the RGB stride to four bytes: width 638
// gives 1914 bytes of pixels in a 1916-byte stride. Only width*3 bytes of each row go into the
// QImage's own scanline.
QImage toImage(GstSample* sample, const GstVideoInfo& info)
{
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ))
        return QImage();
    QImage image(info.width, info.height, QImage::Format_RGB888);
    const auto* source = static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    for (int y = 0; y < info.height; ++y)
        memcpy(image.scanLine(y), source + y * stride, static_cast<size_t>(info.width) * 3);
    gst_video_frame_unmap(&frame);
    return image;
}

// Takes one decoded frame into the result; false when it cannot be read.
bool takeSample(GstSample* sample, bool keepImages, VideoProbeResult& result)
{
    GstVideoInfo info;
    if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample))) {
        result.error = QStringLiteral("decoded frame without video caps");
        return false;
    }
    // result.frames is 0 only for the first frame, which fixes the size that later frames must
    // match.
    if (result.frames > 0 && (info.width != result.width || info.height != result.height)) {
        result.error = QStringLiteral("frame size changed inside the file");
        return false;
    }
    result.width = info.width;
    result.height = info.height;
    ++result.frames;
    const GstClockTime pts = GST_BUFFER_PTS(gst_sample_get_buffer(sample));
    // A frame without a valid presentation time is recorded as -1, so timestampsNs keeps one entry
    // per counted frame.
    result.timestampsNs.append(GST_CLOCK_TIME_IS_VALID(pts) ? static_cast<qint64>(pts) : -1);
    if (keepImages) {
        QImage image = toImage(sample, info);
        if (image.isNull()) {
            result.error = QStringLiteral("cannot map a decoded frame");
            return false;
        }
        result.images.append(image);
    }
    return true;
}

}  // namespace

VideoProbeResult probeVideo(const QString& path, bool keepImages)
{
    VideoProbeResult result;
    GError* initError = nullptr;
    // The first call initialises GStreamer; later calls return at once, so repeated probes in one
    // run are fine.
    if (!gst_init_check(nullptr, nullptr, &initError)) {
        result.error = errorText(initError);
        return result;
    }
    if (!QFileInfo(path).isFile()) {
        result.error = QStringLiteral("no such file: %1").arg(path);
        return result;
    }

    GError* parseError = nullptr;
    // format=RGB forces packed 24-bit pixels to match Format_RGB888, and sync=false lets the sink
    // hand over frames as fast as they decode instead of at playback speed.
    PipelinePtr pipeline(gst_parse_launch(
        "filesrc name=source ! decodebin ! videoconvert ! video/x-raw,format=RGB ! "
        "appsink name=sink sync=false",
        &parseError));
    // gst_parse_launch can return a pipeline together with a recoverable error; either case is
    // treated as failure here.
    if (!pipeline || parseError) {
        result.error = errorText(parseError);
        return result;
    }
    // The pipeline comes back as a floating reference, so ref_sink turns it into the ordinary one
    // that PipelinePtr releases.
    gst_object_ref_sink(pipeline.get());
    // Lookups by name return new references, which GstObjectUnref releases after the pipeline's
    // own.
    std::unique_ptr<GstElement, GstObjectUnref> source(
        gst_bin_get_by_name(GST_BIN(pipeline.get()), "source"));
    std::unique_ptr<GstElement, GstObjectUnref> sink(
        gst_bin_get_by_name(GST_BIN(pipeline.get()), "sink"));
    // encodeName gives the path in the local 8-bit file name encoding that filesrc expects.
    g_object_set(source.get(), "location", QFile::encodeName(path).constData(), nullptr);

    if (gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        // The reason for a failed start is read from the bus, and it may be empty when no error
        // message was posted.
        result.error = busError(pipeline.get());
        return result;
    }
    GstAppSink* appSink = GST_APP_SINK(sink.get());
    QDeadlineTimer deadline(kDecodeLimitMs);
    while (!deadline.hasExpired()) {
        SamplePtr sample(gst_app_sink_try_pull_sample(appSink, kPullStep));
        if (sample) {
            if (!takeSample(sample.get(), keepImages, result))
                return result;
            continue;
        }
        // No sample plus end of stream means the file decoded completely.
        if (gst_app_sink_is_eos(appSink)) {
            result.ok = true;
            return result;
        }
        // Neither a sample nor end of stream: a posted error ends the probe, otherwise the loop
        // waits again.
        result.error = busError(pipeline.get());
        if (!result.error.isEmpty())
            return result;
    }
    // The deadline passed with the pipeline still running; PipelinePtr stops and releases it on
    // return.
    result.error = QStringLiteral("decoding took too long");
    return result;
}
