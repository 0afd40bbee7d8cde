#pragma once

#include "calllog.h"
#include "cameraworker.h"
#include "scenario.h"
#include "simcamera.h"

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// What both libraries keep besides their cameras: the scenario's devices
// with their plugged state, the open handles, the call log and the test
// controls that work on any camera. Each library has one, made on first use.
class SimLibrary
{
public:
    using Notify = std::function<void()>;

    virtual ~SimLibrary();

    CallLog& log() { return m_log; }
    // Runs body unless a failure is armed for entry, then logs the call.
    int logged(const char* entry, const std::string& args, const std::function<int()>& body);
    static std::string handleText(const SimCamera* camera, const void* raw);

    // Test controls; camera is the device's index in the scenario.
    int configure(const char* json);
    int cameraCount() const;
    void setStepMode(bool on);
    int step(int camera, int frames, int timeoutMs);
    long long framesDelivered(int camera) const;
    int isOpen(int camera) const;
    int isStreaming(int camera) const;
    int plug(int camera, bool plugged);
    int setFault(int camera, const std::string& fault, int value);
    int setLensCap(int camera, bool on);
    int setKeepFrameOnResize(int camera, bool on);
    int copyLog(char* buffer, int size) const;

    bool stepMode() const;
    double frameRate() const;
    int videoWriteMs() const;

protected:
    SimLibrary();
    // The devices of this library in the scenario.
    virtual std::vector<SimCameraConfig*> adopt(Scenario& scenario) = 0;
    // A device was plugged in or pulled out.
    virtual void plugChanged() = 0;

    // Call once from the derived constructor.
    void load(const Scenario& scenario);

    // Under the library lock: a closed, plugged device, or -1.
    int deviceFor(const std::function<bool(const SimCameraConfig&)>& match) const;
    const SimCameraConfig* config(int device) const;
    bool plugged(int device) const;
    std::vector<int> pluggedDevices() const;
    int nextSerial();
    void adoptCamera(SimCamera* camera);
    // Forgets the handle; the caller then deletes it outside the lock.
    bool release(SimCamera* camera);
    // Releases and deletes an open handle, as its library's Close does.
    void closeCamera(SimCamera* camera);
    template <typename T>
    T* find(const void* handle) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_cameras.find(static_cast<const SimCamera*>(handle));
        return it == m_cameras.end() ? nullptr : static_cast<T*>(const_cast<SimCamera*>(*it));
    }
    std::vector<SimCamera*> openCameras() const;
    // Runs on the library's notification thread.
    void postNotification(Notify notify);
    void stopNotifications();
    // Waits until the notifications posted so far were delivered.
    void flushNotifications();

private:
    struct Device {
        SimCameraConfig* config;
        bool plugged;
        SimCamera* open;
    };
    SimCamera* openOn(int camera) const;

    mutable std::mutex m_mutex;
    Scenario m_scenario;
    std::vector<Device> m_devices;
    std::set<const SimCamera*> m_cameras;
    int m_serial = 0;
    bool m_stepMode = false;
    CallLog m_log;
    std::mutex m_notifyMutex;
    CameraWorker m_notifier;
};
