/*
 * Wraps the test pattern source so that each stream it makes behaves like a V4L2 camera.
 * makeElement attaches a buffer probe to the pattern's source pad, and onFrame then decides for
 * each frame whether to pass it, drop it or fail it. Faults come from the shared FakeV4l2Camera.
 * Start faults are fixed when the element is made and fire on the first frame. Streaming faults
 * are taken once from camera.next, which the test sets from its own thread. A failed frame first
 * posts the element's own error, then returns a flow error so that the base source posts its
 * internal error and end of stream.
 */
#include "fakev4l2source.h"

#include <gst/gst.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Chosen once per stream in makeElement, in this order of precedence: busy, then refused, then too
// wide.
enum class StartFault { None, Busy, Refused, TooWide };

// One stream of the camera: the probe on the pattern's own pad plays the
// camera, so that the pattern's base source reacts to each failure as
// v4l2src's base source does.
struct Stream {
    std::shared_ptr<FakeV4l2Camera> camera;
    // The element the session got, standing for v4l2src; owned by the pipeline.
    GstElement* element = nullptr;
    QSize size;
    StartFault startFault = StartFault::None;
    // True until the stream's first buffer arrives, so the first-frame delay and the start fault
    // happen once for each started stream.
    bool first = true;
};

// The element fails the frame it was handed; the base source then posts
// "Internal data stream error." and sends the end of stream.
GstPadProbeReturn fail(GstPadProbeInfo* info, GstFlowReturn flow)
{
    // Returning HANDLED makes the probe the owner of the buffer, so it is released here and the
    // data cleared; the flow value set below is what the pattern's push gets back.
    gst_buffer_unref(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_PAD_PROBE_INFO_DATA(info) = nullptr;
    GST_PAD_PROBE_INFO_FLOW_RETURN(info) = flow;
    return GST_PAD_PROBE_HANDLED;
}

// Climbs to the outermost parent, so the searches cover the whole pipeline and not only the
// source's bin.
GstElement* topOf(GstElement* element)
{
    GstElement* top = element;
    while (GstObject* parent = GST_OBJECT_PARENT(top))
        top = GST_ELEMENT(parent);
    return top;
}

// The elements made by the factory anywhere in the element's pipeline; each
// one with a reference.
QList<GstElement*> elementsOf(GstElement* element, const char* factory)
{
    QList<GstElement*> found;
    GstElement* top = topOf(element);
    if (!GST_IS_BIN(top))
        return found;
    // Descends into nested bins; each match gains a reference that the caller must drop.
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(top));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* child = GST_ELEMENT(g_value_get_object(&item));
        GstElementFactory* made = gst_element_get_factory(child);
        if (made && std::strcmp(GST_OBJECT_NAME(made), factory) == 0)
            found << GST_ELEMENT(gst_object_ref(child));
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return found;
}

// Every recording's encoder takes its time with each frame.
void slowEncoders(const Stream& stream)
{
    if (stream.camera->encodeMs <= 0)
        return;
    for (GstElement* encoder : elementsOf(stream.element, "x264enc")) {
        // Called on every passed frame; the tag ensures each encoder gets only one probe, while an
        // encoder added by a later recording is probed on its next frame.
        if (!g_object_get_data(G_OBJECT(encoder), "lx-slow")) {
            g_object_set_data(G_OBJECT(encoder), "lx-slow", encoder);
            GstPad* input = gst_element_get_static_pad(encoder, "sink");
            gst_pad_add_probe(
                input, GST_PAD_PROBE_TYPE_BUFFER,
                [](GstPad*, GstPadProbeInfo*, gpointer ms) {
                    // Blocks the thread that pushes into the encoder for encodeMs on every buffer.
                    std::this_thread::sleep_for(std::chrono::milliseconds(GPOINTER_TO_INT(ms)));
                    return GST_PAD_PROBE_OK;
                },
                GINT_TO_POINTER(stream.camera->encodeMs), nullptr);
            gst_object_unref(input);
        }
        gst_object_unref(encoder);
    }
}

GstPadProbeReturn failAtStart(Stream& stream, GstPadProbeInfo* info)
{
    const QByteArray node = stream.camera->node.toUtf8();
    switch (stream.startFault) {
    case StartFault::Busy:
        GST_ELEMENT_ERROR(stream.element, RESOURCE, BUSY, ("Device '%s' is busy", node.constData()),
                          ("Call to S_FMT failed for YUYV @ %dx%d: Device or resource busy", stream.size.width(),
                           stream.size.height()));
        break;
    case StartFault::Refused:
        GST_ELEMENT_ERROR(stream.element, RESOURCE, SETTINGS, ("Device '%s' has no supported format", node.constData()),
                          ("Call to TRY_FMT failed for YUYV @ %dx%d: Invalid argument", stream.size.width(),
                           stream.size.height()));
        break;
    case StartFault::TooWide:
        GST_ELEMENT_ERROR(stream.element, RESOURCE, SETTINGS, ("Failed to allocate required memory."),
                          ("Buffer pool activation failed"));
        break;
    case StartFault::None:
        break;
    }
    // NOT_NEGOTIATED matches the failed negotiation that v4l2src reports after these errors.
    return fail(info, GST_FLOW_NOT_NEGOTIATED);
}

GstPadProbeReturn failStreaming(Stream& stream, GstPadProbeInfo* info, int fault)
{
    // The resource error is posted first, then the gone timer starts; the optional sleep delays
    // the flow error, and with it the base source's error and end of stream, by lateStreamErrorMs.
    if (fault == FakeV4l2Camera::Pull) {
        GST_ELEMENT_ERROR(stream.element, RESOURCE, READ, ("Could not read from resource."),
                          ("poll error 1: No such device (19)"));
        stream.camera->nodeGoes();
        if (stream.camera->lateStreamErrorMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(stream.camera->lateStreamErrorMs));
        return fail(info, GST_FLOW_ERROR);
    }
    // The error is posted from every jpegdec found; when there is none, only the flow error
    // follows.
    const QList<GstElement*> decoders = elementsOf(stream.element, "jpegdec");
    for (GstElement* decoder : decoders) {
        GST_ELEMENT_ERROR(decoder, STREAM, DECODE, ("Failed to decode JPEG image"),
                          ("Decode error #53: Invalid JPEG file structure: two SOI markers"));
        gst_object_unref(decoder);
    }
    return fail(info, GST_FLOW_ERROR);
}

GstPadProbeReturn onFrame(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    Stream& stream = *static_cast<Stream*>(data);
    FakeV4l2Camera& camera = *stream.camera;
    if (stream.first) {
        stream.first = false;
        if (camera.firstFrameMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(camera.firstFrameMs));
        if (stream.startFault != StartFault::None)
            return failAtStart(stream, info);
    }
    // exchange takes the fault and clears it in one step, so each pull() or corruptFrame() from
    // the test thread fails exactly one frame.
    const int fault = camera.next.exchange(FakeV4l2Camera::None);
    if (fault != FakeV4l2Camera::None)
        return failStreaming(stream, info, fault);
    // Pending faults are checked first, so a held stream can still break; frames that are not
    // faulted go nowhere.
    if (camera.held)
        return GST_PAD_PROBE_DROP;
    slowEncoders(stream);
    return GST_PAD_PROBE_OK;
}

// The pattern itself, inside the element that a motion-JPEG format gives.
GstElement* patternOf(GstElement* element)
{
    // A motion-JPEG format yields a bin, and the first source inside it is the pattern; any other
    // element is the pattern itself.
    if (!GST_IS_BIN(element))
        return element;
    GstElement* found = nullptr;
    GstIterator* it = gst_bin_iterate_sources(GST_BIN(element));
    GValue item = G_VALUE_INIT;
    if (gst_iterator_next(it, &item) == GST_ITERATOR_OK)
        found = GST_ELEMENT(g_value_get_object(&item));
    g_value_unset(&item);
    gst_iterator_free(it);
    return found;
}

}  // namespace

bool FakeV4l2Camera::isGone() const
{
    // Stays false while goneAt is kNever, since no tick count exceeds the maximum.
    return Clock::now().time_since_epoch().count() >= goneAt;
}

void FakeV4l2Camera::nodeGoes()
{
    // With goneAfterMs 0, the node counts as gone from the moment the resource error is out.
    goneAt = (Clock::now() + std::chrono::milliseconds(goneAfterMs)).time_since_epoch().count();
}

FakeV4l2Source::FakeV4l2Source(std::shared_ptr<FakeV4l2Camera> camera)
    : m_camera(std::move(camera))
    , m_pattern(m_camera->caps, m_camera->scroll)
{
}

QString FakeV4l2Source::describe() const
{
    return m_camera->node;
}

QVector<RYCaptureFormat> FakeV4l2Source::formats()
{
    return m_pattern.formats();
}

GstElement* FakeV4l2Source::makeElement(const RYCaptureFormat& format)
{
    // Every attempt is recorded, including starts that will fail and starts whose element is null.
    m_camera->starts << format.size;
    GstElement* element = m_pattern.makeElement(format);
    GstElement* pattern = element ? patternOf(element) : nullptr;
    // Without a pattern no probe is attached, so that stream never faults.
    if (!pattern)
        return element;
    auto* stream = new Stream;
    stream->camera = m_camera;
    stream->element = element;
    stream->size = format.size;
    if (m_camera->busy)
        stream->startFault = StartFault::Busy;
    else if (m_camera->refused.contains(format.size))
        stream->startFault = StartFault::Refused;
    else if (m_camera->tooWide.contains(format.size))
        stream->startFault = StartFault::TooWide;
    GstPad* output = gst_element_get_static_pad(pattern, "src");
    // The destroy notify frees the Stream together with the probe, so it lives exactly as long as
    // the pad keeps the probe.
    gst_pad_add_probe(output, GST_PAD_PROBE_TYPE_BUFFER, onFrame, stream,
                      [](gpointer data) { delete static_cast<Stream*>(data); });
    gst_object_unref(output);
    return element;
}

bool FakeV4l2Source::isGone() const
{
    return m_camera->isGone();
}
