#pragma once

#include "camerasdk.h"
#include "kestnamcamera.h"
#include "simlibrary.h"

#include <atomic>

// The state behind the Kestnam entry points: the cameras, the enumeration
// watcher that Kestnam_Init starts, and the priority flags.
class KestnamLibrary : public SimLibrary
{
public:
    static KestnamLibrary& instance();
    ~KestnamLibrary() override;

    int init(KestNamEnumCallback callback, void* ctx);
    void fini();
    int enumerate(KestnamRecord* record) const;
    KestnamCamera* open(const KestnamRecord* record);
    void close(KestnamCamera* camera);
    KestnamCamera* camera(const void* handle) const { return find<KestnamCamera>(handle); }
    int setPriFlag(unsigned flag, unsigned mask);
    int setEcho(int camera, bool on);

protected:
    std::vector<SimCameraConfig*> adopt(Scenario& scenario) override;
    void plugChanged() override;

private:
    KestnamLibrary();
    void notifyWatcher();

    std::mutex m_enumMutex;  // held while the enumeration callback runs
    KestNamEnumCallback m_enumCallback = nullptr;
    void* m_enumCtx = nullptr;
    std::atomic<unsigned> m_priFlags{0};
};
