/*
 * Runs one camera as a GStreamer pipeline: source, caps filter, optional JPEG decoding, conversion
 * to BGRx, then a tee and a leaky queue into an appsink, whose callback stores each frame for the
 * preview and serves pending stills. Stream holds what the streaming threads, the bus sync handler
 * and the GUI thread share, under one mutex with a condition variable that run() and
 * finishRecordings() wait on. run() rebuilds the pipeline and waits for a first frame or a fault.
 * Recordings are tee branches: captureVideo adds them, stopCapture ends them by an end of stream,
 * and takeEndedRecordings removes them once they end or are overdue. Handlers are always called
 * with the state mutex released.
 */
#include "ryscmosgst.h"

#include "rygstptr.h"
#include "rypreviewcarrier.h"
#include "ryrecordingbranch.h"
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

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

// A camera may take a while to deliver its first frame after opening.
constexpr auto kFirstFrameLimit = std::chrono::seconds(10);
// Serves both as the wait in finishRecordings and as the deadline stopCapture gives each
// recording.
constexpr auto kFinishLimit = std::chrono::milliseconds(RYSCMOSGST::kFinishLimitMs);

using Clock = std::chrono::steady_clock;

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
    // Example: image/jpeg at 1280x720 gives "image/jpeg, width=1280, height=720". Format and
    // framerate are added only when known; rateNum 0 leaves any rate open.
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
    // Owned here, so the caps are released even when no filter can be made; the filter's property
    // holds its own reference.
    RYCapsPtr owned(caps);
    GstElement* filter = addElement(bin, "capsfilter");
    if (filter)
        g_object_set(filter, "caps", caps, nullptr);
    return filter;
}

} // namespace

// What the streaming threads and the GUI thread share.
struct RYSCMOSGST::Stream {
    // ended is set by the writer's end of stream, by a fault, by halt() or by a failed start.
    // whole is set only on an end of stream after frames were encoded.
    struct Recording {
        std::shared_ptr<RYRecordingBranch> branch;
        // captureVideo() has not answered yet: an end now is its answer.
        bool starting = true;
        bool stopped = false;
        bool ended = false;
        bool whole = false;
        // Set by stopCapture; after it passes, takeEndedRecordings reports the recording even
        // without its end.
        Clock::time_point deadline;
    };

    std::mutex mutex;
    std::condition_variable changed;
    // Held while stills are answered, so that the answers go out in the
    // order asked: a frame's still before the failed ones after it.
    std::mutex answering;
    QString name;
    // Shared with the carrier, which can outlive this session and keep showing the last frame.
    std::shared_ptr<RYFrameSlot> slot = std::make_shared<RYFrameSlot>();
    StillDone stillDone;
    StreamFailed streamFailed;
    RecordingEnded recordingEnded;
    std::vector<Recording> recordings;
    // Snaps asked for while the stream ran and not yet served by a frame or answered empty.
    int pendingStills = 0;
    quint64 frames = 0;
    // The frame count at the last reset, so framesOfStream counts only the current pipeline's
    // frames.
    quint64 streamStart = 0;
    bool gotFrame = false;
    bool failed = false;
    // The stream has shown its first frame and run() has answered.
    bool running = false;
    // The first fault of the stream was another program holding the camera.
    bool busy = false;

    void reset()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Called before the new pipeline's bus handler is set and before it plays, so the
        // first-frame wait sees only that pipeline's frames and faults.
        gotFrame = failed = running = busy = false;
        streamStart = frames;
    }

    // The caller holds mutex.
    Recording* recordingHolding(GstObject* origin)
    {
        const auto found = std::find_if(recordings.begin(), recordings.end(),
            [origin](const Recording& recording) { return recording.branch->holds(origin); });
        return found == recordings.end() ? nullptr : &*found;
    }

    // Runs on the thread that posted the message. It unrefs the message and drops it, so nothing
    // piles up on a bus that nobody pops.
    static GstBusSyncReply onMessage(GstBus*, GstMessage* message, gpointer self)
    {
        static_cast<Stream*>(self)->handle(message);
        gst_message_unref(message);
        return GST_BUS_DROP;
    }

    void handle(GstMessage* message)
    {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR)
            fault(message);
        else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ELEMENT)
            endOfFile(message);
    }

    // A fault inside a recording ends that recording only; the camera's own
    // stream goes on. Any other fault ends the stream, whatever it was: only
    // the source can tell whether the camera is gone.
    void fault(GstMessage* message)
    {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        const QString text = QString::fromUtf8(error ? error->message : "?");
        const bool heldElsewhere
            = error && error->domain == GST_RESOURCE_ERROR && error->code == GST_RESOURCE_ERROR_BUSY;
        if (error)
            g_error_free(error);
        std::function<void()> notify;
        int stills = 0;
        StillDone answer;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Matched by the message's origin, which is the branch's bin or an element inside it.
            if (Recording* recording = recordingHolding(GST_MESSAGE_SRC(message))) {
                // The elements behind the first fault only echo it.
                if (recording->ended)
                    return;
                rySysLog(LOG_ERR, QStringLiteral("%1 recording: %2").arg(name, text));
                recording->ended = true;
                // While captureVideo is still starting the recording, it reads ended itself and
                // answers through its return value.
                if (!recording->starting)
                    notify = recordingEnded;
            } else {
                if (failed)
                    return;
                rySysLog(LOG_ERR, QStringLiteral("%1: %2").arg(name, text));
                failed = true;
                busy = heldElsewhere;
                // While run() waits, the failure is its answer.
                if (running) {
                    notify = streamFailed;
                    answer = stillDone;
                    // Taken out under the lock and answered empty once the lock is released.
                    stills = std::exchange(pendingStills, 0);
                }
            }
            changed.notify_all();
        }
        // Called with mutex released, because std::mutex is not recursive and a handler may call
        // methods that lock it.
        answerFailed(stills, answer);
        if (notify)
            notify();
    }

    // No frame will come to serve them.
    void answerFailed(int stills, const StillDone& answer)
    {
        std::lock_guard<std::mutex> order(answering);
        // Without a still handler nothing is answered, but the count taken out is dropped all the
        // same.
        for (int i = 0; i < stills && answer; ++i)
            answer(QString());
    }

    void endOfFile(GstMessage* message)
    {
        std::function<void()> notify;
        {
            std::lock_guard<std::mutex> lock(mutex);
            const auto found = std::find_if(recordings.begin(), recordings.end(),
                [message](const Recording& recording) { return recording.branch->isEndOfFile(message); });
            // A recording already ended, by a fault or by halt(), is neither reported nor counted
            // again.
            if (found == recordings.end() || found->ended)
                return;
            found->ended = true;
            // Whole only if the encoder pushed at least one buffer, since a movie without frames
            // does not play.
            found->whole = found->branch->holdsFrames();
            if (!found->whole)
                rySysLog(LOG_ERR, QStringLiteral("%1 recording: no frame reached %2").arg(name, found->branch->path()));
            if (!found->starting)
                notify = recordingEnded;
            changed.notify_all();
        }
        if (notify)
            notify();
    }

    void failPendingStills()
    {
        std::unique_lock<std::mutex> lock(mutex);
        const int stills = std::exchange(pendingStills, 0);
        const StillDone answer = stillDone;
        lock.unlock();
        answerFailed(stills, answer);
    }

    static GstFlowReturn onSample(GstAppSink* sink, gpointer self)
    {
        GstSample* sample = gst_app_sink_pull_sample(sink);
        if (sample) {
            static_cast<Stream*>(self)->take(sample);
            gst_sample_unref(sample);
        }
        // Always OK: a frame that cannot be read is skipped, and the camera's stream does not stop
        // for it.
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
        // Wraps the mapped memory without copying. store() copies it, and the frame stays mapped
        // until any still has been saved from it. BGRx matches Format_RGB32 on little-endian
        // machines.
        const QImage picture(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
            GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
            GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32);
        slot->store(picture);
        StillDone done;
        // Taken before mutex and held while the still is saved. A still from this frame therefore
        // goes out before any empty answers that fault() or failPendingStills() give later.
        std::unique_lock<std::mutex> order(answering);
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++frames;
            gotFrame = true;
            // One still per frame: two snaps are served by two frames.
            if (pendingStills > 0 && stillDone) {
                --pendingStills;
                done = stillDone;
            }
            changed.notify_all();
        }
        if (done)
            deliverStill(picture, done);
        order.unlock();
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

    // Returns false when the limit passes with ready still false.
    template <typename Ready> bool waitFor(std::chrono::milliseconds limit, Ready ready)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, limit, ready);
    }
};

struct RYSCMOSGST::Pipeline {
    RYElementPtr bin;
    RYBusPtr bus;
    // Where recordings branch off; owned by the bin.
    GstElement* tee = nullptr;

    // Setting NULL first joins the streaming threads, so no callback can run once the sync handler
    // is cleared; bus and then bin are released after this body.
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

// source ! format ! [jpegdec] ! videoconvert ! BGRx ! tee ! queue ! appsink
// and the recordings from the tee. Gives the tee, null when the pipeline
// cannot be built.
GstElement* buildLive(GstBin* bin, GstElement* source, const RYCaptureFormat& format,
    GstAppSinkCallbacks* callbacks, gpointer stream)
{
    // Added first, so the bin owns the source and frees it even when a later element cannot be
    // made.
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
    // The stream pointer tells the shared callbacks which session a sample belongs to.
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), callbacks, stream, nullptr);
    const bool linked = gst_element_link(source, wanted)
        && (decode ? gst_element_link_many(wanted, decode, convert, nullptr) : gst_element_link(wanted, convert))
        && gst_element_link_many(convert, pixels, tee, previewQueue, sink, nullptr);
    return linked ? tee : nullptr;
}

} // namespace

std::unique_ptr<RYSCMOSGST> RYSCMOSGST::create(QWidget* host, std::unique_ptr<RYCaptureSource> source,
    std::unique_ptr<UVCParameterControl> control, bool* busy)
{
    // Reports a camera held by another program, but only when run() fails.
    if (busy)
        *busy = false;
    if (!source || !ryGstReady())
        return nullptr;
    rySysLog(LOG_INFO, source->describe());
    std::unique_ptr<RYSCMOSGST> session(new RYSCMOSGST(std::move(source), std::move(control)));
    if (session->formats.isEmpty()) {
        rySysLog(LOG_ERR, QStringLiteral("%1 offers no frame size the picture can show").arg(session->stream->name));
        return nullptr;
    }
    session->active = session->formats.first();
    // The pipeline was never kept, so only the shared stream still tells whether the fault was a
    // busy camera.
    if (!session->run()) {
        if (busy) {
            std::lock_guard<std::mutex> lock(session->stream->mutex);
            *busy = session->stream->busy;
        }
        return nullptr;
    }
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
    formats = ryFastestPerSize(ryShowableFormats(this->source->formats()));
}

// The host keeps the last picture of its previous camera until this one shows.
void RYSCMOSGST::showIn(QWidget* host)
{
    // Only the host's direct carrier children are deleted; create shows this one after a first
    // frame, so the old picture stays until then.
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

bool RYSCMOSGST::run()
{
    // One callback table for every session; each session's stream pointer is passed with it.
    static GstAppSinkCallbacks callbacks = [] {
        GstAppSinkCallbacks made {};
        made.new_sample = &Stream::onSample;
        return made;
    }();
    // The old pipeline goes first, its threads joined, before the counters are reset for the new
    // one.
    halt();
    auto built = std::make_unique<Pipeline>();
    built->bin = RYElementPtr(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr))));
    GstElement* element = source->makeElement(active);
    built->tee = element ? buildLive(GST_BIN(built->bin.get()), element, active, &callbacks, stream.get()) : nullptr;
    if (!built->tee) {
        rySysLog(LOG_ERR, QStringLiteral("%1: cannot build the capture pipeline").arg(stream->name));
        return false;
    }
    stream->reset();
    built->bus = RYBusPtr(gst_element_get_bus(built->bin.get()));
    gst_bus_set_sync_handler(built->bus.get(), &Stream::onMessage, stream.get(), nullptr);
    // The state change may finish later; the real test is a first frame or a fault within ten
    // seconds.
    const bool playing = gst_element_set_state(built->bin.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE
        && stream->waitFor(kFirstFrameLimit, [this] { return stream->gotFrame || stream->failed; });
    bool started = false;
    {
        std::lock_guard<std::mutex> lock(stream->mutex);
        // Set under the lock: from now on a fault goes to streamFailed instead of being run()'s
        // answer.
        started = stream->running = playing && stream->gotFrame && !stream->failed;
    }
    // built is destroyed here and pipeline stays null, so isCameraRunning answers false.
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

void RYSCMOSGST::finishRecordings()
{
    // Waits until every listed recording has ended; with none listed it returns at once.
    const bool finished = stream->waitFor(kFinishLimit, [this] {
        return std::all_of(stream->recordings.begin(), stream->recordings.end(),
            [](const Stream::Recording& recording) { return recording.ended; });
    });
    if (!finished)
        rySysLog(LOG_ERR, QStringLiteral("%1: a recording was not completed in time").arg(stream->name));
}

void RYSCMOSGST::halt()
{
    // Recordings stay listed, now ended, until takeEndedRecordings reports and removes them.
    pipeline.reset();
    std::lock_guard<std::mutex> lock(stream->mutex);
    stream->running = false;
    // Whatever had not reached its file is lost with the pipeline.
    for (Stream::Recording& recording : stream->recordings)
        recording.ended = true;
}

bool RYSCMOSGST::startCamera()
{
    // Rebuilds only without a pipeline. When that fails, no frame will serve the pending stills,
    // so they are answered empty.
    if (!pipeline && !run())
        stream->failPendingStills();
    return isCameraRunning();
}

void RYSCMOSGST::stopCamera()
{
    // Recordings are ended and waited for before the pipeline goes. Pending stills are then
    // dropped without an answer.
    stopCapture();
    finishRecordings();
    halt();
    std::lock_guard<std::mutex> lock(stream->mutex);
    stream->pendingStills = 0;
}

bool RYSCMOSGST::isCameraRunning() const
{
    if (!pipeline)
        return false;
    std::lock_guard<std::mutex> lock(stream->mutex);
    return stream->running && !stream->failed;
}

bool RYSCMOSGST::cameraGone() const
{
    return source->isGone();
}

void RYSCMOSGST::setStillHandler(StillDone done)
{
    std::lock_guard<std::mutex> lock(stream->mutex);
    stream->stillDone = std::move(done);
}

void RYSCMOSGST::setFailedHandler(StreamFailed failed)
{
    std::lock_guard<std::mutex> lock(stream->mutex);
    stream->streamFailed = std::move(failed);
}

void RYSCMOSGST::setRecordingHandler(RecordingEnded ended)
{
    std::lock_guard<std::mutex> lock(stream->mutex);
    stream->recordingEnded = std::move(ended);
}

void RYSCMOSGST::snap()
{
    std::unique_lock<std::mutex> lock(stream->mutex);
    // Counted only while the stream is live; otherwise answered empty at once, with the lock
    // released.
    if (pipeline && stream->running && !stream->failed) {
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
        // The cache folder is made if it is missing and restricted to its owner.
        const bool own = !cache.isEmpty() && QDir().mkpath(cache)
            && QFile::setPermissions(cache, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return own ? cache : QString();
    }();
    return folder;
}

bool RYSCMOSGST::captureVideo(const QString& path)
{
    // captureVideo starts a recording only when none is live, so at most one runs at a time.
    if (!isCameraRunning() || isCapture() || path.isEmpty())
        return false;
    // The window hands over a name it claimed with an empty file; anything else is someone's.
    const QFileInfo existing(path);
    // Only an empty regular file that is not a link passes. Example: a zero-byte file passes,
    // while a 10-byte file or a link fails.
    if (existing.exists() && (existing.isSymLink() || !existing.isFile() || existing.size() > 0)) {
        rySysLog(LOG_ERR, QStringLiteral("%1 exists already").arg(path));
        return false;
    }
    const std::shared_ptr<RYRecordingBranch> branch
        = RYRecordingBranch::build(GST_BIN(pipeline->bin.get()), pipeline->tee, path);
    // Listed before play, so a fault or end posted while it starts finds the recording; starting
    // keeps the handler from being called.
    if (branch) {
        std::lock_guard<std::mutex> lock(stream->mutex);
        Stream::Recording recording;
        recording.branch = branch;
        stream->recordings.push_back(recording);
    }
    bool started = branch && branch->play();
    {
        std::lock_guard<std::mutex> lock(stream->mutex);
        for (Stream::Recording& recording : stream->recordings) {
            if (recording.branch == branch) {
                // A fault posted while the branch started has already marked it ended, and the
                // start counts as failed.
                started = started && !recording.ended;
                recording.starting = false;
                recording.ended = !started;
            }
        }
    }
    if (started)
        return true;
    rySysLog(LOG_ERR, QStringLiteral("%1: cannot record to %2").arg(stream->name, path));
    // Nothing of the user's was there: what a failed start left goes.
    if (branch)
        takeOut({branch});
    QFile::remove(path);
    return false;
}

bool RYSCMOSGST::isCapture() const
{
    std::lock_guard<std::mutex> lock(stream->mutex);
    return std::any_of(stream->recordings.begin(), stream->recordings.end(),
        [](const Stream::Recording& recording) { return !recording.stopped && !recording.ended; });
}

void RYSCMOSGST::stopCapture()
{
    std::shared_ptr<RYRecordingBranch> branch;
    {
        std::lock_guard<std::mutex> lock(stream->mutex);
        // At most one recording is live here, because captureVideo starts one only when none is.
        for (Stream::Recording& recording : stream->recordings) {
            if (recording.stopped || recording.ended)
                continue;
            recording.stopped = true;
            recording.deadline = Clock::now() + kFinishLimit;
            branch = recording.branch;
        }
    }
    // Called with the lock released: its probe may run at once on this thread.
    if (branch)
        branch->finish();
}

QVector<RYSCMOSGST::Recording> RYSCMOSGST::takeEndedRecordings()
{
    QVector<Recording> ended;
    std::vector<std::shared_ptr<RYRecordingBranch>> branches;
    {
        std::lock_guard<std::mutex> lock(stream->mutex);
        const Clock::time_point now = Clock::now();
        for (Stream::Recording& recording : stream->recordings) {
            // Late means stopped and past its deadline without an end; it is reported as not
            // whole.
            const bool late = recording.stopped && !recording.ended && now >= recording.deadline;
            if (!recording.ended && !late)
                continue;
            if (late)
                rySysLog(LOG_ERR, QStringLiteral("%1: the recording was not completed in time").arg(stream->name));
            ended.append({recording.branch->path(), recording.ended && recording.whole});
            recording.ended = true;
            branches.push_back(recording.branch);
        }
    }
    // Outside the lock, since removing branches changes element states, whose messages reach
    // handlers that lock mutex.
    takeOut(branches);
    return ended;
}

void RYSCMOSGST::takeOut(const std::vector<std::shared_ptr<RYRecordingBranch>>& branches)
{
    for (const std::shared_ptr<RYRecordingBranch>& branch : branches) {
        branch->remove();
        // Stopped before its first frame: the file holds nothing to keep.
        if (!branch->holdsFrames())
            QFile::remove(branch->path());
    }
    // Listed until it left the pipeline: what its elements posted on their
    // way out stays theirs.
    std::lock_guard<std::mutex> lock(stream->mutex);
    auto& recordings = stream->recordings;
    recordings.erase(std::remove_if(recordings.begin(), recordings.end(),
                         [&branches](const Stream::Recording& recording) {
                             return std::find(branches.begin(), branches.end(), recording.branch) != branches.end();
                         }),
        recordings.end());
}

// Sizes are given in formats order, so an index here is an index for setPreviewRes.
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
    // Recordings are ended on the running pipeline before it is rebuilt at the new size.
    stopCapture();
    finishRecordings();
    // Kept so the format that was streaming can be restored when the new one gives no picture.
    const RYCaptureFormat working = active;
    active = formats.at(index);
    if (run())
        return true;
    active = working;
    // Neither size streams: no frame will serve the stills.
    if (!run())
        stream->failPendingStills();
    return false;
}

double RYSCMOSGST::getFrameRate() const
{
    return ryFrameRate(active.rateNum, active.rateDen);
}

void RYSCMOSGST::resizeWindow(int width, int height)
{
    // There is no carrier until showIn has run.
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
    // Counts frames over every pipeline of this session.
    return stream->frames;
}

quint64 RYSCMOSGST::framesOfStream() const
{
    std::lock_guard<std::mutex> lock(stream->mutex);
    // Example: 500 frames before the last run and 530 now gives 30.
    return stream->frames - stream->streamStart;
}
