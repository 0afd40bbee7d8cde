/*
 * Exports the SimK_ control functions that configure the simulated Kestnam cameras, drive their
 * frames, plug and unplug them, arm failures and faults, and read or clear the call log. Each one
 * forwards to the KestnamLibrary singleton, and int switches become bool by comparing with 0.
 */
#include "simcontrol.h"
#include "simexport.h"
#include "kestnamlibrary.h"

namespace {

KestnamLibrary& lib()
{
    return KestnamLibrary::instance();
}

}  // namespace

extern "C" {

SIM_EXPORT int SimK_Configure(const char* json) { return lib().configure(json); }
SIM_EXPORT int SimK_CameraCount(void) { return lib().cameraCount(); }
SIM_EXPORT int SimK_SetStepMode(int on)
{
    lib().setStepMode(on != 0);
    return 0;
}
SIM_EXPORT int SimK_Step(int camera, int frames, int timeoutMs) { return lib().step(camera, frames, timeoutMs); }
SIM_EXPORT long long SimK_FramesDelivered(int camera) { return lib().framesDelivered(camera); }
SIM_EXPORT int SimK_IsOpen(int camera) { return lib().isOpen(camera); }
SIM_EXPORT int SimK_IsStreaming(int camera) { return lib().isStreaming(camera); }
SIM_EXPORT int SimK_Plug(int camera, int plugged) { return lib().plug(camera, plugged != 0); }
SIM_EXPORT int SimK_FailNext(const char* entry, int count)
{
    // A null entry name is rejected before the log is touched.
    if (!entry)
        return -1;
    lib().log().failNext(entry, count);
    return 0;
}
SIM_EXPORT int SimK_SetFault(int camera, const char* fault, int value)
{
    // A null fault name gives -1 without reaching the library.
    return fault ? lib().setFault(camera, fault, value) : -1;
}
SIM_EXPORT int SimK_SetLensCap(int camera, int on) { return lib().setLensCap(camera, on != 0); }
SIM_EXPORT int SimK_CallLog(char* buffer, int size) { return lib().copyLog(buffer, size); }
SIM_EXPORT void SimK_ClearCallLog(void) { lib().log().clear(); }

}  // extern "C"

extern "C" SIM_EXPORT int SimK_SetEcho(int camera, int on)
{
    // Changes the configured echo and any open handle of that camera.
    return KestnamLibrary::instance().setEcho(camera, on != 0);
}
