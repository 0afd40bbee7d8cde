#pragma once

#include "camerasdk.h"
#include "simcamera.h"
#include "videofilewriter.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

// One open Kestnam handle: numbered parameters checked against its caps,
// events 2 per frame and 1 for parameters that change by themselves (or, with
// echo on, after every accepted put), and its own recording of its frames.
class KestnamCamera : public SimCamera
{
public:
    KestnamCamera(int device, int serial, const SimKestnamConfig& config, double fps);
    ~KestnamCamera() override;

    const KestnamCaps& caps() const { return m_caps; }
    const SimKestnamConfig& config() const { return m_config; }

    // 0 on success, -1 on failure.
    // The configured eventInStart (0: none) is fired on the calling thread before the first frame.
    int start(KestNamCallback callback, void* ctx, bool stepMode);
    int stop();
    int pull(void* buffer, int bits, unsigned* width, unsigned* height) const;
    int put(unsigned id, int value);
    int get(unsigned id, int* value) const;
    // Starts recording to path, or with null finishes the recording: -1 when
    // its file could not be completed or a frame could not be written.
    int record(const char* path);
    // "recordWriteFails": while on, the recording cannot write a frame.
    // "recordStopFails": the next that many stops fail and the camera records on.
    bool setFault(const std::string& fault, int value) override;
    void setEcho(bool on);
    // Stops streaming and finishes a recording (the library shuts down).
    void shutDown();

protected:
    void reportLoss() override;
    void reportFrame() override;

private:
    bool range(unsigned id, int* min, int* max) const;
    // The value the camera keeps for one asked for: the exposure in its steps.
    int stepped(unsigned id, int value) const;
    void apply(unsigned id, int value);
    void onFrame(const SimStream::FrameInfo& info);
    void autoWhiteBalance();
    void fire(unsigned event, unsigned param) const;
    void moveBy(unsigned id, int target);

    const SimKestnamConfig m_config;
    const KestnamCaps m_caps;
    const double m_fps;
    mutable std::mutex m_mutex;
    std::map<unsigned, int> m_values;
    bool m_echo;
    KestNamCallback m_callback = nullptr;
    void* m_ctx = nullptr;
    uint32_t m_seenTime = 0;  // worker thread only
    int m_seenGain = 0;

    std::mutex m_recordMutex;
    std::unique_ptr<VideoFileWriter> m_recorder;
    bool m_recordFailed = false;  // a frame was lost; the stop reports it
    int m_recordStopFails = 0;
    std::atomic<bool> m_recordWriteFails{false};
};
