/*
 * Writes raw 24-bit RGB or BGR frames into a video file through a GStreamer pipeline: appsrc,
 * videoconvert, a capsfilter, an encoder, an optional parser, a muxer and filesink, with the
 * container chosen by the file extension. open validates the request and picks the first encoder
 * whose element, parser and muxer accept the size, then builds and starts the pipeline. write
 * copies each frame into a pooled buffer timed from the frame count, waiting while kQueuedFrames
 * buffers have not yet left appsrc. Streaming threads report buffers leaving appsrc, errors and
 * end of stream into the Pipeline flags under its mutex, and write and finish wait on those flags.
 */
#include "videofilewriter.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <QtGlobal>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <iterator>
#include <mutex>

namespace {

// This is the largest side open accepts; kAnyPixels is its square (268435456) and lets an encoder
// take any accepted size.
constexpr int kMaxSide = 16384;
constexpr long long kAnyPixels = static_cast<long long>(kMaxSide) * kMaxSide;
// This is the number of frames pushed but not yet out of appsrc before write waits; the pool also
// makes this many buffers up front.
constexpr int kQueuedFrames = 3;
// write waits this long for room before the encoder counts as stalled; finish waits kFinishLimit
// for end of stream.
constexpr auto kStallLimit = std::chrono::seconds(20);
constexpr auto kFinishLimit = std::chrono::seconds(30);
// The most of a cut file that is lost.
constexpr guint kFragmentMs = 1000;

struct GstObjectUnref
{
    void operator()(gpointer object) const { gst_object_unref(object); }
};
using ElementPtr = std::unique_ptr<GstElement, GstObjectUnref>;
using BusPtr = std::unique_ptr<GstBus, GstObjectUnref>;
using PadPtr = std::unique_ptr<GstPad, GstObjectUnref>;
using PoolPtr = std::unique_ptr<GstBufferPool, GstObjectUnref>;
using FactoryPtr = std::unique_ptr<GstElementFactory, GstObjectUnref>;

struct CapsUnref
{
    void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
};
using CapsPtr = std::unique_ptr<GstCaps, CapsUnref>;

struct ErrorFree
{
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

struct Settings
{
    int width;
    int height;
    int fps;
    int bitrate;

    // An odd side rules out encoders that have no odd-size format.
    bool hasOddSide() const { return width % 2 != 0 || height % 2 != 0; }
};

void configureX264(GstElement* encoder, const Settings& s)
{
    // The bitrate property of x264enc is in kbit/s, so the value is divided by 1000 and kept at
    // least 1 (4000000 gives 4000). key-int-max of 2*fps allows at most two seconds between key
    // frames.
    g_object_set(encoder, "bitrate", static_cast<guint>(std::max(1, s.bitrate / 1000)),
                 "key-int-max", static_cast<guint>(2 * s.fps), nullptr);
    // Recording runs in real time beside the live view, so speed beats size.
    gst_util_set_object_arg(G_OBJECT(encoder), "speed-preset", "superfast");
    gst_util_set_object_arg(G_OBJECT(encoder), "tune", "zerolatency");
}

void configureOpenH264(GstElement* encoder, const Settings& s)
{
    // openh264enc takes bit/s as given, with a key frame every 2*fps frames.
    g_object_set(encoder, "bitrate", static_cast<guint>(s.bitrate),
                 "gop-size", static_cast<guint>(2 * s.fps), nullptr);
    gst_util_set_object_arg(G_OBJECT(encoder), "rate-control", "bitrate");
    gst_util_set_object_arg(G_OBJECT(encoder), "complexity", "low");
}

void configureNothing(GstElement*, const Settings&) {}
void keepMuxerDefaults(GstElement*) {}

struct Encoder
{
    const char* factory;
    const char* parser;  // needed between encoder and muxer, or null
    const char* encodedType;
    const char* evenSizeFormat;
    const char* oddSizeFormat;  // null when the encoder cannot take odd sizes
    long long maxPixels;
    void (*configure)(GstElement*, const Settings&);

    bool takes(const Settings& s) const
    {
        // For example, 3840x2160 (8294400 pixels) fits the 9437184 limit of openh264enc, but
        // 641x480 does not, because openh264enc has no odd-size format.
        return (oddSizeFormat || !s.hasOddSide()) && static_cast<long long>(s.width) * s.height <= maxPixels;
    }
    // This is only reached after takes, so a null odd format is never returned for an odd size.
    const char* rawFormat(const Settings& s) const { return s.hasOddSide() ? oddSizeFormat : evenSizeFormat; }
};

// H.264 in 4:2:0 cannot hold an odd width or height, so those get 4:4:4.
const Encoder kH264Encoders[] = {
    {"x264enc", nullptr, "video/x-h264", "I420", "Y444", kAnyPixels, configureX264},
    {"openh264enc", "h264parse", "video/x-h264", "I420", nullptr, 4096LL * 2304, configureOpenH264},
};
const Encoder kJpegEncoders[] = {
    {"jpegenc", nullptr, "image/jpeg", "I420", "I420", kAnyPixels, configureNothing},
};

void fragmentMovie(GstElement* muxer)
{
    g_object_set(muxer, "fragment-duration", kFragmentMs, nullptr);
}

struct FileFormat
{
    const char* extension;
    const char* muxer;
    const Encoder* encoders;
    size_t encoderCount;
    void (*configureMuxer)(GstElement*);
};

const FileFormat kFormats[] = {
    {".mp4", "mp4mux", kH264Encoders, std::size(kH264Encoders), fragmentMovie},
    {".mov", "qtmux", kH264Encoders, std::size(kH264Encoders), fragmentMovie},
    {".avi", "avimux", kJpegEncoders, std::size(kJpegEncoders), keepMuxerDefaults},
};

const FileFormat* formatForPath(const std::string& path)
{
    // The extension is compared lower-cased, so "clip.MP4" picks mp4mux; an unknown or missing
    // extension gives null.
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const FileFormat& format : kFormats) {
        if (extension == format.extension)
            return &format;
    }
    return nullptr;
}

bool folderExists(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path file(path);
    // A path ending in a separator, or naming an existing folder, cannot be the file. A bare file
    // name is checked against the current folder, and only the folder's existence is checked.
    if (file.filename().empty() || std::filesystem::is_directory(file, error))
        return false;
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    return std::filesystem::is_directory(folder, error);
}

bool initGStreamer()
{
    static std::once_flag once;
    static bool ready = false;
    // gst_init_check runs once per process; a failure is remembered, so later opens fail at once
    // without retrying.
    std::call_once(once, [] {
        GError* raw = nullptr;
        ready = gst_init_check(nullptr, nullptr, &raw);
        ErrorPtr error(raw);
        if (!ready)
            qWarning("VideoFileWriter: GStreamer does not start: %s", error ? error->message : "?");
    });
    return ready;
}

ElementPtr makeElement(const char* factory)
{
    GstElement* element = gst_element_factory_make(factory, nullptr);
    if (!element)
        return nullptr;
    // Sinking the floating reference gives ElementPtr a full one; gst_bin_add later takes the
    // bin's own, so each reference is released separately.
    return ElementPtr(GST_ELEMENT(gst_object_ref_sink(element)));
}

bool factoryExists(const char* name)
{
    FactoryPtr factory(gst_element_factory_find(name));
    return factory != nullptr;
}

// Asked before anything is built: a size that an element refuses would
// otherwise fail only at the first frame and leave an empty file.
bool factoryTakes(const char* name, const char* media, const char* rawFormat, const Settings& s)
{
    FactoryPtr factory(gst_element_factory_find(name));
    if (!factory)
        return false;
    // For example, video/x-raw at 640x480, 30/1 with format I420 for an encoder, or video/x-h264
    // without a format for a muxer.
    CapsPtr caps(gst_caps_new_simple(media, "width", G_TYPE_INT, s.width, "height", G_TYPE_INT, s.height,
                                     "framerate", GST_TYPE_FRACTION, s.fps, 1, nullptr));
    if (rawFormat)
        gst_caps_set_simple(caps.get(), "format", G_TYPE_STRING, rawFormat, nullptr);
    return gst_element_factory_can_sink_any_caps(factory.get(), caps.get());
}

const Encoder* availableEncoder(const FileFormat& format, const Settings& s)
{
    // Table order is the preference order; for .mp4 at 641x480, x264enc with Y444 wins whenever
    // its checks pass.
    for (size_t i = 0; i < format.encoderCount; ++i) {
        const Encoder& encoder = format.encoders[i];
        if (encoder.takes(s) && factoryTakes(encoder.factory, "video/x-raw", encoder.rawFormat(s), s)
            && (!encoder.parser || factoryExists(encoder.parser))
            && factoryTakes(format.muxer, encoder.encodedType, nullptr, s))
            return &encoder;
    }
    return nullptr;
}

}  // namespace

struct VideoFileWriter::Pipeline
{
    ElementPtr bin;
    ElementPtr source;
    BusPtr bus;
    PoolPtr pool;
    GstVideoInfo info;
    int stride = 0;
    size_t frameBytes = 0;
    int fps = 1;
    int frames = 0;
    std::string path;

    std::mutex mutex;
    std::condition_variable changed;
    // Counts buffers reserved by waitForRoom and not yet seen leaving the appsrc src pad.
    int queued = 0;
    bool failed = false;
    bool ended = false;
    // finished means finish has begun; completed holds its result for later calls.
    bool finished = false;
    bool completed = false;

    ~Pipeline()
    {
        // Stopping the pipeline first ends its streaming threads, so no handler or probe runs
        // while the handler is cleared and the pool deactivated.
        if (bin)
            gst_element_set_state(bin.get(), GST_STATE_NULL);
        if (bus)
            gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);
        if (pool)
            gst_buffer_pool_set_active(pool.get(), FALSE);
    }

    // A sync handler that drops a message owns it; each one holds its element.
    static GstBusSyncReply onMessage(GstBus*, GstMessage* message, gpointer self)
    {
        static_cast<Pipeline*>(self)->handle(message);
        gst_message_unref(message);
        // Dropping every message keeps the bus queue empty, since nothing else pops it.
        return GST_BUS_DROP;
    }

    // Runs on the streaming threads; the writer reads the flags under the lock.
    void handle(GstMessage* message)
    {
        if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            GError* raw = nullptr;
            gchar* debug = nullptr;
            gst_message_parse_error(message, &raw, &debug);
            ErrorPtr error(raw);
            std::lock_guard<std::mutex> lock(mutex);
            // One fault is enough; the elements behind it only echo it.
            if (!failed)
                qWarning("VideoFileWriter: writing %s failed: %s (%s)", path.c_str(),
                         error ? error->message : "?", debug ? debug : "");
            g_free(debug);
            // Setting failed wakes both waitForRoom and finish.
            failed = true;
            changed.notify_all();
        } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
            std::lock_guard<std::mutex> lock(mutex);
            ended = true;
            changed.notify_all();
        }
    }

    static GstPadProbeReturn onBufferLeft(GstPad*, GstPadProbeInfo*, gpointer self)
    {
        Pipeline* pipeline = static_cast<Pipeline*>(self);
        std::lock_guard<std::mutex> lock(pipeline->mutex);
        // Each buffer leaving appsrc frees one slot reserved by waitForRoom.
        --pipeline->queued;
        pipeline->changed.notify_all();
        return GST_PAD_PROBE_OK;
    }

    // A file without a frame would pass for a recording.
    void removeFile() const
    {
        std::error_code error;
        // symlink_status keeps a symbolic link at the path, and whatever it points to, from being
        // removed.
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error)))
            std::filesystem::remove(path, error);
    }

    bool build(const FileFormat& format, const Encoder& encoder, const Settings& s,
               GstVideoFormat pixels);
    bool startPool(GstCaps* caps);
    bool waitForRoom();
    void giveBackRoom();
    GstClockTime startOf(int frame) const;
};

bool VideoFileWriter::Pipeline::build(const FileFormat& format, const Encoder& encoder,
                                      const Settings& s, GstVideoFormat pixels)
{
    // Locals hold the elements until the bin takes its own references; bin and source stay on the
    // Pipeline, so the destructor also stops a half-built pipeline.
    ElementPtr convert = makeElement("videoconvert");
    ElementPtr filter = makeElement("capsfilter");
    ElementPtr encode = makeElement(encoder.factory);
    ElementPtr parse = encoder.parser ? makeElement(encoder.parser) : nullptr;
    ElementPtr mux = makeElement(format.muxer);
    ElementPtr sink = makeElement("filesink");
    source = makeElement("appsrc");
    bin = ElementPtr(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr))));
    if (!convert || !filter || !encode || (encoder.parser && !parse) || !mux || !sink || !source) {
        qWarning("VideoFileWriter: a GStreamer element for %s is missing", format.extension);
        return false;
    }

    if (!gst_video_info_set_format(&info, pixels, static_cast<guint>(s.width),
                                   static_cast<guint>(s.height)))
        return false;
    info.fps_n = s.fps;
    info.fps_d = 1;
    // The same caps describe the pool's buffers and the appsrc input; max-bytes then allows
    // kQueuedFrames+1 frames, for example 3686400 bytes for 921600-byte 640x480 frames.
    CapsPtr rawCaps(gst_video_info_to_caps(&info));
    if (!startPool(rawCaps.get()))
        return false;
    // The writer bounds the queue itself (waitForRoom), so appsrc never blocks.
    g_object_set(source.get(), "caps", rawCaps.get(), "format", GST_FORMAT_TIME, "is-live", FALSE,
                 "block", FALSE, "max-bytes", static_cast<guint64>(kQueuedFrames + 1) * frameBytes,
                 nullptr);
    // The capsfilter fixes the encoder's raw format, so videoconvert turns RGB or BGR into I420 or
    // Y444.
    CapsPtr encoderCaps(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING,
                                            encoder.rawFormat(s), nullptr));
    g_object_set(filter.get(), "caps", encoderCaps.get(), nullptr);
    encoder.configure(encode.get(), s);
    format.configureMuxer(mux.get());
    g_object_set(sink.get(), "location", path.c_str(), nullptr);

    GstBin* container = GST_BIN(bin.get());
    gst_bin_add_many(container, source.get(), convert.get(), filter.get(), encode.get(), mux.get(),
                     sink.get(), nullptr);
    bool linked = gst_element_link_many(source.get(), convert.get(), filter.get(), encode.get(), nullptr);
    // The parser, when the encoder needs one, sits between the encoder and the muxer.
    if (parse) {
        gst_bin_add(container, parse.get());
        linked = linked && gst_element_link_many(encode.get(), parse.get(), mux.get(), sink.get(), nullptr);
    } else {
        linked = linked && gst_element_link_many(encode.get(), mux.get(), sink.get(), nullptr);
    }
    if (!linked) {
        qWarning("VideoFileWriter: cannot link the %s pipeline", format.extension);
        return false;
    }

    PadPtr sourcePad(gst_element_get_static_pad(source.get(), "src"));
    // The probe and the sync handler are installed before PLAYING, so no early buffer or error is
    // missed.
    gst_pad_add_probe(sourcePad.get(), GST_PAD_PROBE_TYPE_BUFFER, &Pipeline::onBufferLeft, this, nullptr);
    bus = BusPtr(gst_element_get_bus(bin.get()));
    gst_bus_set_sync_handler(bus.get(), &Pipeline::onMessage, this, nullptr);
    if (gst_element_set_state(bin.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        qWarning("VideoFileWriter: cannot start writing %s", path.c_str());
        return false;
    }
    return true;
}

bool VideoFileWriter::Pipeline::startPool(GstCaps* caps)
{
    // A new pool is not floating: the one reference it comes with is ours.
    pool = PoolPtr(gst_buffer_pool_new());
    GstStructure* config = gst_buffer_pool_get_config(pool.get());
    // The pool makes kQueuedFrames buffers of frameBytes up front; a maximum of 0 leaves it
    // unbounded.
    gst_buffer_pool_config_set_params(config, caps, static_cast<guint>(frameBytes), kQueuedFrames, 0);
    return gst_buffer_pool_set_config(pool.get(), config) && gst_buffer_pool_set_active(pool.get(), TRUE);
}

bool VideoFileWriter::Pipeline::waitForRoom()
{
    std::unique_lock<std::mutex> lock(mutex);
    // After kStallLimit, failed stays set, so every later write returns at once.
    const bool room = changed.wait_for(lock, kStallLimit,
                                       [&] { return failed || finished || queued < kQueuedFrames; });
    if (!room) {
        qWarning("VideoFileWriter: the encoder of %s stalled", path.c_str());
        failed = true;
    }
    if (failed || finished)
        return false;
    // Reserves a slot; write hands it back through giveBackRoom when the buffer never reaches
    // appsrc.
    ++queued;
    return true;
}

void VideoFileWriter::Pipeline::giveBackRoom()
{
    std::lock_guard<std::mutex> lock(mutex);
    --queued;
}

GstClockTime VideoFileWriter::Pipeline::startOf(int frame) const
{
    // The result is scaled without overflow. At 30 fps, frame 1 starts at 33333333 ns and frame 3
    // at 100000000 ns, so frame 2 lasts 33333334 ns.
    return gst_util_uint64_scale(static_cast<guint64>(frame), GST_SECOND, static_cast<guint64>(fps));
}

int VideoFileWriter::strideFor(int width)
{
    // Rows are 3 bytes per pixel padded to a multiple of 4; width 641 gives 1924 bytes, one of
    // them padding, and 640 gives 1920.
    return ((24 * width + 31) / 32) * 4;
}

// Computed in size_t; at the 16384 limit this is 805306368 bytes.
size_t VideoFileWriter::frameBytesFor(int width, int height)
{
    return static_cast<size_t>(strideFor(width)) * static_cast<size_t>(height);
}

std::unique_ptr<VideoFileWriter> VideoFileWriter::open(const std::string& path, int width, int height,
                                                       int fps, int bitrate, PixelOrder order)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || fps <= 0 || bitrate <= 0)
        return nullptr;
    const FileFormat* format = formatForPath(path);
    if (!format || !folderExists(path) || !initGStreamer())
        return nullptr;
    const Settings settings{width, height, fps, bitrate};
    const Encoder* encoder = availableEncoder(*format, settings);
    if (!encoder) {
        qWarning("VideoFileWriter: no encoder and container take %dx%d frames for %s", width, height, path.c_str());
        return nullptr;
    }

    auto pipeline = std::make_unique<Pipeline>();
    pipeline->path = path;
    pipeline->fps = fps;
    pipeline->stride = strideFor(width);
    // stride and frameBytes must be set before build, since the pool and max-bytes are sized from
    // them.
    pipeline->frameBytes = frameBytesFor(width, height);
    const GstVideoFormat pixels = order == PixelOrder::BGR ? GST_VIDEO_FORMAT_BGR : GST_VIDEO_FORMAT_RGB;
    // A failed build destroys the pipeline, whose destructor stops whatever was started.
    if (!pipeline->build(*format, *encoder, settings, pixels))
        return nullptr;
    return std::unique_ptr<VideoFileWriter>(new VideoFileWriter(std::move(pipeline)));
}

VideoFileWriter::VideoFileWriter(std::unique_ptr<Pipeline> pipeline)
    : m_pipeline(std::move(pipeline))
{
}

VideoFileWriter::~VideoFileWriter()
{
    finish();
}

bool VideoFileWriter::write(const unsigned char* frame)
{
    Pipeline& p = *m_pipeline;
    // frame must hold frameBytes bytes with rows stride apart, as strideFor and frameBytesFor
    // describe.
    if (!frame || !p.waitForRoom())
        return false;

    GstBuffer* buffer = nullptr;
    if (gst_buffer_pool_acquire_buffer(p.pool.get(), &buffer, nullptr) != GST_FLOW_OK) {
        p.giveBackRoom();
        return false;
    }
    gst_buffer_fill(buffer, 0, frame, p.frameBytes);
    // The video meta tells downstream elements that the single plane starts at 0 with rows stride
    // bytes apart.
    gsize offsets[GST_VIDEO_MAX_PLANES] = {0};
    gint strides[GST_VIDEO_MAX_PLANES] = {p.stride};
    gst_buffer_add_video_meta_full(buffer, GST_VIDEO_FRAME_FLAG_NONE, GST_VIDEO_INFO_FORMAT(&p.info),
                                   GST_VIDEO_INFO_WIDTH(&p.info), GST_VIDEO_INFO_HEIGHT(&p.info), 1,
                                   offsets, strides);
    // Both ends from the count, so that rounding never opens a gap between frames.
    const GstClockTime start = p.startOf(p.frames);
    const GstClockTime end = p.startOf(p.frames + 1);
    GST_BUFFER_PTS(buffer) = start;
    GST_BUFFER_DTS(buffer) = start;
    GST_BUFFER_DURATION(buffer) = end - start;
    GST_BUFFER_OFFSET(buffer) = static_cast<guint64>(p.frames);
    // appsrc owns the buffer whether or not the push succeeds; frames counts only pushed frames,
    // so timestamps stay contiguous.
    if (gst_app_src_push_buffer(GST_APP_SRC(p.source.get()), buffer) != GST_FLOW_OK) {
        p.giveBackRoom();
        return false;
    }
    ++p.frames;
    return true;
}

bool VideoFileWriter::finish()
{
    Pipeline& p = *m_pipeline;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        // A second call, including the destructor's, returns the first result without sending end
        // of stream again.
        if (p.finished)
            return p.completed;
        // Setting finished wakes a write waiting in waitForRoom, which then returns false.
        p.finished = true;
        p.changed.notify_all();
    }
    gst_app_src_end_of_stream(GST_APP_SRC(p.source.get()));
    std::unique_lock<std::mutex> lock(p.mutex);
    const bool done = p.changed.wait_for(lock, kFinishLimit, [&] { return p.failed || p.ended; });
    if (!done)
        qWarning("VideoFileWriter: %s was not completed in time", p.path.c_str());
    // The file counts as complete only if end of stream came in time, no error arrived and at
    // least one frame was written.
    p.completed = done && !p.failed && p.frames > 0;
    // The lock is released before the state change, which waits for streaming threads that may
    // need the mutex in handle or the probe.
    lock.unlock();
    gst_element_set_state(p.bin.get(), GST_STATE_NULL);
    // A file with no frames is removed even when end of stream succeeded.
    if (p.frames == 0)
        p.removeFile();
    return p.completed;
}

int VideoFileWriter::framesWritten() const
{
    // Counts frames accepted by appsrc, not frames known to be in the file.
    return m_pipeline->frames;
}
