#pragma once

#include "autoexposure.h"
#include "cameraworker.h"
#include "framestats.h"
#include "imageparams.h"
#include "scenario.h"
#include "scenegenerator.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

// What both libraries' cameras share: the image parameters, the frame size,
// the worker thread that renders frames and runs the automatic exposure, the
// last frame and the last still for pulling, and the armed failures.
// Frame sequence numbers count the frames since the camera was opened, from 1.
class SimStream
{
public:
    struct FrameInfo {
        uint32_t sequence;
        bool exposureMoved;  // the automatic exposure changed time or gain
        bool error;          // an armed error is due now
        bool removal;        // an armed removal is due now
    };
    using FrameHook = std::function<void(const FrameInfo&)>;

    SimStream(const SimCameraConfig& config, int sensorWidth, int sensorHeight, int width, int height);
    ~SimStream();
    SimStream(const SimStream&) = delete;
    SimStream& operator=(const SimStream&) = delete;

    int width() const;
    int height() const;
    // Refused while streaming. The last frame stays pullable across a resize
    // while keepFrameOnResize is on, as a late frame of a real camera does.
    bool resize(int width, int height);
    void setKeepFrameOnResize(bool on);

    ImageParams params() const;
    void update(const std::function<void(ImageParams&)>& change);

    void setAutoExposure(bool on);
    bool autoExposure() const;
    void setAutoExposureTarget(int target);
    void setAutoExposureLimits(const AutoExposure::Limits& limits);
    // Camera coordinates (before flips); right and bottom exclusive.
    void setMeteringRect(int left, int top, int right, int bottom);

    // The hook runs on the worker thread after each frame is ready to pull.
    void start(FrameHook hook, double fps, bool stepMode);
    void stop();
    bool streaming() const;
    void post(CameraWorker::Task task);
    bool flush(int timeoutMs) { return m_worker.flush(timeoutMs); }
    bool step(int frames, int timeoutMs);
    uint64_t framesDelivered() const;
    void halt();
    void setStepMode(bool on);
    void setFrameRate(double fps);
    void armError(int frames);
    void armRemoval(int frames);

    // Copies the last frame (or only reports its size when buffer is null).
    bool pull(void* buffer, bool rgbOrder, unsigned* width, unsigned* height) const;
    bool pullStill(void* buffer, bool rgbOrder, unsigned* width, unsigned* height) const;
    // Reads the last frame under the lock; false when there is none.
    bool withLastFrame(const std::function<void(const FrameStats::View&)>& read) const;
    // Renders a still of the given size; call on the worker thread.
    void renderStill(int width, int height);

    void sceneMean(int left, int top, int right, int bottom, double rgb[3]) const;

private:
    struct Frame {
        std::vector<uint8_t> data;
        int width = 0;
        int height = 0;
        bool rgbOrder = false;
        bool valid = false;
    };

    void produceFrame();
    std::shared_ptr<const SceneGenerator> generator(int width, int height, bool skip) const;
    static bool copyFrame(const Frame& frame, void* buffer, bool rgbOrder, unsigned* width, unsigned* height);

    const SimCameraConfig m_config;
    const int m_sensorWidth;
    const int m_sensorHeight;

    mutable std::mutex m_mutex;
    ImageParams m_params;
    int m_width;
    int m_height;
    bool m_keepFrameOnResize;
    bool m_aeOn = false;
    int m_aeTarget = 120;
    AutoExposure::Limits m_aeLimits{100, 1000100, 100, 100};
    int m_meter[4] = {0, 0, 0, 0};
    uint32_t m_sequence = 0;
    uint32_t m_stillSequence = 0;
    int m_errorIn = 0;
    int m_removalIn = 0;
    Frame m_last;
    Frame m_still;
    FrameHook m_hook;

    std::vector<uint8_t> m_back;  // worker thread only

    mutable std::mutex m_generatorMutex;
    mutable std::map<std::tuple<int, int, bool>, std::shared_ptr<const SceneGenerator>> m_generators;

    CameraWorker m_worker;
};
