#include "ryscmosgst.h"

#include "rypreviewcarrier.h"
#include "rysyslog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QWidget>

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// A camera may take a while to deliver its first frame after opening.
constexpr auto kFirstFrameLimit = std::chrono::seconds(10);
constexpr auto kFinishLimit = std::chrono::seconds(30);
// What a cut recording loses at most.
constexpr guint kFragmentMs = 1000;

struct GstObjectUnref {
    void operator()(gpointer object) const { gst_object_unref(object); }
};
using ElementPtr = std::unique_ptr<GstElement, GstObjectUnref>;
using BusPtr = std::unique_ptr<GstBus, GstObjectUnref>;
using PadPtr = std::unique_ptr<GstPad, GstObjectUnref>;

struct CapsUnref {
    void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
};
using CapsPtr = std::unique_ptr<GstCaps, CapsUnref>;

// Added to the bin, which then owns it.
GstElement* addElement(GstBin* bin, const char* factory)
{
    GstElement* element = gst_element_factory_make(factory, nullptr);
    if (element)
        gst_bin_add(bin, element);
    return element;
}

GstCaps* capsFor(const RYCaptureFormat& format)
{
    GstCaps* caps = gst_caps_new_simple(format.media.constData(), "width", G_TYPE_INT,
        format.size.width(), "height", G_TYPE_INT, format.size.height(), nullptr);
    if (!format.pixelFormat.isEmpty())
        gst_caps_set_simple(caps, "format", G_TYPE_STRING, format.pixelFormat.constData(), nullptr);
    if (format.rateNum > 0)
        gst_caps_set_simple(caps, "framerate", GST_TYPE_FRACTION, format.rateNum, format.rateDen, nullptr);
    return caps;
}

GstElement* addFilter(GstBin* bin, GstCaps* caps)
{
    CapsPtr owned(caps);
    GstElement* filter = addElement(bin, "capsfilter");
    if (filter)
        g_object_set(filter, "caps", caps, nullptr);
    return filter;
}

} // namespace

// What the streaming threads and the GUI thread share.
struct RYSCMOSGST::Stream {
    std::mutex mutex;
    std::condition_variable changed;
    QString name;
    std::shared_ptr<RYFrameSlot> slot = std::make_shared<RYFrameSlot>();
    StillDone stillDone;
    RecordFailed recordFailedHandler;
    LostDone lostDone;
    // The running pipeline's camera element and recording branch; not owned.
    GstElement* source = nullptr;
    GstElement* recordBin = nullptr;
    int pendingStills = 0;
    quint64 frames = 0;
    int errors = 0;
    bool gotFrame = false;
    bool failed = false;
    bool recordFailed = false;
    bool ended = false;
    bool lost = false;

    void reset(GstElement* camera, GstElement* recording)
    {
        std::lock_guard<std::mutex> lock(mutex);
        source = camera;
        recordBin = recording;
        errors = 0;
        gotFrame = failed = recordFailed = ended = lost = false;
    }

    // The camera cannot be read any more, as when it was pulled out; a
    // format it refuses is a stream error, not this.
    bool isLoss(GstMessage* message, const GError* error) const
    {
        GstObject* origin = GST_MESSAGE_SRC(message);
        return source && error && error->domain == GST_RESOURCE_ERROR
            && (origin == GST_OBJECT(source) || gst_object_has_as_ancestor(origin, GST_OBJECT(source)));
    }

    static GstBusSyncReply onMessage(GstBus*, GstMessage* message, gpointer self)
    {
        static_cast<Stream*>(self)->handle(message);
        gst_message_unref(message);
        return GST_BUS_DROP;
    }

    void handle(GstMessage* message)
    {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            fault(message);
        } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
            std::lock_guard<std::mutex> lock(mutex);
            ended = true;
            changed.notify_all();
        }
    }

    // A fault inside the recording branch ends the recording only; the
    // camera's own stream goes on. A camera that is gone is lost, whatever
    // failed before: its recording is finished as at a removal.
    void fault(GstMessage* message)
    {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        const QString text = QString::fromUtf8(error ? error->message : "?");
        std::function<void()> notify;
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++errors;
            changed.notify_all();
            const bool loss = !lost && isLoss(message, error);
            // The elements behind the first fault only echo it.
            if ((failed || recordFailed) && !loss) {
                if (error)
                    g_error_free(error);
                return;
            }
            const bool inRecording = !loss && recordBin
                && gst_object_has_as_ancestor(GST_MESSAGE_SRC(message), GST_OBJECT(recordBin));
            const QString where = inRecording ? QStringLiteral(" recording") : QString();
            rySysLog(LOG_ERR, QStringLiteral("%1%2: %3").arg(name, where, text));
            if (loss) {
                lost = failed = true;
                notify = lostDone;
            } else if (inRecording) {
                recordFailed = true;
                notify = recordFailedHandler;
            } else {
                failed = true;
            }
        }
        if (error)
            g_error_free(error);
        if (notify)
            notify();
    }

    static GstFlowReturn onSample(GstAppSink* sink, gpointer self)
    {
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (sample) {
            static_cast<Stream*>(self)->take(sample);
            gst_sample_unref(sample);
        }
        return GST_FLOW_OK;
    }

    void take(GstSample* sample)
    {
        GstVideoInfo info;
        if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample)))
            return;
        GstVideoFrame frame;
        if (!gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample), GST_MAP_READ))
            return;
        const QImage picture(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
            GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
            GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32);
        slot->store(picture);
        StillDone done;
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++frames;
            gotFrame = true;
            if (pendingStills > 0 && stillDone) {
                --pendingStills;
                done = stillDone;
            }
            changed.notify_all();
        }
        if (done)
            deliverStill(picture, done);
        gst_video_frame_unmap(&frame);
    }

    static void deliverStill(const QImage& picture, const StillDone& done)
    {
        const QString folder = stillFolder();
        if (folder.isEmpty()) {
            done(QString());
            return;
        }
        // A name nobody can guess, created afresh: no link planted in its place is followed.
        QTemporaryFile file(folder + QStringLiteral("/lumvarnx-still-XXXXXX.jpg"));
        // A full disk shows only when the buffer is flushed; the cut file goes with the object.
        const bool written = file.open() && picture.save(&file, "JPG") && file.flush();
        done(written ? file.fileName() : QString());
    }

    template <typename Ready> bool waitFor(std::chrono::seconds limit, Ready ready)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, limit, ready);
    }
};

struct RYSCMOSGST::Pipeline {
    ElementPtr bin;
    BusPtr bus;

    ~Pipeline()
    {
        // Joins the streaming threads: no callback runs after this.
        if (bin)
            gst_element_set_state(bin.get(), GST_STATE_NULL);
        if (bus)
            gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);
    }
};

namespace {

// tee ! queue ! videoconvert ! I420 ! x264enc ! qtmux ! filesink, in a bin of
// its own so that its faults are told from the camera's; null when it cannot
// be built.
GstElement* addRecording(GstBin* bin, GstElement* tee, const QString& path)
{
    GstElement* recording = gst_bin_new("recording");
    gst_bin_add(bin, recording);
    GstBin* branch = GST_BIN(recording);
    GstElement* queue = addElement(branch, "queue");
    GstElement* convert = addElement(branch, "videoconvert");
    GstElement* planar
        = addFilter(branch, gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", nullptr));
    GstElement* encoder = addElement(branch, "x264enc");
    GstElement* muxer = addElement(branch, "qtmux");
    GstElement* file = addElement(branch, "filesink");
    if (!queue || !convert || !planar || !encoder || !muxer || !file)
        return nullptr;
    // Recording runs in real time beside the live picture, so speed beats size.
    gst_util_set_object_arg(G_OBJECT(encoder), "speed-preset", "superfast");
    gst_util_set_object_arg(G_OBJECT(encoder), "tune", "zerolatency");
    // The index goes out with every fragment, not only at the end: a file cut
    // by a full disk, a killed program or a pulled cable still plays.
    g_object_set(muxer, "fragment-duration", kFragmentMs, nullptr);
    g_object_set(file, "location", QFile::encodeName(path).constData(), nullptr);
    PadPtr input(gst_element_get_static_pad(queue, "sink"));
    if (!gst_element_add_pad(recording, gst_ghost_pad_new("sink", input.get()))
        || !gst_element_link_many(queue, convert, planar, encoder, muxer, file, nullptr)
        || !gst_element_link(tee, recording))
        return nullptr;
    return recording;
}

// source ! format ! [jpegdec] ! videoconvert ! BGRx ! tee ! queue ! appsink
//                                                      tee ! recording
// Gives the tee, null when the pipeline cannot be built.
GstElement* buildLive(GstBin* bin, GstElement* source, const RYCaptureFormat& format,
    GstAppSinkCallbacks* callbacks, gpointer stream)
{
    gst_bin_add(bin, source);
    GstElement* wanted = addFilter(bin, capsFor(format));
    GstElement* decode = format.media == "image/jpeg" ? addElement(bin, "jpegdec") : nullptr;
    GstElement* convert = addElement(bin, "videoconvert");
    GstElement* pixels = addFilter(bin, gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", nullptr));
    GstElement* tee = addElement(bin, "tee");
    GstElement* previewQueue = addElement(bin, "queue");
    GstElement* sink = addElement(bin, "appsink");
    if (!wanted || (format.media == "image/jpeg" && !decode) || !convert || !pixels || !tee || !previewQueue || !sink)
        return nullptr;
    // The picture may fall behind; the camera must not wait for it.
    g_object_set(previewQueue, "max-size-buffers", 2u, "max-size-time", guint64(0), "max-size-bytes", 0u, nullptr);
    gst_util_set_object_arg(G_OBJECT(previewQueue), "leaky", "downstream");
    g_object_set(sink, "sync", FALSE, "max-buffers", 1u, "drop", TRUE, nullptr);
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), callbacks, stream, nullptr);
    const bool linked = gst_element_link(source, wanted)
        && (decode ? gst_element_link_many(wanted, decode, convert, nullptr) : gst_element_link(wanted, convert))
        && gst_element_link_many(convert, pixels, tee, previewQueue, sink, nullptr);
    return linked ? tee : nullptr;
}

} // namespace

std::unique_ptr<RYSCMOSGST> RYSCMOSGST::create(QWidget* host, std::unique_ptr<RYCaptureSource> source,
    std::unique_ptr<UVCParameterControl> control)
{
    if (!source || !ryGstReady())
        return nullptr;
    rySysLog(LOG_INFO, source->describe());
    std::unique_ptr<RYSCMOSGST> session(new RYSCMOSGST(std::move(source), std::move(control)));
    if (session->formats.isEmpty()) {
        rySysLog(LOG_ERR, QStringLiteral("%1 offers no frame size").arg(session->stream->name));
        return nullptr;
    }
    session->active = session->formats.first();
    if (!session->run(QString()))
        return nullptr;
    if (host)
        session->showIn(host);
    return session;
}

RYSCMOSGST::RYSCMOSGST(std::unique_ptr<RYCaptureSource> source, std::unique_ptr<UVCParameterControl> control)
    : source(std::move(source))
    , control(std::move(control))
    , stream(std::make_unique<Stream>())
{
    stream->name = this->source->describe();
    formats = ryFastestPerSize(this->source->formats());
}

// The host keeps the last picture of its previous camera until this one shows.
void RYSCMOSGST::showIn(QWidget* host)
{
    qDeleteAll(host->findChildren<RYPreviewCarrier*>(QString(), Qt::FindDirectChildrenOnly));
    carrier = new RYPreviewCarrier(host, stream->slot);
    carrier->raise();
    carrier->show();
}

RYSCMOSGST::~RYSCMOSGST()
{
    // The carrier stays with the host and shows the last picture.
    stopCamera();
}

bool RYSCMOSGST::run(const QString& recordPath)
{
    static GstAppSinkCallbacks callbacks = [] {
        GstAppSinkCallbacks made {};
        made.new_sample = &Stream::onSample;
        return made;
    }();
    halt();
    auto built = std::make_unique<Pipeline>();
    built->bin = ElementPtr(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr))));
    GstBin* bin = GST_BIN(built->bin.get());
    GstElement* element = source->makeElement(active);
    GstElement* tee = element ? buildLive(bin, element, active, &callbacks, stream.get()) : nullptr;
    GstElement* recording = tee && !recordPath.isEmpty() ? addRecording(bin, tee, recordPath) : nullptr;
    if (!tee || (!recordPath.isEmpty() && !recording)) {
        rySysLog(LOG_ERR, QStringLiteral("%1: cannot build the capture pipeline").arg(stream->name));
        return false;
    }
    stream->reset(element, recording);
    built->bus = BusPtr(gst_element_get_bus(built->bin.get()));
    gst_bus_set_sync_handler(built->bus.get(), &Stream::onMessage, stream.get(), nullptr);
    const bool started = gst_element_set_state(built->bin.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE
        && stream->waitFor(kFirstFrameLimit,
            [this] { return stream->gotFrame || stream->failed || stream->recordFailed; })
        && !stream->failed && !stream->recordFailed;
    if (!started) {
        rySysLog(LOG_ERR, QStringLiteral("%1 delivers no picture at %2x%3")
                              .arg(stream->name)
                              .arg(active.size.width())
                              .arg(active.size.height()));
        return false;
    }
    pipeline = std::move(built);
    return true;
}

bool RYSCMOSGST::finishRecording()
{
    if (!recording || !pipeline)
        return true;
    recording = false;
    bool writable = false;
    int errors = 0;
    {
        std::lock_guard<std::mutex> lock(stream->mutex);
        writable = !stream->recordFailed && (!stream->failed || stream->lost);
        errors = stream->errors;
    }
    // The movie is finished once the muxer has seen the end of the stream,
    // which a broken recording branch never passes. It is given past the
    // camera, which sends none once it is gone.
    if (writable) {
        PadPtr cameraPad(gst_element_get_static_pad(stream->source, "src"));
        PadPtr past(cameraPad ? gst_pad_get_peer(cameraPad.get()) : nullptr);
        if (past)
            gst_pad_send_event(past.get(), gst_event_new_eos());
        const bool over = stream->waitFor(
            kFinishLimit, [this, errors] { return stream->ended || stream->recordFailed || stream->errors > errors; });
        if (!over)
            rySysLog(LOG_ERR, QStringLiteral("%1: the recording was not completed in time").arg(stream->name));
    }
    bool finished = false;
    {
        std::lock_guard<std::mutex> lock(stream->mutex);
        finished = stream->ended && !stream->recordFailed && stream->errors == errors;
    }
    halt();
    return finished;
}

void RYSCMOSGST::halt()
{
    pipeline.reset();
    std::lock_guard<std::mutex> lock(stream->mutex);
    stream->source = nullptr;
    stream->recordBin = nullptr;
}

bool RYSCMOSGST::startCamera()
{
    if (!pipeline)
        run(QString());
    return isCameraRunning();
}

void RYSCMOSGST::stopCamera()
{
    finishRecording();
    halt();
    std::lock_guard<std::mutex> lock(stream->mutex);
    stream->pendingStills = 0;
}

bool RYSCMOSGST::isCameraRunning() const
{
    if (!pipeline)
        return false;
    std::lock_guard<std::mutex> lock(stream->mutex);
    return !stream->failed;
}

void RYSCMOSGST::setStillHandler(StillDone done)
{
    std::lock_guard<std::mutex> lock(stream->mutex);
    stream->stillDone = std::move(done);
}

void RYSCMOSGST::setLostHandler(LostDone done)
{
    std::lock_guard<std::mutex> lock(stream->mutex);
    stream->lostDone = std::move(done);
}

void RYSCMOSGST::snap()
{
    std::unique_lock<std::mutex> lock(stream->mutex);
    if (pipeline) {
        ++stream->pendingStills;
        return;
    }
    const StillDone done = stream->stillDone;
    lock.unlock();
    // No frame will come to serve it.
    if (done)
        done(QString());
}

QString RYSCMOSGST::stillFolder()
{
    // The runtime folder is the user's alone (its owner and mode are checked);
    // without one, the program's own cache folder is made so.
    static const QString folder = [] {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtime.isEmpty())
            return runtime;
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        const bool own = !cache.isEmpty() && QDir().mkpath(cache)
            && QFile::setPermissions(cache, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return own ? cache : QString();
    }();
    return folder;
}

bool RYSCMOSGST::captureVideo(const QString& path)
{
    if (!pipeline || recording || path.isEmpty())
        return false;
    // The window hands over a name it claimed with an empty file; anything else is someone's.
    const QFileInfo existing(path);
    if (existing.exists() && (existing.isSymLink() || !existing.isFile() || existing.size() > 0)) {
        rySysLog(LOG_ERR, QStringLiteral("%1 exists already").arg(path));
        return false;
    }
    if (run(path)) {
        recording = true;
        return true;
    }
    // Nothing was there before: what a failed start left is not the user's.
    QFile::remove(path);
    run(QString());
    return false;
}

bool RYSCMOSGST::isCapture() const
{
    return recording;
}

bool RYSCMOSGST::stopCapture()
{
    if (!recording)
        return true;
    const bool finished = finishRecording();
    run(QString());
    return finished;
}

void RYSCMOSGST::setRecordFailedHandler(RecordFailed failed)
{
    std::lock_guard<std::mutex> lock(stream->mutex);
    stream->recordFailedHandler = std::move(failed);
}

bool RYSCMOSGST::dropFailedRecording()
{
    if (!recording)
        return false;
    {
        std::lock_guard<std::mutex> lock(stream->mutex);
        if (!stream->recordFailed)
            return false;
    }
    recording = false;
    halt();
    run(QString());
    return true;
}

QList<QSize> RYSCMOSGST::getReso() const
{
    QList<QSize> sizes;
    for (const RYCaptureFormat& format : formats)
        sizes.append(format.size);
    return sizes;
}

bool RYSCMOSGST::setPreviewRes(int index)
{
    if (index < 0 || index >= formats.size())
        return false;
    finishRecording();
    const RYCaptureFormat working = active;
    active = formats.at(index);
    if (run(QString()))
        return true;
    active = working;
    run(QString());
    return false;
}

double RYSCMOSGST::getFrameRate() const
{
    return ryFrameRate(active.rateNum, active.rateDen);
}

void RYSCMOSGST::resizeWindow(int width, int height)
{
    if (carrier)
        carrier->resize(width, height);
}

UVCParameterControl* RYSCMOSGST::cameraControl() const
{
    return control.get();
}

quint64 RYSCMOSGST::framesSeen() const
{
    std::lock_guard<std::mutex> lock(stream->mutex);
    return stream->frames;
}
