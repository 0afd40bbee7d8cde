#include "ryrecordingbranch.h"

#include <QFile>

namespace {

// What a cut recording loses at most.
constexpr guint kFragmentMs = 1000;

GstElement* addElement(GstBin* bin, const char* factory)
{
    GstElement* element = gst_element_factory_make(factory, nullptr);
    if (element)
        gst_bin_add(bin, element);
    return element;
}

// The camera's stream must not stop for its recording: whatever the branch
// answers (a full disk, its end), the tee goes on.
GstFlowReturn passOn(GstPad* pad, GstObject* parent, GstBuffer* buffer)
{
    gst_proxy_pad_chain_default(pad, parent, buffer);
    return GST_FLOW_OK;
}

GstFlowReturn passOnList(GstPad* pad, GstObject* parent, GstBufferList* list)
{
    gst_proxy_pad_chain_list_default(pad, parent, list);
    return GST_FLOW_OK;
}

} // namespace

std::shared_ptr<RYRecordingBranch> RYRecordingBranch::build(GstBin* pipeline, GstElement* tee, const QString& path)
{
    std::shared_ptr<RYRecordingBranch> branch(new RYRecordingBranch);
    branch->file = path;
    branch->pipeline.reset(GST_ELEMENT(gst_object_ref(pipeline)));
    branch->tee.reset(GST_ELEMENT(gst_object_ref(tee)));
    branch->bin.reset(GST_ELEMENT(gst_object_ref_sink(gst_bin_new(nullptr))));
    // The writer's end of stream reaches the bus even while the live
    // picture, the pipeline's other end, streams on.
    g_object_set(branch->bin.get(), "message-forward", TRUE, nullptr);
    GstBin* bin = GST_BIN(branch->bin.get());
    GstElement* queue = addElement(bin, "queue");
    GstElement* convert = addElement(bin, "videoconvert");
    GstElement* planar = addElement(bin, "capsfilter");
    GstElement* encoder = addElement(bin, "x264enc");
    GstElement* muxer = addElement(bin, "qtmux");
    GstElement* writer = addElement(bin, "filesink");
    if (!queue || !convert || !planar || !encoder || !muxer || !writer)
        return nullptr;
    branch->writer.reset(GST_ELEMENT(gst_object_ref(writer)));
    RYCapsPtr i420(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", nullptr));
    g_object_set(planar, "caps", i420.get(), nullptr);
    // Recording runs in real time beside the live picture, so speed beats size.
    gst_util_set_object_arg(G_OBJECT(encoder), "speed-preset", "superfast");
    gst_util_set_object_arg(G_OBJECT(encoder), "tune", "zerolatency");
    // The index goes out with every fragment, not only at the end: a file cut
    // by a full disk, a killed program or a pulled cable still plays.
    g_object_set(muxer, "fragment-duration", kFragmentMs, nullptr);
    // A sink that waited for a first frame would take the playing pipeline
    // back to pausing.
    g_object_set(writer, "location", QFile::encodeName(path).constData(), "async", FALSE, nullptr);
    RYPadPtr encoded(gst_element_get_static_pad(encoder, "src"));
    gst_pad_add_probe(
        encoded.get(), GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad*, GstPadProbeInfo*, gpointer count) {
            ++*static_cast<std::atomic<int>*>(count);
            return GST_PAD_PROBE_OK;
        },
        &branch->encoded, nullptr);
    RYPadPtr queueInput(gst_element_get_static_pad(queue, "sink"));
    branch->input.reset(GST_PAD(gst_object_ref(gst_ghost_pad_new("sink", queueInput.get()))));
    gst_pad_set_chain_function(branch->input.get(), passOn);
    gst_pad_set_chain_list_function(branch->input.get(), passOnList);
    if (!gst_element_add_pad(branch->bin.get(), branch->input.get())
        || !gst_element_link_many(queue, convert, planar, encoder, muxer, writer, nullptr))
        return nullptr;
    gst_bin_add(pipeline, branch->bin.get());
    return branch;
}

bool RYRecordingBranch::holds(GstObject* origin) const
{
    return origin == GST_OBJECT(bin.get()) || gst_object_has_as_ancestor(origin, GST_OBJECT(bin.get()));
}

bool RYRecordingBranch::isEndOfFile(GstMessage* message) const
{
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ELEMENT || GST_MESSAGE_SRC(message) != GST_OBJECT(bin.get()))
        return false;
    const GstStructure* forwarded = gst_message_get_structure(message);
    GstMessage* inner = nullptr;
    if (!forwarded || !gst_structure_has_name(forwarded, "GstBinForwarded")
        || !gst_structure_get(forwarded, "message", GST_TYPE_MESSAGE, &inner, nullptr) || !inner)
        return false;
    const bool end = GST_MESSAGE_TYPE(inner) == GST_MESSAGE_EOS && GST_MESSAGE_SRC(inner) == GST_OBJECT(writer.get());
    gst_message_unref(inner);
    return end;
}

bool RYRecordingBranch::play()
{
    if (gst_element_set_state(bin.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return false;
    teePad.reset(gst_element_request_pad_simple(tee.get(), "src_%u"));
    return teePad && gst_pad_link(teePad.get(), input.get()) == GST_PAD_LINK_OK;
}

void RYRecordingBranch::finish()
{
    if (!teePad)
        return;
    using Weak = std::weak_ptr<RYRecordingBranch>;
    // Runs at once when the tee is idle, else on its streaming thread right
    // after its push: the GUI thread waits for no frame.
    gst_pad_add_probe(
        teePad.get(), GST_PAD_PROBE_TYPE_IDLE,
        [](GstPad*, GstPadProbeInfo*, gpointer data) {
            if (const std::shared_ptr<RYRecordingBranch> branch = static_cast<Weak*>(data)->lock()) {
                gst_pad_unlink(branch->teePad.get(), branch->input.get());
                gst_pad_send_event(branch->input.get(), gst_event_new_eos());
            }
            return GST_PAD_PROBE_REMOVE;
        },
        new Weak(weak_from_this()), [](gpointer data) { delete static_cast<Weak*>(data); });
}

void RYRecordingBranch::remove()
{
    // Released first, the tee's pad is unlinked and what a push still under
    // way answers is ignored: the branch can stop.
    if (teePad)
        gst_element_release_request_pad(tee.get(), teePad.get());
    gst_element_set_state(bin.get(), GST_STATE_NULL);
    gst_bin_remove(GST_BIN(pipeline.get()), bin.get());
}
