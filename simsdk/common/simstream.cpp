/*
 * Simulates a camera stream. A worker thread (CameraWorker) runs produceFrame once per frame: it
 * snapshots the shared settings under m_mutex, renders into a back buffer only the worker touches,
 * may run one automatic exposure step, then swaps the buffer into the last frame and counts down
 * the armed faults. Callers on other threads change parameters, metering and size through the same
 * mutex and copy frames out with pull or pullStill. Rendering and the frame hook run outside the
 * lock, so a hook that calls back into this object does not deadlock.
 */
#include "simstream.h"

#include <algorithm>
#include <cstring>

SimStream::SimStream(const SimCameraConfig& config, int sensorWidth, int sensorHeight, int width, int height)
    : m_config(config), m_sensorWidth(sensorWidth), m_sensorHeight(sensorHeight), m_width(width), m_height(height)
{
    // Automatic exposure limits start at the configured exposure range, replacing the header's
    // defaults.
    m_params.exposureMicros = config.exposure.def;
    m_params.lensCap = config.lensCap;
    m_keepFrameOnResize = config.keepFrameOnResize;
    m_params.sceneTemperature = config.sceneTemperature;
    m_params.sceneTint = config.sceneTint;
    m_aeLimits.minTime = config.exposure.min;
    m_aeLimits.maxTime = config.exposure.max;
    m_errorIn = config.faults.errorAfter;
    m_removalIn = config.faults.removalAfter;
}

SimStream::~SimStream()
{
    // The worker thread runs produceFrame on this object, so it is joined before any member is
    // destroyed.
    m_worker.stop();
}

int SimStream::width() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_width;
}

int SimStream::height() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_height;
}

bool SimStream::resize(int width, int height)
{
    // A stream keeps one frame size, because resizing is refused while the worker runs.
    if (m_worker.running())
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_width = width;
    m_height = height;
    // Without keepFrameOnResize, pull reports nothing until a frame of the new size exists,
    // instead of returning the old frame at the old size.
    if (!m_keepFrameOnResize)
        m_last.valid = false;
    return true;
}

void SimStream::setKeepFrameOnResize(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_keepFrameOnResize = on;
}

ImageParams SimStream::params() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_params;
}

void SimStream::update(const std::function<void(ImageParams&)>& change)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The change runs under m_mutex, so it must not call a locking method of this object; the next
    // frame snapshot picks it up.
    change(m_params);
}

void SimStream::setAutoExposure(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_aeOn = on;
}

bool SimStream::autoExposure() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_aeOn;
}

void SimStream::setAutoExposureTarget(int target)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_aeTarget = target;
}

void SimStream::setAutoExposureLimits(const AutoExposure::Limits& limits)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_aeLimits = limits;
}

void SimStream::setMeteringRect(int left, int top, int right, int bottom)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_meter[0] = left;
    m_meter[1] = top;
    m_meter[2] = right;
    m_meter[3] = bottom;
}

void SimStream::start(FrameHook hook, double fps, bool stepMode)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hook = std::move(hook);
        // A configured fault is re-armed only once its countdown has run out. For example,
        // errorAfter 5 fires on the fifth frame of every stream, while a countdown left over from
        // an earlier stream, or set by armError, is kept.
        if (m_config.faults.errorAfter > 0 && m_errorIn <= 0)
            m_errorIn = m_config.faults.errorAfter;
        if (m_config.faults.removalAfter > 0 && m_removalIn <= 0)
            m_removalIn = m_config.faults.removalAfter;
    }
    m_worker.start([this] { produceFrame(); }, fps, stepMode);
}

void SimStream::stop()
{
    m_worker.stop();
}

bool SimStream::streaming() const
{
    return m_worker.running();
}

void SimStream::post(CameraWorker::Task task)
{
    m_worker.post(std::move(task));
}

bool SimStream::step(int frames, int timeoutMs)
{
    return m_worker.step(frames, timeoutMs);
}

uint64_t SimStream::framesDelivered() const
{
    return m_worker.framesDelivered();
}

void SimStream::halt()
{
    m_worker.halt();
}

void SimStream::setStepMode(bool on)
{
    m_worker.setStepMode(on);
}

void SimStream::setFrameRate(double fps)
{
    m_worker.setFrameRate(fps);
}

void SimStream::armError(int frames)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_errorIn = frames;
}

void SimStream::armRemoval(int frames)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_removalIn = frames;
}

std::shared_ptr<const SceneGenerator> SimStream::generator(int width, int height, bool skip) const
{
    std::lock_guard<std::mutex> lock(m_generatorMutex);
    // Generators are cached per size and skip and never evicted. Their own mutex lets produceFrame
    // and sceneMean fetch them without holding m_mutex.
    auto& slot = m_generators[{width, height, skip}];
    if (!slot) {
        auto g = std::make_shared<SceneGenerator>(width, height, m_sensorWidth, m_sensorHeight, skip);
        std::vector<std::pair<int, int>> hot = m_config.hotPixels;
        if (hot.empty())
            hot = {{width / 4, height / 4}, {width / 2, height / 3}, {3 * width / 4, 2 * height / 3}};
        g->setHotPixels(hot);
        slot = g;
    }
    return slot;
}

void SimStream::produceFrame()
{
    ImageParams p;
    int w, h, meter[4], target;
    bool aeOn;
    AutoExposure::Limits limits;
    uint32_t sequence;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        p = m_params;
        w = m_width;
        h = m_height;
        std::copy(m_meter, m_meter + 4, meter);
        aeOn = m_aeOn;
        target = m_aeTarget;
        limits = m_aeLimits;
        // Sequences start at 1 and keep counting across restarts; stills have their own counter.
        sequence = ++m_sequence;
    }
    m_back.resize(SceneGenerator::frameBytes(w, h));
    generator(w, h, p.skip)->render(p, sequence, false, m_back.data());

    FrameInfo info{sequence, false, false, false};
    if (aeOn) {
        const FrameStats::View view{m_back.data(), w, h, SceneGenerator::strideFor(w), p.rgbOrder};
        // The metering rect is in camera coordinates, so it is mirrored onto the flipped image.
        // For example, width 640 with left 0, right 100 and hflip meters columns 540 to 640.
        int l = meter[0], r = meter[2], t = meter[1], b = meter[3];
        if (p.hflip)
            std::tie(l, r) = std::make_pair(w - r, w - l);
        if (p.vflip)
            std::tie(t, b) = std::make_pair(h - b, h - t);
        uint32_t time = p.exposureMicros;
        int gain = p.gainPercent;
        if (AutoExposure::step(FrameStats::meanLuma(view, l, t, r, b), target, limits, &time, &gain)) {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Automatic exposure may have been switched off while metering ran; the result is then
            // dropped so it cannot overwrite a manual exposure.
            if (m_aeOn) {
                m_params.exposureMicros = time;
                m_params.gainPercent = gain;
                info.exposureMoved = true;
            }
        }
    }
    FrameHook hook;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapping hands the finished frame to pullers and gives the worker the old buffer to
        // reuse, so the resize above usually keeps its storage.
        std::swap(m_back, m_last.data);
        m_last.width = w;
        m_last.height = h;
        m_last.rgbOrder = p.rgbOrder;
        m_last.valid = true;
        // Each countdown decrements only while positive and fires on the frame that brings it to
        // zero. For example, m_errorIn 2 flags the second frame, and the countdown then stays at
        // zero.
        info.error = m_errorIn > 0 && --m_errorIn == 0;
        info.removal = m_removalIn > 0 && --m_removalIn == 0;
        // The hook is copied under the lock but called after it is released, since a hook that
        // pulls the frame would otherwise lock m_mutex twice.
        hook = m_hook;
    }
    if (hook)
        hook(info);
}

void SimStream::renderStill(int width, int height)
{
    ImageParams p;
    uint32_t sequence;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        p = m_params;
        sequence = ++m_stillSequence;
    }
    // The still is rendered into a fresh buffer outside the lock and swapped in, so pullStill
    // never sees a half-drawn still.
    std::vector<uint8_t> data(SceneGenerator::frameBytes(width, height));
    generator(width, height, p.skip)->render(p, sequence, true, data.data());
    std::lock_guard<std::mutex> lock(m_mutex);
    m_still.data.swap(data);
    m_still.width = width;
    m_still.height = height;
    m_still.rgbOrder = p.rgbOrder;
    m_still.valid = true;
}

bool SimStream::copyFrame(const Frame& frame, void* buffer, bool rgbOrder, unsigned* width, unsigned* height)
{
    if (!frame.valid)
        return false;
    if (width)
        *width = unsigned(frame.width);
    if (height)
        *height = unsigned(frame.height);
    // A null buffer only queries the size, so callers can allocate first.
    if (!buffer)
        return true;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    if (rgbOrder == frame.rgbOrder) {
        std::memcpy(out, frame.data.data(), frame.data.size());
        return true;
    }
    // When the channel order differs, the first and third bytes of each pixel are swapped and the
    // row padding is zeroed, keeping the same stride.
    const int stride = SceneGenerator::strideFor(frame.width);
    for (int y = 0; y < frame.height; ++y) {
        const uint8_t* s = frame.data.data() + size_t(y) * stride;
        uint8_t* d = out + size_t(y) * stride;
        for (int x = 0; x < frame.width; ++x, s += 3, d += 3) {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
        }
        std::memset(d, 0, size_t(stride - 3 * frame.width));
    }
    return true;
}

bool SimStream::pull(void* buffer, bool rgbOrder, unsigned* width, unsigned* height) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return copyFrame(m_last, buffer, rgbOrder, width, height);
}

bool SimStream::pullStill(void* buffer, bool rgbOrder, unsigned* width, unsigned* height) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return copyFrame(m_still, buffer, rgbOrder, width, height);
}

bool SimStream::withLastFrame(const std::function<void(const FrameStats::View&)>& read) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_last.valid)
        return false;
    // read runs under m_mutex, so it must not call locking methods of this object, and the view is
    // valid only during the call.
    read({m_last.data.data(), m_last.width, m_last.height, SceneGenerator::strideFor(m_last.width),
          m_last.rgbOrder});
    return true;
}

void SimStream::sceneMean(int left, int top, int right, int bottom, double rgb[3]) const
{
    const ImageParams p = params();
    generator(width(), height(), p.skip)->sceneMean(left, top, right, bottom, rgb);
}
