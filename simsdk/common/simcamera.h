#pragma once

#include "scenario.h"
#include "simstream.h"

#include <atomic>
#include <functional>
#include <string>

// An open handle of either library: its stream and whether its device is
// still there. A camera whose device was pulled out fails every call but
// Close, which still frees it, and the stop of a Kestnam recording, whose
// file is on the computer.
class SimCamera
{
public:
    SimCamera(int device, int serial, const SimCameraConfig& config, int sensorWidth, int sensorHeight, int width,
              int height);
    virtual ~SimCamera();
    SimCamera(const SimCamera&) = delete;
    SimCamera& operator=(const SimCamera&) = delete;

    int device() const { return m_device; }
    // "#n", how the call log shows this handle.
    std::string handleText() const;
    bool alive() const { return !m_lost; }
    SimStream& stream() { return m_stream; }
    const SimStream& stream() const { return m_stream; }

    // The device went away: report it from the camera's thread once, stop frames.
    void deviceLost();
    // Stops the frames of a handle being closed; with lastEvent, a camera that
    // was streaming then fires one image event more on the calling thread.
    void endFrames(bool lastEvent);
    // Arms a fault that only this kind of camera has; false for an unknown one.
    virtual bool setFault(const std::string& fault, int value)
    {
        (void)fault;
        (void)value;
        return false;
    }
    // Called (on the worker thread) when an armed removal takes the device away.
    void setRemovalHandler(std::function<void()> handler) { m_removalHandler = std::move(handler); }

protected:
    // Fires the kind's removal or error event; runs on the worker thread.
    virtual void reportLoss() = 0;
    // Fires the kind's image event, as a frame does.
    virtual void reportFrame() = 0;
    // True the first time; the frame hook calls it before reporting a removal itself.
    bool markLost() { return !m_lost.exchange(true); }
    void removed() const
    {
        if (m_removalHandler)
            m_removalHandler();
    }

private:
    const int m_device;
    const int m_serial;
    std::atomic<bool> m_lost{false};
    std::function<void()> m_removalHandler;
    SimStream m_stream;
};
