/*
 * The Kestnam side of SimLibrary: a process-wide singleton loaded from the environment's scenario.
 * It hands the scenario's Kestnam cameras to the base, keeps the enumeration callback under
 * m_enumMutex, and creates and closes KestnamCamera objects. Plug changes reach the program only
 * while a callback set by init is in place. fini clears that callback, stops notifications, and
 * shuts down every open camera without closing it.
 */
#include "kestnamlibrary.h"

#include <cstring>

KestnamLibrary& KestnamLibrary::instance()
{
    // Built on first use, which the language makes thread-safe.
    static KestnamLibrary library;
    return library;
}

KestnamLibrary::KestnamLibrary()
{
    load(Scenario::fromEnvironment());
}

KestnamLibrary::~KestnamLibrary()
{
    fini();
    for (SimCamera* c : openCameras())
        close(static_cast<KestnamCamera*>(c));
}

std::vector<SimCameraConfig*> KestnamLibrary::adopt(Scenario& scenario)
{
    // These are pointers into scenario.kestnam, so that vector must not grow while the base holds
    // them.
    std::vector<SimCameraConfig*> out;
    for (SimKestnamConfig& k : scenario.kestnam)
        out.push_back(&k);
    return out;
}

int KestnamLibrary::init(KestNamEnumCallback callback, void* ctx)
{
    {
        std::lock_guard<std::mutex> lock(m_enumMutex);
        m_enumCallback = callback;
        m_enumCtx = ctx;
    }
    // With a device already plugged, the watcher is notified right away.
    if (!pluggedDevices().empty())
        notifyWatcher();
    return 0;
}

void KestnamLibrary::fini()
{
    {
        std::lock_guard<std::mutex> lock(m_enumMutex);
        m_enumCallback = nullptr;
        m_enumCtx = nullptr;
    }
    stopNotifications();
    for (SimCamera* c : openCameras())
        static_cast<KestnamCamera*>(c)->shutDown();
}

void KestnamLibrary::notifyWatcher()
{
    postNotification([this] {
        // The lock is held while the callback runs, so a callback that calls init or fini would
        // deadlock on m_enumMutex.
        std::lock_guard<std::mutex> lock(m_enumMutex);
        if (m_enumCallback)
            m_enumCallback(m_enumCtx);
    });
}

void KestnamLibrary::plugChanged()
{
    bool initialised;
    {
        std::lock_guard<std::mutex> lock(m_enumMutex);
        initialised = m_enumCallback != nullptr;
    }
    if (initialised)
        notifyWatcher();
}

int KestnamLibrary::enumerate(KestnamRecord* record) const
{
    const std::vector<int> devices = pluggedDevices();
    // Only the first plugged device fills the record, but the return value counts them all.
    if (record && !devices.empty()) {
        const auto* c = static_cast<const SimKestnamConfig*>(config(devices.front()));
        std::memset(record, 0, sizeof *record);
        // The memset and the size minus 1 keep each copied string NUL-terminated.
        std::strncpy(record->id, c->id.c_str(), sizeof record->id - 1);
        std::strncpy(record->displayName, c->name.c_str(), sizeof record->displayName - 1);
        record->kind = c->kind;
    }
    return int(devices.size());
}

KestnamCamera* KestnamLibrary::open(const KestnamRecord* record)
{
    // strnlen stops at the array's end if id has no NUL. A null record or an empty id matches any
    // plugged device.
    const std::string wanted = record ? std::string(record->id, strnlen(record->id, sizeof record->id)) : "";
    const int d = deviceFor([&](const SimCameraConfig& c) { return wanted.empty() || c.id == wanted; });
    if (d < 0)
        return nullptr;
    const auto* c = static_cast<const SimKestnamConfig*>(config(d));
    if (c->faults.openFails)
        return nullptr;
    // A positive per-camera frame rate overrides the library's rate.
    auto* camera = new KestnamCamera(d, nextSerial(), *c, c->frameRate > 0 ? c->frameRate : frameRate());
    camera->setRemovalHandler([this, d] { plug(d, false); });
    adoptCamera(camera);
    return camera;
}

void KestnamLibrary::close(KestnamCamera* camera)
{
    closeCamera(camera);
}

int KestnamLibrary::setPriFlag(unsigned flag, unsigned mask)
{
    // With flags 0101, flag 0010 and mask 0011, the result is 0110.
    m_priFlags = (m_priFlags.load() & ~mask) | (flag & mask);
    return 0;
}

int KestnamLibrary::setEcho(int camera, bool on)
{
    if (camera < 0 || camera >= cameraCount())
        return -1;
    // Writing into the config makes later opens start with this echo, and the loop below updates
    // handles already open.
    static_cast<SimKestnamConfig*>(const_cast<SimCameraConfig*>(config(camera)))->echo = on;
    for (SimCamera* c : openCameras())
        if (c->device() == camera)
            static_cast<KestnamCamera*>(c)->setEcho(on);
    return 0;
}
