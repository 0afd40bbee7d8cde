/*
 * Holds what both libraries share: the scenario's devices with their plugged state, the open
 * handles, the call log and one notification thread. load rebuilds the device list from a
 * scenario; configure does so only while no handle is open. Test controls find devices by scenario
 * index under m_mutex. Derived libraries pick a free plugged device with deviceFor, register a new
 * handle with adoptCamera and end it with closeCamera, which forgets it under the lock, then stops
 * and deletes it outside. Notifications run on a worker started on first post; configure and plug
 * wait for them before returning.
 */
#include "simlibrary.h"

#include <cstdio>
#include <cstring>

namespace {
// Bound on waiting for notifications and for a lost camera's stream.
const int FlushTimeoutMs = 5000;
}

SimLibrary::SimLibrary() = default;

SimLibrary::~SimLibrary()
{
    stopNotifications();
}

int SimLibrary::logged(const char* entry, const std::string& args, const std::function<int()>& body)
{
    // When consumeFailure reports a failure armed for entry, body is skipped and -1 returned; the
    // call is logged either way.
    const int result = m_log.consumeFailure(entry) ? -1 : body();
    m_log.record(entry, args, result);
    return result;
}

// Known handles print as "#serial"; other pointers by %p, null as "null".
std::string SimLibrary::handleText(const SimCamera* camera, const void* raw)
{
    if (camera)
        return camera->handleText();
    if (!raw)
        return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%p", raw);
    return text;
}

void SimLibrary::load(const Scenario& scenario)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scenario = scenario;
    m_stepMode = scenario.stepMode;
    m_devices.clear();
    // adopt is handed the stored copy rather than the argument; each device starts with its
    // configured plugged state and no open handle.
    for (SimCameraConfig* c : adopt(m_scenario))
        m_devices.push_back({c, c->plugged, nullptr});
}

int SimLibrary::configure(const char* json)
{
    Scenario s;
    std::string error;
    // A null string is parsed as empty; parse errors return -1 and the error text is dropped.
    if (!Scenario::fromJson(json ? json : "", &s, &error))
        return -1;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Open handles refer to devices by index, so the list cannot be replaced under them.
        if (!m_cameras.empty())
            return -1;
    }
    // Outside the lock, since load takes m_mutex itself and it is not recursive.
    load(s);
    m_log.clearFailures();
    plugChanged();
    flushNotifications();
    return 0;
}

int SimLibrary::cameraCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_devices.size());
}

bool SimLibrary::stepMode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stepMode;
}

double SimLibrary::frameRate() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_scenario.frameRate;
}

int SimLibrary::videoWriteMs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_scenario.videoWriteMs;
}

void SimLibrary::setStepMode(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stepMode = on;
    // m_cameras holds const pointers; this changes only already open streams.
    for (const SimCamera* c : m_cameras)
        const_cast<SimCamera*>(c)->stream().setStepMode(on);
}

SimCamera* SimLibrary::openOn(int camera) const
{
    // Caller holds m_mutex; an out-of-range index or closed device gives null.
    return camera >= 0 && camera < int(m_devices.size()) ? m_devices[size_t(camera)].open : nullptr;
}

int SimLibrary::step(int camera, int frames, int timeoutMs)
{
    SimCamera* c;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        c = openOn(camera);
    }
    // The camera cannot be freed meanwhile: tests open, step and close it on one thread.
    return c && c->stream().step(frames, timeoutMs) ? 0 : -1;
}

long long SimLibrary::framesDelivered(int camera) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const SimCamera* c = openOn(camera);
    // -1 both for a closed camera and for one that is not streaming.
    return c && c->stream().streaming() ? (long long)c->stream().framesDelivered() : -1;
}

int SimLibrary::isOpen(int camera) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return openOn(camera) ? 1 : 0;
}

int SimLibrary::isStreaming(int camera) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const SimCamera* c = openOn(camera);
    return c && c->stream().streaming() ? 1 : 0;
}

int SimLibrary::plug(int camera, bool plugged)
{
    SimCamera* lost = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (camera < 0 || camera >= int(m_devices.size()))
            return -1;
        Device& d = m_devices[size_t(camera)];
        // No change returns 0 without any notification.
        if (d.plugged == plugged)
            return 0;
        d.plugged = plugged;
        d.config->plugged = plugged;
        // Pulling an open device marks it lost while still under the lock, so no other call sees
        // it alive.
        if (!plugged && d.open) {
            d.open->deviceLost();
            lost = d.open;
        }
    }
    // Outside the lock, as notifications may call back into the library.
    plugChanged();
    // Tests and the program's own tests see the reports before the call returns.
    flushNotifications();
    // Waits for the lost camera's stream to run the loss report posted by deviceLost.
    if (lost)
        lost->stream().flush(FlushTimeoutMs);
    return 0;
}

int SimLibrary::setFault(int camera, const std::string& fault, int value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (camera < 0 || camera >= int(m_devices.size()))
        return -1;
    Device& d = m_devices[size_t(camera)];
    SimFaults& f = d.config->faults;
    if (fault == "openFails")
        f.openFails = value != 0;
    else if (fault == "startFails")
        f.startFails = value != 0;
    else if (fault == "pullFails")
        f.pullFails = value != 0;
    else if (fault == "errorAfter" && d.open)
        d.open->stream().armError(value);
    else if (fault == "errorAfter")
        f.errorAfter = value;
    else if (fault == "removalAfter" && d.open)
        d.open->stream().armRemoval(value);
    else if (fault == "removalAfter")
        f.removalAfter = value;
    else if (fault == "eventInStart")
        f.eventInStart = unsigned(value);
    else if (fault == "eventInClose")
        f.eventInClose = value != 0;
    else if (!d.open || !d.open->setFault(fault, value))
        return -1;
    return 0;
}

int SimLibrary::setLensCap(int camera, bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (camera < 0 || camera >= int(m_devices.size()))
        return -1;
    Device& d = m_devices[size_t(camera)];
    // Kept in the config so a later open starts with it; an open stream is updated at once.
    d.config->lensCap = on;
    if (d.open)
        d.open->stream().update([on](ImageParams& p) { p.lensCap = on; });
    return 0;
}

int SimLibrary::setKeepFrameOnResize(int camera, bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (camera < 0 || camera >= int(m_devices.size()))
        return -1;
    Device& d = m_devices[size_t(camera)];
    d.config->keepFrameOnResize = on;
    if (d.open)
        d.open->stream().setKeepFrameOnResize(on);
    return 0;
}

int SimLibrary::copyLog(char* buffer, int size) const
{
    const std::string text = m_log.text();
    if (buffer && size > 0) {
        // Copies at most size - 1 bytes plus a terminator and returns the full length. Example: 10
        // characters into size 4 copies 3 and returns 10.
        const size_t n = std::min(text.size(), size_t(size - 1));
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return int(text.size());
}

int SimLibrary::deviceFor(const std::function<bool(const SimCameraConfig&)>& match) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (size_t i = 0; i < m_devices.size(); ++i)
        if (m_devices[i].plugged && !m_devices[i].open && match(*m_devices[i].config))
            return int(i);
    return -1;
}

const SimCameraConfig* SimLibrary::config(int device) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return device >= 0 && device < int(m_devices.size()) ? m_devices[size_t(device)].config : nullptr;
}

bool SimLibrary::plugged(int device) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return device >= 0 && device < int(m_devices.size()) && m_devices[size_t(device)].plugged;
}

std::vector<int> SimLibrary::pluggedDevices() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<int> out;
    for (size_t i = 0; i < m_devices.size(); ++i)
        if (m_devices[i].plugged)
            out.push_back(int(i));
    return out;
}

int SimLibrary::nextSerial()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Serials start at 1.
    return ++m_serial;
}

void SimLibrary::adoptCamera(SimCamera* camera)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cameras.insert(camera);
    m_devices[size_t(camera->device())].open = camera;
}

bool SimLibrary::release(SimCamera* camera)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // False for an unknown or already released handle, so closeCamera never ends one twice.
    if (!m_cameras.erase(camera))
        return false;
    Device& d = m_devices[size_t(camera->device())];
    if (d.open == camera)
        d.open = nullptr;
    return true;
}

void SimLibrary::closeCamera(SimCamera* camera)
{
    if (!camera || !release(camera))
        return;
    // Ended after release, so lookups no longer find it; the eventInClose fault makes a streaming
    // camera fire one last image event here.
    camera->endFrames(config(camera->device())->faults.eventInClose);
    delete camera;
}

std::vector<SimCamera*> SimLibrary::openCameras() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<SimCamera*> out;
    for (const SimCamera* c : m_cameras)
        out.push_back(const_cast<SimCamera*>(c));
    return out;
}

void SimLibrary::postNotification(Notify notify)
{
    std::lock_guard<std::mutex> lock(m_notifyMutex);
    // The worker starts on the first notification.
    if (!m_notifier.running())
        m_notifier.start([] {}, 1, true);
    m_notifier.post(std::move(notify));
}

void SimLibrary::flushNotifications()
{
    // Not under m_notifyMutex: a notification may itself post another one.
    m_notifier.flush(FlushTimeoutMs);
}

void SimLibrary::stopNotifications()
{
    std::lock_guard<std::mutex> lock(m_notifyMutex);
    // The destructor calls this, ending the notification thread.
    m_notifier.stop();
}
