/*
 * Simulates one open Kestnam camera on top of SimCamera's stream. Parameter values live in
 * m_values under m_mutex and reach the stream through apply, while exposure time and gain are read
 * back from the stream because auto exposure moves them. The stream calls onFrame for each frame.
 * onFrame appends the frame to any running recording under m_recordMutex, fires the image event,
 * reports exposure or gain that moved, nudges white balance when AWB is on, and handles errors and
 * removal. A recording is finished only after the stream is stopped, or by record().
 */
#include "kestnamcamera.h"

#include "kestnamprofile.h"
#include "whitebalance.h"

#include <algorithm>
#include <cmath>

namespace {

// Every parameter the constructor seeds and applies. Ids at or past KESTNAM_CAPS_GROUPS have no
// caps entry and start at 0.
const unsigned AllIds[] = {KESTNAM_PARA_EXPOTIME, KESTNAM_PARA_AGAIN,      KESTNAM_PARA_AETARGET,   KESTNAM_PARA_TEMP,
                           KESTNAM_PARA_TINT,     KESTNAM_PARA_CONTRAST,   KESTNAM_PARA_HUE,        KESTNAM_PARA_SATURATION,
                           KESTNAM_PARA_BRIGHTNESS, KESTNAM_PARA_GAMMA,    KESTNAM_PARA_AEXPO,      KESTNAM_PARA_AWB,
                           KESTNAM_PARA_BINSKIP,  KESTNAM_PARA_HZ,         KESTNAM_PARA_LLC,        KESTNAM_PARA_WBR,
                           KESTNAM_PARA_WBG,      KESTNAM_PARA_WBB,        KESTNAM_PARA_CHROME,     KESTNAM_PARA_VFLIP,
                           KESTNAM_PARA_HFLIP};
// Used for recordings started by record(), in bit/s.
const int RecordBitRate = 4000000;

}  // namespace

KestnamCamera::KestnamCamera(int device, int serial, const SimKestnamConfig& config, double fps)
    : SimCamera(device, serial, config, config.sensorWidth, config.sensorHeight, config.width, config.height),
      m_config(config), m_caps(KestnamProfile::build(config)), m_fps(fps), m_echo(config.echo)
{
    for (unsigned id : AllIds) {
        // The exposure default is rounded down to the configured step like any put.
        const int def = stepped(id, id < KESTNAM_CAPS_GROUPS ? m_caps.para[id].def : 0);
        m_values[id] = def;
        apply(id, def);
    }
    const KestnamParaCaps& t = m_caps.para[KESTNAM_PARA_EXPOTIME];
    const KestnamParaCaps& g = m_caps.para[KESTNAM_PARA_AGAIN];
    // Auto exposure stays within the caps ranges for exposure time and gain.
    stream().setAutoExposureLimits({uint32_t(t.min), uint32_t(t.max), g.min, g.max});
    const int w = config.width, h = config.height;
    // The middle half in each direction: for 640x480 it is (160,120)-(480,360).
    stream().setMeteringRect(w / 4, h / 4, w / 4 + w / 2, h / 4 + h / 2);
}

KestnamCamera::~KestnamCamera()
{
    shutDown();
}

void KestnamCamera::shutDown()
{
    // The worker writes to the recorder: end it first.
    stream().stop();
    std::lock_guard<std::mutex> lock(m_recordMutex);
    if (m_recorder)
        m_recorder->finish();
    // After this, a record(nullptr) finds no recorder and reports only an earlier lost frame.
    m_recorder.reset();
}

bool KestnamCamera::range(unsigned id, int* min, int* max) const
{
    // CHROME through HFLIP are 0..1 switches whatever the caps hold. Any other id needs an
    // available caps entry and a seeded value.
    if (id >= KESTNAM_PARA_CHROME && id <= KESTNAM_PARA_HFLIP) {
        *min = 0;
        *max = 1;
        return true;
    }
    if (id >= KESTNAM_CAPS_GROUPS || m_caps.para[id].unavailable != 0 || !m_values.count(id))
        return false;
    *min = m_caps.para[id].min;
    *max = m_caps.para[id].max;
    return true;
}

int KestnamCamera::stepped(unsigned id, int value) const
{
    const int step = m_config.exposureStep;
    // Only exposure with a positive step is rounded: with a step of 30, 100 becomes 90, and a
    // request below one step rises to the caps minimum.
    if (id != KESTNAM_PARA_EXPOTIME || step <= 0)
        return value;
    // The longest whole number of steps within the time asked for, as a
    // sensor that exposes line by line does; never below the minimum.
    return std::max(m_caps.para[KESTNAM_PARA_EXPOTIME].min, value / step * step);
}

void KestnamCamera::apply(unsigned id, int v)
{
    // The target and the switch have their own stream calls. AWB, HZ and LLC only live in
    // m_values, where onFrame reads AWB.
    switch (id) {
    case KESTNAM_PARA_AETARGET: stream().setAutoExposureTarget(v); return;
    case KESTNAM_PARA_AEXPO: stream().setAutoExposure(v != 0); return;
    case KESTNAM_PARA_AWB:
    case KESTNAM_PARA_HZ:
    case KESTNAM_PARA_LLC: return;
    default: break;
    }
    stream().update([&](ImageParams& p) {
        switch (id) {
        case KESTNAM_PARA_EXPOTIME: p.exposureMicros = uint32_t(v); break;
        case KESTNAM_PARA_AGAIN: p.gainPercent = v; break;
        case KESTNAM_PARA_TEMP: p.temperature = v; break;
        case KESTNAM_PARA_TINT: p.tint = v; break;
        case KESTNAM_PARA_CONTRAST: p.contrast = v; break;
        case KESTNAM_PARA_HUE: p.hue = v; break;
        case KESTNAM_PARA_SATURATION: p.saturation = v; break;
        case KESTNAM_PARA_BRIGHTNESS: p.brightness = v; break;
        case KESTNAM_PARA_GAMMA: p.gamma = v; break;
        case KESTNAM_PARA_BINSKIP: p.skip = v != 0; break;
        case KESTNAM_PARA_WBR: p.rgbGain[0] = v; break;
        case KESTNAM_PARA_WBG: p.rgbGain[1] = v; break;
        case KESTNAM_PARA_WBB: p.rgbGain[2] = v; break;
        case KESTNAM_PARA_CHROME: p.grey = v != 0; break;
        case KESTNAM_PARA_VFLIP: p.vflip = v != 0; break;
        case KESTNAM_PARA_HFLIP: p.hflip = v != 0; break;
        default: break;
        }
    });
}

int KestnamCamera::start(KestNamCallback callback, void* ctx, bool stepMode)
{
    // A second start while streaming fails rather than replacing the callback.
    if (!alive() || stream().streaming())
        return -1;
    {
        // The callback is stored under m_mutex because fire reads it from the frame path.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_callback = callback;
        m_ctx = ctx;
    }
    const ImageParams p = stream().params();
    // Baseline for the change check in onFrame, so the first frames report only moves made after
    // this start.
    m_seenTime = p.exposureMicros;
    m_seenGain = p.gainPercent;
    // Fired on the calling thread before the stream exists, with parameter 0.
    if (m_config.faults.eventInStart)
        fire(m_config.faults.eventInStart, 0);
    stream().start([this](const SimStream::FrameInfo& info) { onFrame(info); }, m_fps, stepMode);
    return 0;
}

int KestnamCamera::stop()
{
    stream().stop();
    return alive() ? 0 : -1;
}

int KestnamCamera::pull(void* buffer, int bits, unsigned* width, unsigned* height) const
{
    // Only 24-bit pulls are accepted.
    if (!alive() || bits != 24)
        return -1;
    return stream().pull(buffer, false, width, height) ? 0 : -1;
}

int KestnamCamera::put(unsigned id, int value)
{
    int lo, hi;
    // The range is checked on the value as asked, before stepping.
    if (!alive() || !range(id, &lo, &hi) || value < lo || value > hi)
        return -1;
    // A value of 100 with a step of 30 is accepted and stored as 90.
    value = stepped(id, value);
    bool echo;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_values[id] = value;
        echo = m_echo;
    }
    apply(id, value);
    if (echo)
        stream().post([this, id] { fire(KESTNAM_EVENT_PARA, id); });
    return 0;
}

int KestnamCamera::get(unsigned id, int* value) const
{
    int lo, hi;
    if (!alive() || !value || !range(id, &lo, &hi))
        return -1;
    const ImageParams p = stream().params();
    // Exposure and gain come from the stream because auto exposure changes them without any put.
    if (id == KESTNAM_PARA_EXPOTIME)
        *value = int(p.exposureMicros);
    else if (id == KESTNAM_PARA_AGAIN)
        *value = p.gainPercent;
    else {
        std::lock_guard<std::mutex> lock(m_mutex);
        *value = m_values.at(id);
    }
    return 0;
}

void KestnamCamera::setEcho(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_echo = on;
}

int KestnamCamera::record(const char* path)
{
    // Starting needs a live camera. Stopping with a null path works even on a lost one.
    if (path && !alive())
        return -1;
    std::lock_guard<std::mutex> lock(m_recordMutex);
    // A stop that fails leaves the camera recording.
    if (!path && m_recorder && m_recordStopFails > 0) {
        // Each armed failure is used up by one stop, and only while a recording exists.
        --m_recordStopFails;
        return -1;
    }
    // The result joins a lost frame since the last start with the writer's own result. The flag
    // clears either way, so only one stop reports a loss. Starting over a running recording
    // finishes the old file and drops this result.
    bool finished = !m_recordFailed;
    m_recordFailed = false;
    if (m_recorder)
        finished = m_recorder->finish() && finished;
    m_recorder.reset();
    if (!path)
        return finished ? 0 : -1;
    // The rate is the camera's fps rounded and at least 1: 29.97 gives 30, and 0.4 gives 1.
    m_recorder = VideoFileWriter::open(path, m_config.width, m_config.height, std::max(1, int(std::lround(m_fps))),
                                       RecordBitRate, VideoFileWriter::PixelOrder::BGR);
    return m_recorder ? 0 : -1;
}

bool KestnamCamera::setFault(const std::string& fault, int value)
{
    if (fault == "recordWriteFails") {
        // The flag is atomic and set without m_recordMutex, while onFrame reads it under that
        // lock.
        m_recordWriteFails = value != 0;
        return true;
    }
    if (fault == "recordStopFails") {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        // Negative counts act as 0.
        m_recordStopFails = std::max(0, value);
        return true;
    }
    return false;
}

void KestnamCamera::fire(unsigned event, unsigned param) const
{
    // The callback and context are copied under the lock and called outside it, so the callback
    // may call put or setEcho without deadlocking on m_mutex.
    KestNamCallback cb;
    void* ctx;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        cb = m_callback;
        ctx = m_ctx;
    }
    if (cb)
        cb(event, param, ctx);
}

void KestnamCamera::onFrame(const SimStream::FrameInfo& info)
{
    {
        std::lock_guard<std::mutex> lock(m_recordMutex);
        if (m_recorder) {
            bool written = false;
            if (!m_recordWriteFails)
                stream().withLastFrame([&](const FrameStats::View& v) { written = m_recorder->write(v.data); });
            // The first lost frame ends the file, which then plays up to it.
            if (!written) {
                m_recorder->finish();
                m_recorder.reset();
                // The next record() call returns -1 because of this flag.
                m_recordFailed = true;
            }
        }
    }
    fire(KESTNAM_EVENT_IMAGE, 0);
    // Only a value that differs from the last one seen is reported; the baseline then moves on.
    if (info.exposureMoved) {
        const ImageParams p = stream().params();
        if (p.exposureMicros != m_seenTime)
            fire(KESTNAM_EVENT_PARA, KESTNAM_PARA_EXPOTIME);
        if (p.gainPercent != m_seenGain)
            fire(KESTNAM_EVENT_PARA, KESTNAM_PARA_AGAIN);
        m_seenTime = p.exposureMicros;
        m_seenGain = p.gainPercent;
    }
    bool awb;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        awb = m_values[KESTNAM_PARA_AWB] != 0;
    }
    // autoWhiteBalance runs once per frame, and each call moves a setting only part of the way.
    if (awb)
        autoWhiteBalance();
    if (info.error) {
        // The stream is halted and the error event fires after the image event for the same frame.
        stream().halt();
        fire(KESTNAM_EVENT_ERROR, 0);
    }
    // On removal, nothing happens unless markLost returns true. Then the stream halts, the error
    // fires, and removed() runs.
    if (info.removal && markLost()) {
        stream().halt();
        fire(KESTNAM_EVENT_ERROR, 0);
        removed();
    }
}

void KestnamCamera::moveBy(unsigned id, int target)
{
    int lo, hi, current;
    if (!range(id, &lo, &hi))
        return;
    // The target is clamped to the range first, so an unreachable target settles at its edge.
    target = std::clamp(target, lo, hi);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        current = m_values[id];
        if (current == target)
            return;
        // Half the way per frame, so the panels see a few steps and then rest.
        const int next = std::abs(target - current) <= 2 ? target : current + (target - current) / 2;
        // Going from 100 to 140 passes 120, 130, 135, 137, 138 and then 140.
        m_values[id] = next;
        current = next;
    }
    // apply and the event run outside the lock, once for each step taken.
    apply(id, current);
    fire(KESTNAM_EVENT_PARA, id);
}

void KestnamCamera::autoWhiteBalance()
{
    const int w = m_config.width, h = m_config.height;
    const ImageParams p = stream().params();
    double mean[3], light[3];
    stream().sceneMean(w / 4, h / 4, w / 4 + w / 2, h / 4 + h / 2, mean);
    // This kind steers the red, green and blue gains directly. Other kinds steer temperature and
    // tint.
    if (m_config.kind == KESTNAM_KIND_I) {
        WhiteBalance::channelFactors(p.sceneTemperature, p.sceneTint, p.temperature, p.tint, light);
        // The scene mean as the current correction colours it.
        const double seen[3] = {mean[0] * light[0], mean[1] * light[1], mean[2] * light[2]};
        const unsigned ids[3] = {KESTNAM_PARA_WBR, KESTNAM_PARA_WBG, KESTNAM_PARA_WBB};
        for (int c = 0; c < 3; ++c)
            moveBy(ids[c], int(std::lround(128.0 * seen[1] / std::max(seen[c], 1.0))));
        return;
    }
    // The mean is recoloured under the neutral correction, as solve expects.
    WhiteBalance::channelFactors(p.sceneTemperature, p.sceneTint, 6503, 1000, light);
    for (int c = 0; c < 3; ++c)
        mean[c] *= light[c];
    int temperature, tint;
    WhiteBalance::solve(mean, &temperature, &tint);
    moveBy(KESTNAM_PARA_TEMP, temperature);
    moveBy(KESTNAM_PARA_TINT, tint);
}

void KestnamCamera::reportLoss()
{
    // A loss that the base reports reaches the program as an error event.
    fire(KESTNAM_EVENT_ERROR, 0);
}

void KestnamCamera::reportFrame()
{
    fire(KESTNAM_EVENT_IMAGE, 0);
}
