/*
 * Finds a USB camera's V4L2 capture node through udev and builds the GStreamer source elements
 * that feed a capture session: v4l2src on that node, or a live videotestsrc. Formats are read from
 * a source's caps by ryCaptureFormats. ryShowableFormats narrows them to what the live pipeline
 * can convert or decode, and ryFastestPerSize keeps one per size. ryGstReady starts GStreamer
 * once; ryShowableFormats, formats() and the test source's constructor check it before touching
 * GStreamer.
 */
#include "rycapturesource.h"

#include "rygstptr.h"
#include "ryudev.h"
#include "ryuvcid.h"

#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <mutex>

namespace {

const QByteArray kRawMedia = QByteArrayLiteral("video/x-raw");
const QByteArray kJpegMedia = QByteArrayLiteral("image/jpeg");

// The raw formats that the live pipeline's converter takes.
GstCaps* convertibleCaps()
{
    // This is built once and kept for the process. If videoconvert is missing it stays empty, so
    // no raw format counts as showable. The factory lookup needs GStreamer started, which
    // ryShowableFormats checks before calling here.
    static GstCaps* const caps = [] {
        GstCaps* found = gst_caps_new_empty();
        GstElementFactory* factory = gst_element_factory_find("videoconvert");
        if (!factory)
            return found;
        for (const GList* t = gst_element_factory_get_static_pad_templates(factory); t; t = t->next) {
            auto* pad = static_cast<GstStaticPadTemplate*>(t->data);
            if (pad->direction == GST_PAD_SINK)
                found = gst_caps_merge(found, gst_static_caps_get(&pad->static_caps));
        }
        gst_object_unref(factory);
        return found;
    }();
    return caps;
}

bool isFaster(int num, int den, int thanNum, int thanDen)
{
    // Compares num/den against thanNum/thanDen by cross-multiplying in 64 bits, so the products
    // cannot overflow. For example, 30/1 against 25/1 gives 30 > 25, which is true; any positive
    // rate beats the initial 0/1.
    return qint64(num) * thanDen > qint64(thanNum) * den;
}

// A V4L2 format lists its frame intervals; the shortest one is the rate that
// the session asks for.
void highestRate(const GValue* value, int* num, int* den)
{
    if (!value)
        return;
    if (GST_VALUE_HOLDS_FRACTION(value)) {
        const int n = gst_value_get_fraction_numerator(value);
        const int d = gst_value_get_fraction_denominator(value);
        // Fractions with a denominator of zero or less are ignored.
        if (d > 0 && isFaster(n, d, *num, *den)) {
            *num = n;
            *den = d;
        }
    } else if (GST_VALUE_HOLDS_LIST(value)) {
        // A list contributes its fastest entry, found by recursing into each value.
        for (guint i = 0; i < gst_value_list_get_size(value); ++i)
            highestRate(gst_value_list_get_value(value, i), num, den);
    } else if (GST_VALUE_HOLDS_FRACTION_RANGE(value)) {
        // A range contributes only its upper end.
        highestRate(gst_value_get_fraction_range_max(value), num, den);
    }
}

QString sysAttribute(udev_device* device, const char* name)
{
    const char* value = udev_device_get_sysattr_value(device, name);
    // Returns an empty string when the attribute is absent, and trims the trailing newline that
    // sysfs values carry.
    return value ? QString::fromUtf8(value).trimmed() : QString();
}

QString cameraIdOf(udev_device* usb)
{
    bool vendorOk = false;
    bool productOk = false;
    // idVendor and idProduct are read as hexadecimal text.
    const unsigned vendor = sysAttribute(usb, "idVendor").toUInt(&vendorOk, 16);
    const unsigned product = sysAttribute(usb, "idProduct").toUInt(&productOk, 16);
    const auto location
        = RYUvcId::location(sysAttribute(usb, "busnum").toInt(), sysAttribute(usb, "devpath"));
    // Returns an empty id when either USB id or the bus location cannot be read, so such a device
    // matches no requested id.
    if (!vendorOk || !productOk || !location)
        return QString();
    return RYUvcId::make(*location, vendor, product);
}

enum class Capture { Yes, No, CannotOpen };

Capture capturesVideo(const char* node, int* openError)
{
    // Opened non-blocking so that probing a busy node does not wait; the errno of a failed open is
    // handed back.
    RYFd fd(::open(node, O_RDWR | O_NONBLOCK | O_CLOEXEC));
    if (!fd.isValid()) {
        *openError = errno;
        return Capture::CannotOpen;
    }
    v4l2_capability capability {};
    // A node that opens but does not answer QUERYCAP counts as not capturing, not as unopenable.
    if (::ioctl(fd.get(), VIDIOC_QUERYCAP, &capability) < 0)
        return Capture::No;
    // capabilities covers every node of the device, metadata ones included.
    const quint32 caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps
                                                                          : capability.capabilities;
    // When V4L2_CAP_DEVICE_CAPS is set, device_caps describes this node alone, so a metadata node
    // reports no capture bit.
    return (caps & V4L2_CAP_VIDEO_CAPTURE) != 0 ? Capture::Yes : Capture::No;
}

} // namespace

bool ryGstReady()
{
    static std::once_flag once;
    static bool ready = false;
    // call_once makes the start thread-safe and single. A failure is remembered, so later calls
    // return false without retrying, and the error text is dropped.
    std::call_once(once, [] {
        GError* error = nullptr;
        ready = gst_init_check(nullptr, nullptr, &error);
        if (error)
            g_error_free(error);
    });
    return ready;
}

QVector<RYCaptureFormat> ryCaptureFormats(const GstCaps* caps)
{
    QVector<RYCaptureFormat> formats;
    if (!caps)
        return formats;
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        const GstStructure* s = gst_caps_get_structure(caps, i);
        RYCaptureFormat format;
        int width = 0;
        int height = 0;
        // Structures whose width or height is a range rather than an int fail
        // gst_structure_get_int and are skipped.
        if (!gst_structure_get_int(s, "width", &width) || !gst_structure_get_int(s, "height", &height)
            || width <= 0 || height <= 0)
            continue;
        format.size = QSize(width, height);
        format.media = gst_structure_get_name(s);
        if (const char* pixels = gst_structure_get_string(s, "format"))
            format.pixelFormat = pixels;
        // Without a framerate field the rate stays 0/1.
        highestRate(gst_structure_get_value(s, "framerate"), &format.rateNum, &format.rateDen);
        formats.append(format);
    }
    return formats;
}

QVector<RYCaptureFormat> ryShowableFormats(const QVector<RYCaptureFormat>& formats)
{
    QVector<RYCaptureFormat> showable;
    // Without GStreamer the result is empty, not the unfiltered list.
    if (!ryGstReady())
        return showable;
    for (const RYCaptureFormat& format : formats) {
        // JPEG is always kept; formats that are neither raw nor JPEG stay false and are dropped.
        bool shown = format.media == kJpegMedia;
        if (format.media == kRawMedia) {
            // A raw format without a pixel format becomes bare video/x-raw caps, which intersect
            // whenever the converter takes any raw input.
            RYCapsPtr caps(gst_caps_new_empty_simple(kRawMedia.constData()));
            if (!format.pixelFormat.isEmpty())
                gst_caps_set_simple(caps.get(), "format", G_TYPE_STRING, format.pixelFormat.constData(), nullptr);
            shown = gst_caps_can_intersect(caps.get(), convertibleCaps());
        }
        if (shown)
            showable.append(format);
    }
    return showable;
}

QVector<RYCaptureFormat> ryFastestPerSize(const QVector<RYCaptureFormat>& formats)
{
    QVector<RYCaptureFormat> fastest;
    for (const RYCaptureFormat& format : formats) {
        // Linear search, so each size keeps the position where it first appeared even when a later
        // format replaces it.
        const auto same = std::find_if(fastest.begin(), fastest.end(),
            [&format](const RYCaptureFormat& chosen) { return chosen.size == format.size; });
        if (same == fastest.end()) {
            fastest.append(format);
            continue;
        }
        const bool faster = isFaster(format.rateNum, format.rateDen, same->rateNum, same->rateDen);
        const bool asFast = !faster && !isFaster(same->rateNum, same->rateDen, format.rateNum, format.rateDen);
        // For example, MJPEG 1920x1080 at 30/1 followed by raw 1920x1080 at 5/1 stays MJPEG. A raw
        // one at 30/1 instead replaces it, being as fast and raw.
        if (faster || (asFast && same->media != kRawMedia && format.media == kRawMedia))
            *same = format;
    }
    return fastest;
}

double ryFrameRate(int rateNum, int rateDen)
{
    // For example, 30000/1001 gives about 29.97.
    return rateDen == 0 ? 0.0 : double(rateNum) / rateDen;
}

RYV4l2CaptureSource::RYV4l2CaptureSource(QString node)
    : node(std::move(node))
{
}

RYVideoNode RYV4l2CaptureSource::nodeForCamera(const QString& id)
{
    // An empty path is returned when udev cannot start or scan, or when no node matches.
    RYVideoNode closed;
    RYUdev context(udev_new());
    if (!context)
        return closed;
    RYUdevEnumerate walk(udev_enumerate_new(context.get()));
    if (!walk || udev_enumerate_add_match_subsystem(walk.get(), "video4linux") < 0
        || udev_enumerate_scan_devices(walk.get()) < 0)
        return closed;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(walk.get()))
    {
        RYUdevDevice video(udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        if (!video)
            continue;
        // The metadata node of a camera has a higher index; reading it is cheaper than opening.
        const QString index = sysAttribute(video.get(), "index");
        // A missing index attribute does not skip the node; only a present, nonzero index does.
        if (!index.isEmpty() && index != QLatin1String("0"))
            continue;
        // Owned by its child.
        udev_device* usb = udev_device_get_parent_with_subsystem_devtype(video.get(), "usb", "usb_device");
        const char* devnode = udev_device_get_devnode(video.get());
        // Ids are compared without regard to case.
        if (!usb || !devnode || cameraIdOf(usb).compare(id, Qt::CaseInsensitive) != 0)
            continue;
        int openError = 0;
        const Capture capture = capturesVideo(devnode, &openError);
        // The first node that opens and captures wins at once.
        if (capture == Capture::Yes)
            return {QString::fromUtf8(devnode), 0};
        // Otherwise only the first unopenable node is kept, with its errno, so a later success can
        // still override it.
        if (capture == Capture::CannotOpen && closed.path.isEmpty())
            closed = {QString::fromUtf8(devnode), openError};
    }
    return closed;
}

QString RYV4l2CaptureSource::describe() const
{
    return node;
}

bool RYV4l2CaptureSource::isGone() const
{
    // Checked afresh on each call against the file system.
    return !QFileInfo::exists(node);
}

QVector<RYCaptureFormat> RYV4l2CaptureSource::formats()
{
    if (!ryGstReady())
        return {};
    GstElement* made = gst_element_factory_make("v4l2src", nullptr);
    if (!made)
        return {};
    // ref_sink takes the floating reference, so the owning pointer's unref frees the element.
    RYElementPtr source(GST_ELEMENT(gst_object_ref_sink(made)));
    g_object_set(source.get(), "device", node.toUtf8().constData(), nullptr);
    QVector<RYCaptureFormat> formats;
    // The node answers its formats once it is open, which READY does.
    if (gst_element_set_state(source.get(), GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS) {
        RYPadPtr pad(gst_element_get_static_pad(source.get(), "src"));
        RYCapsPtr caps(gst_pad_query_caps(pad.get(), nullptr));
        formats = ryCaptureFormats(caps.get());
    }
    // Set back to NULL even when READY failed, so the device is closed before the element is
    // released.
    gst_element_set_state(source.get(), GST_STATE_NULL);
    return formats;
}

GstElement* RYV4l2CaptureSource::makeElement(const RYCaptureFormat&)
{
    // The format is ignored here; what the node delivers is left to negotiation with whatever is
    // linked after the element.
    GstElement* source = gst_element_factory_make("v4l2src", nullptr);
    if (source)
        g_object_set(source, "device", node.toUtf8().constData(), nullptr);
    return source;
}

RYTestCaptureSource::RYTestCaptureSource(const QByteArray& caps, int scroll)
    : scroll(scroll)
{
    if (!ryGstReady())
        return;
    // Unparsable text gives null caps, which ryCaptureFormats turns into an empty list.
    RYCapsPtr parsed(gst_caps_from_string(caps.constData()));
    offered = ryCaptureFormats(parsed.get());
}

QString RYTestCaptureSource::describe() const
{
    return QStringLiteral("test pattern");
}

QVector<RYCaptureFormat> RYTestCaptureSource::formats()
{
    return offered;
}

GstElement* RYTestCaptureSource::makeElement(const RYCaptureFormat& format)
{
    GstElement* pattern = gst_element_factory_make("videotestsrc", nullptr);
    if (!pattern)
        return nullptr;
    // is-live makes the pattern pace its frames in real time like a camera.
    g_object_set(pattern, "is-live", TRUE, "horizontal-speed", scroll, nullptr);
    // Raw formats use the bare pattern; only JPEG gets the encoder bin.
    if (format.media != kJpegMedia)
        return pattern;
    GstElement* encoder = gst_element_factory_make("jpegenc", nullptr);
    GstElement* bin = gst_bin_new(nullptr);
    if (!encoder) {
        // Sinking and then dropping the floating references frees both elements, which nobody else
        // holds yet.
        gst_object_unref(gst_object_ref_sink(pattern));
        gst_object_unref(gst_object_ref_sink(bin));
        return nullptr;
    }
    // The pattern is told its size itself: through the encoder alone it may
    // start at its own default size before the caps downstream reach it.
    GstCaps* raw = gst_caps_new_simple("video/x-raw", "width", G_TYPE_INT, format.size.width(), "height",
        G_TYPE_INT, format.size.height(), nullptr);
    // The rate is set only when known; otherwise framerate stays open for negotiation.
    if (format.rateNum > 0)
        gst_caps_set_simple(raw, "framerate", GST_TYPE_FRACTION, format.rateNum, format.rateDen, nullptr);
    // From here on the bin owns the pattern and the encoder.
    gst_bin_add_many(GST_BIN(bin), pattern, encoder, nullptr);
    gst_element_link_filtered(pattern, encoder, raw);
    // link_filtered takes its own reference to the caps, so this one is dropped.
    gst_caps_unref(raw);
    RYPadPtr pad(gst_element_get_static_pad(encoder, "src"));
    // The ghost pad exposes the encoder's output as the bin's src pad; it keeps its own reference
    // to the target, so the local pad reference can go.
    gst_element_add_pad(bin, gst_ghost_pad_new("src", pad.get()));
    return bin;
}
