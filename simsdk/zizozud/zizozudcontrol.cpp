/*
 * Exports C entry points that let a test driver control the Zizozud library from outside:
 * configuring the scenario, stepping frames, plugging devices, injecting failures and faults, and
 * reading or clearing the call log. Each one forwards to ZizozudLibrary::instance(), so whichever
 * is called first builds the library.
 */
#include "simcontrol.h"
#include "simexport.h"
#include "zizozudlibrary.h"

namespace {

ZizozudLibrary& lib()
{
    return ZizozudLibrary::instance();
}

}  // namespace

extern "C" {

SIM_EXPORT int SimZ_Configure(const char* json) { return lib().configure(json); }
SIM_EXPORT int SimZ_CameraCount(void) { return lib().cameraCount(); }
SIM_EXPORT int SimZ_SetStepMode(int on)
{
    // Always returns 0, since setting step mode has no failing case.
    lib().setStepMode(on != 0);
    return 0;
}
SIM_EXPORT int SimZ_Step(int camera, int frames, int timeoutMs) { return lib().step(camera, frames, timeoutMs); }
SIM_EXPORT long long SimZ_FramesDelivered(int camera) { return lib().framesDelivered(camera); }
SIM_EXPORT int SimZ_IsOpen(int camera) { return lib().isOpen(camera); }
SIM_EXPORT int SimZ_IsStreaming(int camera) { return lib().isStreaming(camera); }
SIM_EXPORT int SimZ_Plug(int camera, int plugged) { return lib().plug(camera, plugged != 0); }
SIM_EXPORT int SimZ_FailNext(const char* entry, int count)
{
    // A null entry name is rejected with -1 before it reaches the call log.
    if (!entry)
        return -1;
    lib().log().failNext(entry, count);
    return 0;
}
SIM_EXPORT int SimZ_SetFault(int camera, const char* fault, int value)
{
    // A null fault name gives -1 without calling setFault.
    return fault ? lib().setFault(camera, fault, value) : -1;
}
SIM_EXPORT int SimZ_SetLensCap(int camera, int on) { return lib().setLensCap(camera, on != 0); }
SIM_EXPORT int SimZ_SetKeepFrameOnResize(int camera, int on)
{
    return lib().setKeepFrameOnResize(camera, on != 0);
}
SIM_EXPORT int SimZ_CallLog(char* buffer, int size) { return lib().copyLog(buffer, size); }
SIM_EXPORT void SimZ_ClearCallLog(void) { lib().log().clear(); }

}  // extern "C"
