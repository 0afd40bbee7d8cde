/*
 * Implements one simulated Zizozud camera on top of SimCamera's stream. Setting calls are
 * validated against per-setting ranges, then either pushed into the stream's ImageParams or kept
 * in m_extra. The stream's worker calls onFrame for each frame, which raises image, exposure,
 * histogram, error and removal notifications through the stored callbacks. Stills and one-push
 * white balance are posted to the worker instead of running on the caller's thread. m_mutex guards
 * the callback, rectangles, region, size index and m_extra; m_histogramMutex guards the histogram
 * callback for the whole of each call.
 */
#include "zizozudcamera.h"

#include "whitebalance.h"

#include <algorithm>

namespace {

// A model with no preview sizes still gets a 1x1 stream, and start refuses such a camera.
UsbCameraResolution firstSize(const ZizozudModelInfo& m)
{
    return m.model.previewCount ? m.model.res[0] : UsbCameraResolution{1, 1};
}

}  // namespace

// Frame and sensor size both start at the first preview size. Speed starts at the model's maximum,
// so frameRate() starts at the full base rate; Hz starts at 2.
ZizozudCamera::ZizozudCamera(int device, int serial, const SimCameraConfig& config, const ZizozudModelInfo& model,
                             double baseFps)
    : SimCamera(device, serial, config, int(firstSize(model).width), int(firstSize(model).height),
                int(firstSize(model).width), int(firstSize(model).height)),
      m_model(model), m_baseFps(baseFps), m_exposure(config.exposure)
{
    m_extra[AutoExpoTarget] = 120;
    m_extra[Speed] = model.maxSpeed;
    m_extra[Hz] = 2;
    // Gain starts at the model default. Auto exposure is bounded by the configured exposure range
    // and the model's gain range.
    stream().update([&](ImageParams& p) { p.gainPercent = model.gainDef; });
    stream().setAutoExposureLimits({m_exposure.min, m_exposure.max, model.gainMin, model.gainMax});
    // Must follow the base construction, since the rectangles are derived from the stream's size.
    resetRects();
}

ZizozudCamera::~ZizozudCamera()
{
    // The worker's hook reads this object's members: end it before they go.
    stream().stop();
}

// Scales the base rate linearly by speed. With maxSpeed 3 and speed 1, 25 fps becomes 25*2/4 =
// 12.5; speed 0 still gives base/(maxSpeed+1), never zero.
double ZizozudCamera::frameRate() const
{
    return m_baseFps * double(m_extra[Speed] + 1) / double(m_model.maxSpeed + 1);
}

void ZizozudCamera::resetRects()
{
    // For 1280x720 this gives exposure (320,180,960,540) and white balance (800,450,1120,630).
    // Only the exposure rectangle drives the stream's metering; onePush reads the other one.
    const int w = stream().width(), h = stream().height();
    // The exposure rectangle meters the centre half; the white-balance one
    // covers only its lower right corner, so that labels and handles stay apart.
    m_rects[0] = ZizozudRect{w / 4, h / 4, w / 4 + w / 2, h / 4 + h / 2};
    m_rects[1] = ZizozudRect{w * 5 / 8, h * 5 / 8, w * 5 / 8 + w / 4, h * 5 / 8 + h / 4};
    const ZizozudRect& r = m_rects[0];
    stream().setMeteringRect(r.left, r.top, r.right, r.bottom);
}

int ZizozudCamera::start(ZizoZudCallback callback, void* ctx, bool startFails, bool stepMode,
                         unsigned eventInStart)
{
    // Refuses a dead camera, an armed start fault, a model without sizes, or a stream that is
    // already running.
    if (!alive() || startFails || m_model.model.previewCount == 0 || stream().streaming())
        return -1;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Stored before eventInStart fires and before the stream starts, so both the start event
        // and the first frame reach the new callback.
        m_callback = callback;
        m_ctx = ctx;
    }
    if (eventInStart)
        fire(eventInStart);
    stream().start([this](const SimStream::FrameInfo& info) { onFrame(info); }, frameRate(), stepMode);
    return 0;
}

int ZizozudCamera::stop()
{
    stream().stop();
    return alive() ? 0 : -1;
}

// Copies the callback under the lock and calls it after releasing, so a callback may call methods
// that take m_mutex.
void ZizozudCamera::fire(unsigned event) const
{
    ZizoZudCallback cb;
    void* ctx;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        cb = m_callback;
        ctx = m_ctx;
    }
    if (cb)
        cb(event, ctx);
}

void ZizozudCamera::onFrame(const SimStream::FrameInfo& info)
{
    // Per frame: the image event, an optional exposure event, the histogram, then error and
    // removal handling.
    fire(ZIZOZUD_EVENT_IMAGE);
    if (info.exposureMoved)
        fire(ZIZOZUD_EVENT_EXPOSURE);
    {
        std::lock_guard<std::mutex> lock(m_histogramMutex);
        if (m_histogram) {
            // Filled from the last frame and handed over while m_histogramMutex is held, so
            // setHistogramCallback waits for a running call to finish.
            float h[4][256];
            stream().withLastFrame([&](const FrameStats::View& v) { FrameStats::histogram(v, h[0], h[1], h[2], h[3]); });
            m_histogram(h[0], h[1], h[2], h[3], m_histogramCtx);
        }
    }
    if (info.error) {
        // The stream is halted before the error is reported, so no further frames follow the error
        // event.
        stream().halt();
        fire(ZIZOZUD_EVENT_ERROR);
    }
    // Removal is reported only when markLost returns true; removed() runs after the callback has
    // seen the disconnect.
    if (info.removal && markLost()) {
        stream().halt();
        fire(ZIZOZUD_EVENT_DISCONNECTED);
        removed();
    }
}

void ZizozudCamera::reportLoss()
{
    fire(ZIZOZUD_EVENT_DISCONNECTED);
}

void ZizozudCamera::reportFrame()
{
    fire(ZIZOZUD_EVENT_IMAGE);
}

int ZizozudCamera::pull(void* buffer, int bits, unsigned* width, unsigned* height, bool pullFails) const
{
    // Only 24 bits per pixel are served. The byte order follows rgbOrder, which the byte-order
    // option sets.
    if (!alive() || bits != 24 || pullFails)
        return -1;
    const ImageParams p = stream().params();
    return stream().pull(buffer, p.rgbOrder, width, height) ? 0 : -1;
}

int ZizozudCamera::pullStill(void* buffer, int bits, unsigned* width, unsigned* height) const
{
    if (!alive() || bits != 24)
        return -1;
    const ImageParams p = stream().params();
    return stream().pullStill(buffer, p.rgbOrder, width, height) ? 0 : -1;
}

int ZizozudCamera::snap(unsigned index)
{
    const UsbCameraModel& m = m_model.model;
    // An index at or past stillCount is still allowed when it equals the current size index. For
    // example, with stillCount 0 and current index 1, snap(1) passes and snap(0) fails.
    if (!alive() || !stream().streaming() || index >= m.previewCount ||
        (index >= m.stillCount && index != sizeIndex()))
        return -1;
    const UsbCameraResolution r = m.res[index];
    // Rendering and the still event happen on the stream's worker, so snap returns before the
    // still exists.
    stream().post([this, r] {
        stream().renderStill(int(r.width), int(r.height));
        fire(ZIZOZUD_EVENT_STILLIMAGE);
    });
    return 0;
}

int ZizozudCamera::putSizeIndex(unsigned index)
{
    if (!alive() || index >= m_model.model.previewCount)
        return -1;
    const UsbCameraResolution r = m_model.model.res[index];
    // A refused resize leaves the index and rectangles as they were.
    if (!stream().resize(int(r.width), int(r.height)))
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sizeIndex = index;
    // Runs after the resize, so the rectangles are computed from the new size and replace any set
    // by putRect.
    resetRects();
    return 0;
}

int ZizozudCamera::putSize(int width, int height)
{
    // Only an exact match against the model's sizes is accepted; the first matching index wins.
    for (unsigned i = 0; i < m_model.model.previewCount; ++i)
        if (int(m_model.model.res[i].width) == width && int(m_model.model.res[i].height) == height)
            return putSizeIndex(i);
    return -1;
}

int ZizozudCamera::getSize(int* width, int* height) const
{
    if (!alive() || m_model.model.previewCount == 0)
        return -1;
    if (width)
        *width = stream().width();
    if (height)
        *height = stream().height();
    return 0;
}

unsigned ZizozudCamera::sizeIndex() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sizeIndex;
}

void ZizozudCamera::range(Setting s, long long* min, long long* max) const
{
    struct Range {
        long long min, max;
    };
    // Looked up by the Setting value, so each row must sit at its enum's position. The limits that
    // depend on the camera are overridden below.
    static const Range Fixed[SettingCount] = {
        {0, 1}, {16, 220}, {0, 0}, {0, 0}, {WhiteBalance::MinTemperature, WhiteBalance::MaxTemperature},
        {WhiteBalance::MinTint, WhiteBalance::MaxTint}, {-180, 180}, {0, 255}, {-64, 64}, {-100, 100}, {20, 180},
        {0, 1}, {0, 1}, {0, 1}, {0, 0}, {0, 2}, {0, 1}, {0, 1}, {0, 0}};
    Range r = Fixed[s];
    if (s == ExpoTime)
        r = {m_exposure.min, m_exposure.max};
    else if (s == Gain)
        r = {m_model.gainMin, m_model.gainMax};
    else if (s == Speed)
        r = {0, m_model.maxSpeed};
    else if (s == BitDepth)
        r = {0, m_model.maxBitDepth > 8 ? 1 : 0};
    *min = r.min;
    *max = r.max;
}

int ZizozudCamera::put(Setting s, long long value)
{
    long long lo, hi;
    range(s, &lo, &hi);
    // A dead camera or an out-of-range value fails before anything changes.
    if (!alive() || value < lo || value > hi)
        return -1;
    const int v = int(value);
    switch (s) {
    case AutoExpo: stream().setAutoExposure(v != 0); break;
    case AutoExpoTarget: stream().setAutoExposureTarget(v); break;
    case ExpoTime: stream().update([&](ImageParams& p) { p.exposureMicros = uint32_t(value); }); break;
    case Gain: stream().update([&](ImageParams& p) { p.gainPercent = v; }); break;
    case Temperature: stream().update([&](ImageParams& p) { p.temperature = v; }); break;
    case Tint: stream().update([&](ImageParams& p) { p.tint = v; }); break;
    case Hue: stream().update([&](ImageParams& p) { p.hue = v; }); break;
    case Saturation: stream().update([&](ImageParams& p) { p.saturation = v; }); break;
    case Brightness: stream().update([&](ImageParams& p) { p.brightness = v; }); break;
    case Contrast: stream().update([&](ImageParams& p) { p.contrast = v; }); break;
    case Gamma: stream().update([&](ImageParams& p) { p.gamma = v; }); break;
    case Chrome: stream().update([&](ImageParams& p) { p.grey = v != 0; }); break;
    case VFlip: stream().update([&](ImageParams& p) { p.vflip = v != 0; }); break;
    case HFlip: stream().update([&](ImageParams& p) { p.hflip = v != 0; }); break;
    case Mode: stream().update([&](ImageParams& p) { p.skip = v != 0; }); break;
    case ByteOrder: stream().update([&](ImageParams& p) { p.rgbOrder = v != 0; }); break;
    case Speed:
    case Hz:
    case BitDepth:
    case SettingCount: break;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Every accepted value is also stored here. get reports from here for the settings it does
        // not read from the stream: AutoExpoTarget, Speed, Hz and BitDepth.
        m_extra[s] = value;
    }
    // Follows the store because frameRate reads the new m_extra speed.
    if (s == Speed)
        stream().setFrameRate(frameRate());
    return 0;
}

int ZizozudCamera::get(Setting s, long long* value) const
{
    if (!alive() || !value)
        return -1;
    // A single params snapshot, so stream-backed values come from one consistent set.
    const ImageParams p = stream().params();
    switch (s) {
    case AutoExpo: *value = stream().autoExposure() ? 1 : 0; break;
    case ExpoTime: *value = p.exposureMicros; break;
    case Gain: *value = p.gainPercent; break;
    case Temperature: *value = p.temperature; break;
    case Tint: *value = p.tint; break;
    case Hue: *value = p.hue; break;
    case Saturation: *value = p.saturation; break;
    case Brightness: *value = p.brightness; break;
    case Contrast: *value = p.contrast; break;
    case Gamma: *value = p.gamma; break;
    case Chrome: *value = p.grey; break;
    case VFlip: *value = p.vflip; break;
    case HFlip: *value = p.hflip; break;
    case Mode: *value = p.skip; break;
    case ByteOrder: *value = p.rgbOrder; break;
    default: {
        std::lock_guard<std::mutex> lock(m_mutex);
        *value = m_extra[s];
    }
    }
    return 0;
}

int ZizozudCamera::putTempTint(int temperature, int tint)
{
    long long tlo, thi, nlo, nhi;
    range(Temperature, &tlo, &thi);
    range(Tint, &nlo, &nhi);
    // Both values are checked before either is applied, so an out-of-range tint also rejects the
    // temperature. m_extra is untouched; get reads both back from the stream parameters.
    if (!alive() || temperature < tlo || temperature > thi || tint < nlo || tint > nhi)
        return -1;
    stream().update([&](ImageParams& p) {
        p.temperature = temperature;
        p.tint = tint;
    });
    return 0;
}

int ZizozudCamera::putRect(bool exposure, const ZizozudRect* rect)
{
    // The rectangle is stored as given, with no bounds or ordering check.
    if (!alive() || !rect)
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    const int i = exposure ? 0 : 1;
    m_rects[i] = *rect;
    if (exposure)
        stream().setMeteringRect(rect->left, rect->top, rect->right, rect->bottom);
    return 0;
}

int ZizozudCamera::getRect(bool exposure, ZizozudRect* rect) const
{
    if (!alive() || !rect)
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    *rect = m_rects[exposure ? 0 : 1];
    return 0;
}

int ZizozudCamera::putLevels(const unsigned short low[4], const unsigned short high[4])
{
    if (!alive() || !low || !high)
        return -1;
    // For example, low {0,0,0,0} with high {255,200,200,200} passes. Any low above its high, or
    // any high over 255, rejects all four channels.
    for (int c = 0; c < 4; ++c)
        if (low[c] > high[c] || high[c] > 255)
            return -1;
    stream().update([&](ImageParams& p) {
        std::copy(low, low + 4, p.levelLow);
        std::copy(high, high + 4, p.levelHigh);
    });
    return 0;
}

int ZizozudCamera::getLevels(unsigned short low[4], unsigned short high[4]) const
{
    if (!alive() || !low || !high)
        return -1;
    const ImageParams p = stream().params();
    std::copy(p.levelLow, p.levelLow + 4, low);
    std::copy(p.levelHigh, p.levelHigh + 4, high);
    return 0;
}

int ZizozudCamera::autoLevels()
{
    if (!alive())
        return -1;
    unsigned short lo[4], hi[4];
    // Fails when withLastFrame reports no frame to measure.
    if (!stream().withLastFrame([&](const FrameStats::View& v) { FrameStats::percentileLevels(v, lo, hi); }))
        return -1;
    // The frame already went through the current levels; express the new
    // ones on the camera's own scale.
    stream().update([&](ImageParams& p) {
        for (int c = 0; c < 4; ++c) {
            const int span = p.levelHigh[c] - p.levelLow[c];
            // With current levels 20..220 (span 200) and measured levels 51..204, the channel
            // becomes 20+51*200/255 = 60 and 20+204*200/255 = 180.
            const int newLo = p.levelLow[c] + lo[c] * span / 255, newHi = p.levelLow[c] + hi[c] * span / 255;
            p.levelLow[c] = (unsigned short)newLo;
            // The max keeps high at or above low after integer rounding.
            p.levelHigh[c] = (unsigned short)std::max(newHi, newLo);
        }
    });
    return 0;
}

int ZizozudCamera::setHistogramCallback(HistogramCallback callback, void* ctx)
{
    if (!alive())
        return -1;
    std::lock_guard<std::mutex> lock(m_histogramMutex);
    m_histogram = callback;
    // A null callback also drops its context, so no stale pointer survives.
    m_histogramCtx = callback ? ctx : nullptr;
    return 0;
}

int ZizozudCamera::onePush(WhiteBalanceCallback callback, void* ctx)
{
    // Needs a running stream, since the work is posted to its worker.
    if (!alive() || !stream().streaming())
        return -1;
    stream().post([this, callback, ctx] {
        ZizozudRect r;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            r = m_rects[1];
        }
        const ImageParams p = stream().params();
        double mean[3], light[3];
        // Measures the scene mean inside the white-balance rectangle, weighted by channel factors
        // from the scene's own temperature and tint against 6503 and 1000.
        stream().sceneMean(r.left, r.top, r.right, r.bottom, mean);
        WhiteBalance::channelFactors(p.sceneTemperature, p.sceneTint, 6503, 1000, light);
        for (int c = 0; c < 3; ++c)
            mean[c] *= light[c];
        int temperature, tint;
        WhiteBalance::solve(mean, &temperature, &tint);
        // The solved values are applied before the callback and the TEMPTINT event, so both see
        // the new parameters in place.
        stream().update([&](ImageParams& q) {
            q.temperature = temperature;
            q.tint = tint;
        });
        if (callback)
            callback(temperature, tint, ctx);
        fire(ZIZOZUD_EVENT_TEMPTINT);
    });
    return 0;
}

int ZizozudCamera::putRoi(unsigned x, unsigned y, unsigned width, unsigned height)
{
    // Stored without bounds checks; only getRoi interprets the values.
    if (!alive())
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_roi[0] = x;
    m_roi[1] = y;
    m_roi[2] = width;
    m_roi[3] = height;
    return 0;
}

int ZizozudCamera::getRoi(unsigned* x, unsigned* y, unsigned* width, unsigned* height) const
{
    if (!alive() || !x || !y || !width || !height)
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    // A zero width or height means no region, so the whole current frame is reported, such as
    // 0,0,1280,720 for a 1280x720 stream, and the stored x and y are ignored.
    const bool whole = m_roi[2] == 0 || m_roi[3] == 0;
    *x = whole ? 0 : m_roi[0];
    *y = whole ? 0 : m_roi[1];
    *width = whole ? unsigned(stream().width()) : m_roi[2];
    *height = whole ? unsigned(stream().height()) : m_roi[3];
    return 0;
}
