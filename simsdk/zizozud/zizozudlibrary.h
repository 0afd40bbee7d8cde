/*
 * Declares the singleton behind the Zizozud entry points, reachable only through instance()
 * because its constructor is private.
 */
#pragma once

#include "camerasdk.h"
#include "simlibrary.h"
#include "zizozudcamera.h"

// The state behind the Zizozud entry points.
class ZizozudLibrary : public SimLibrary
{
public:
    static ZizozudLibrary& instance();
    ~ZizozudLibrary() override;

    unsigned enumerate(UsbCameraRecord* records);
    ZizozudCamera* open(const char* id);
    void close(ZizozudCamera* camera);
    // Maps an SDK handle back to an open camera of this library.
    ZizozudCamera* camera(const ZizozudT* handle) const { return find<ZizozudCamera>(handle); }
    bool startFails(const ZizozudCamera& camera) const;
    bool pullFails(const ZizozudCamera& camera) const;
    unsigned eventInStart(const ZizozudCamera& camera) const;
    int setHotPlug(ZizozudHotplugCallback callback, void* ctx);

protected:
    std::vector<SimCameraConfig*> adopt(Scenario& scenario) override;
    void plugChanged() override;

private:
    ZizozudLibrary();

    // Guards m_hotPlug and m_hotPlugCtx, which are always written and read as a pair.
    std::mutex m_hotPlugMutex;
    ZizozudHotplugCallback m_hotPlug = nullptr;
    void* m_hotPlugCtx = nullptr;
};
