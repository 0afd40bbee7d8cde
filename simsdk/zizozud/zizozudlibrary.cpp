/*
 * Implements the library state behind the Zizozud entry points. One process-wide instance loads
 * the scenario from the environment on first use, lists plugged devices as camera records, and
 * opens them as ZizozudCamera objects. It reports each camera's fault flags from its
 * configuration. Plug changes reach a single hot-plug callback through the notification queue, and
 * each opened camera's removal unplugs its device.
 */
#include "zizozudlibrary.h"

#include <QtGlobal>

#include <cstring>

ZizozudLibrary& ZizozudLibrary::instance()
{
    // A function-local static is built once, on the first call, and C++ makes that first
    // construction thread-safe.
    static ZizozudLibrary library;
    return library;
}

ZizozudLibrary::ZizozudLibrary()
{
    load(Scenario::fromEnvironment());
}

ZizozudLibrary::~ZizozudLibrary()
{
    // Notifications stop before any camera closes, so no queued plug callback runs while the
    // library is being torn down.
    stopNotifications();
    for (SimCamera* c : openCameras())
        close(static_cast<ZizozudCamera*>(c));
}

std::vector<SimCameraConfig*> ZizozudLibrary::adopt(Scenario& scenario)
{
    std::vector<SimCameraConfig*> out;
    for (SimZizozudConfig& z : scenario.zizozud) {
        // An unknown model name is rewritten to Z-Multi, so the later find(c->model) calls in
        // enumerate and open never return null.
        if (!ZizozudModels::find(z.model)) {
            qWarning("simulated cameras: unknown Zizozud model %s, using Z-Multi", z.model.c_str());
            z.model = "Z-Multi";
        }
        out.push_back(&z);
    }
    return out;
}

unsigned ZizozudLibrary::enumerate(UsbCameraRecord* records)
{
    unsigned n = 0;
    for (int d : pluggedDevices()) {
        // The count is capped at ZIZOZUD_MAX_CAMERAS, even when records is null and only counting
        // is wanted.
        if (n == ZIZOZUD_MAX_CAMERAS)
            break;
        if (records) {
            const auto* c = static_cast<const SimZizozudConfig*>(config(d));
            UsbCameraRecord& r = records[n];
            std::memset(&r, 0, sizeof r);
            // The memset plus copying at most size - 1 bytes leaves the last byte zero, so long
            // names are cut but stay terminated.
            std::strncpy(r.displayName, c->name.c_str(), sizeof r.displayName - 1);
            std::strncpy(r.id, c->id.c_str(), sizeof r.id - 1);
            r.model = &ZizozudModels::find(c->model)->model;
        }
        ++n;
    }
    return n;
}

ZizozudCamera* ZizozudLibrary::open(const char* id)
{
    const std::string wanted = id ? id : "";
    // A null or empty id accepts any device; otherwise the id must match exactly.
    const int d = deviceFor([&](const SimCameraConfig& c) { return wanted.empty() || c.id == wanted; });
    if (d < 0)
        return nullptr;
    const auto* c = static_cast<const SimZizozudConfig*>(config(d));
    if (c->faults.openFails)
        return nullptr;
    const ZizozudModelInfo* model = ZizozudModels::find(c->model);
    // Uses the configured rate if positive, else the library's rate, capped at the model's maxFps:
    // a config of 60 on Z-Large gives 5.
    const double rate = std::min(c->frameRate > 0 ? c->frameRate : frameRate(), model->maxFps);
    auto* camera = new ZizozudCamera(d, nextSerial(), *c, *model, rate);
    camera->setRemovalHandler([this, d] { plug(d, false); });
    adoptCamera(camera);
    return camera;
}

void ZizozudLibrary::close(ZizozudCamera* camera)
{
    closeCamera(camera);
}

bool ZizozudLibrary::startFails(const ZizozudCamera& camera) const
{
    return config(camera.device())->faults.startFails;
}

bool ZizozudLibrary::pullFails(const ZizozudCamera& camera) const
{
    return config(camera.device())->faults.pullFails;
}

unsigned ZizozudLibrary::eventInStart(const ZizozudCamera& camera) const
{
    return config(camera.device())->faults.eventInStart;
}

int ZizozudLibrary::setHotPlug(ZizozudHotplugCallback callback, void* ctx)
{
    std::lock_guard<std::mutex> lock(m_hotPlugMutex);
    m_hotPlug = callback;
    m_hotPlugCtx = ctx;
    return 0;
}

void ZizozudLibrary::plugChanged()
{
    postNotification([this] {
        // Taking the same mutex as setHotPlug means a new callback can't replace the pair while
        // the old one runs.
        std::lock_guard<std::mutex> lock(m_hotPlugMutex);
        if (m_hotPlug)
            m_hotPlug(m_hotPlugCtx);
    });
}
