// The 62 Zizozud entry points. Each one is logged; a failure armed for its
// name makes it fail before it does anything.
#include "camerasdk.h"
#include "simargs.h"
#include "simexport.h"
#include "zizozudlibrary.h"

#include <functional>
#include <type_traits>

namespace {

using Setting = ZizozudCamera::Setting;

// Every entry point reaches the one library instance through this helper.
ZizozudLibrary& lib()
{
    return ZizozudLibrary::instance();
}

// Passes both the camera looked up for h (null when the lookup fails) and the raw pointer to
// SimLibrary::handleText, so unknown handles can still be logged.
std::string handle(const ZizozudT* h)
{
    return SimLibrary::handleText(lib().camera(h), h);
}

// A rectangle handed in is logged by its values, so tests see what reached the camera.
std::string rectText(const ZizozudRect* rect)
{
    // A null rect is handed to SimArgs::text as a pointer instead of being dereferenced.
    return rect ? SimArgs::text(rect->left, rect->top, rect->right, rect->bottom) : SimArgs::text(rect);
}

// Shared wrapper of every per-camera entry. It builds the log arguments with the handle first,
// runs body inside lib().logged, and returns -1 without calling body when lib().camera(h) finds no
// camera. Body returns the entry's result, which logged records.
int onCamera(const char* entry, const ZizozudT* h, const std::string& args,
             const std::function<int(ZizozudCamera&)>& body)
{
    // With no extra arguments the log shows only the handle text, without a trailing separator.
    const std::string all = args.empty() ? handle(h) : handle(h) + ", " + args;
    return lib().logged(entry, all, [&] {
        ZizozudCamera* c = lib().camera(h);
        return c ? body(*c) : -1;
    });
}

// Widens the typed value to long long for ZizozudCamera::put, which does the range check; the log
// shows the value in its original type.
template <typename T>
int putSetting(const char* entry, ZizozudT* h, Setting s, T value)
{
    return onCamera(entry, h, SimArgs::text(value), [&](ZizozudCamera& c) { return c.put(s, (long long)value); });
}

// Reads through a long long and narrows to T only on success, so *out is untouched when get fails.
// For example, an auto-exposure target of 120 travels as 120LL and is stored back as unsigned
// short 120.
template <typename T>
int getSetting(const char* entry, ZizozudT* h, Setting s, T* out)
{
    return onCamera(entry, h, SimArgs::text(out), [&](ZizozudCamera& c) {
        long long v;
        // The null check comes before get so a null out pointer never reaches the narrowing store.
        if (!out || c.get(s, &v) != 0)
            return -1;
        *out = T(v);
        return 0;
    });
}

// Returns the upper end of the setting's range as the call's result rather than through a pointer;
// for Speed, range supplies the model's maxSpeed. The log carries only the handle.
int getMax(const char* entry, ZizozudT* h, Setting s)
{
    return onCamera(entry, h, "", [&](ZizozudCamera& c) {
        long long lo, hi;
        if (!c.alive())
            return -1;
        // range always writes both bounds, so lo is filled but unused here.
        c.range(s, &lo, &hi);
        return int(hi);
    });
}

}  // namespace

extern "C" {

// The lambda's 1 or 0 goes only to the log. The caller gets the handle itself, which stays null
// when opening fails or when an armed failure skips the body.
SIM_EXPORT ZizozudT* Zizozud_Open(const char* id)
{
    ZizozudT* opened = nullptr;
    lib().logged("Zizozud_Open", SimArgs::text(id), [&] {
        // The camera pointer is converted to its SimCamera base before the reinterpret, so the
        // handle value is that of the base subobject.
        opened = reinterpret_cast<ZizozudT*>(static_cast<SimCamera*>(lib().open(id)));
        return opened ? 1 : 0;
    });
    return opened;
}

// Bypasses logged, so an armed failure cannot block a close. The handle text is built before close
// runs, and the log always records 0. An unknown handle reaches close as a null camera.
SIM_EXPORT void Zizozud_Close(ZizozudT* h)
{
    const std::string args = handle(h);
    lib().close(lib().camera(h));
    lib().log().record("Zizozud_Close", args, 0);
}

// Returns the count that lib().enumerate filled in. When an armed failure skips the body, n stays
// 0 and the caller sees no cameras.
SIM_EXPORT unsigned Zizozud_Enum(UsbCameraRecord records[ZIZOZUD_MAX_CAMERAS])
{
    unsigned n = 0;
    lib().logged("Zizozud_Enum", SimArgs::text(records), [&] {
        n = lib().enumerate(records);
        return int(n);
    });
    return n;
}

// Logs the callback and context as plain pointers. The start also takes the camera's armed start
// fault, the library-wide step mode and any eventInStart code, all read from the library at call
// time.
SIM_EXPORT int Zizozud_StartPullModeWithCallback(ZizozudT* h, ZizoZudCallback cb, void* ctx)
{
    return onCamera("Zizozud_StartPullModeWithCallback", h, SimArgs::text(reinterpret_cast<void*>(cb), ctx),
                    [&](ZizozudCamera& c) {
                        return c.start(cb, ctx, lib().startFails(c), lib().stepMode(), lib().eventInStart(c));
                    });
}

// pullFails is read from the library per call, so toggling the scenario fault affects the very
// next pull.
SIM_EXPORT int Zizozud_PullImage(ZizozudT* h, void* buffer, int bits, unsigned* width, unsigned* height)
{
    return onCamera("Zizozud_PullImage", h, SimArgs::text(buffer, bits, width, height),
                    [&](ZizozudCamera& c) { return c.pull(buffer, bits, width, height, lib().pullFails(c)); });
}

// Still pulls have no fault flag of their own; they fail only on a dead camera, a wrong bit depth
// or no still to pull.
SIM_EXPORT int Zizozud_PullStillImage(ZizozudT* h, void* buffer, int bits, unsigned* width, unsigned* height)
{
    return onCamera("Zizozud_PullStillImage", h, SimArgs::text(buffer, bits, width, height),
                    [&](ZizozudCamera& c) { return c.pullStill(buffer, bits, width, height); });
}

SIM_EXPORT int Zizozud_Stop(ZizozudT* h)
{
    return onCamera("Zizozud_Stop", h, "", [](ZizozudCamera& c) { return c.stop(); });
}

// The index is checked against the model's sizes inside ZizozudCamera::snap; the still arrives
// later through the event callback.
SIM_EXPORT int Zizozud_Snap(ZizozudT* h, unsigned index)
{
    return onCamera("Zizozud_Snap", h, SimArgs::text(index), [&](ZizozudCamera& c) { return c.snap(index); });
}

SIM_EXPORT int Zizozud_put_Size(ZizozudT* h, int width, int height)
{
    return onCamera("Zizozud_put_Size", h, SimArgs::text(width, height),
                    [&](ZizozudCamera& c) { return c.putSize(width, height); });
}

// Reads into locals first, so the caller's width and height are written together and only when
// both pointers are set and getSize succeeds.
SIM_EXPORT int Zizozud_get_Size(ZizozudT* h, int* width, int* height)
{
    return onCamera("Zizozud_get_Size", h, SimArgs::text(width, height), [&](ZizozudCamera& c) {
        int w, hh;
        if (!width || !height || c.getSize(&w, &hh) != 0)
            return -1;
        *width = w;
        *height = hh;
        return 0;
    });
}

SIM_EXPORT int Zizozud_put_eSize(ZizozudT* h, unsigned index)
{
    return onCamera("Zizozud_put_eSize", h, SimArgs::text(index), [&](ZizozudCamera& c) { return c.putSizeIndex(index); });
}

// A null index or a camera that is no longer alive gives -1; otherwise the index last accepted by
// put_eSize or put_Size is returned.
SIM_EXPORT int Zizozud_get_eSize(ZizozudT* h, unsigned* index)
{
    return onCamera("Zizozud_get_eSize", h, SimArgs::text(index), [&](ZizozudCamera& c) {
        if (!index || !c.alive())
            return -1;
        *index = c.sizeIndex();
        return 0;
    });
}

SIM_EXPORT int Zizozud_get_AutoExpoEnable(ZizozudT* h, int* enable)
{
    return getSetting("Zizozud_get_AutoExpoEnable", h, Setting::AutoExpo, enable);
}

SIM_EXPORT int Zizozud_put_AutoExpoEnable(ZizozudT* h, int enable)
{
    return putSetting("Zizozud_put_AutoExpoEnable", h, Setting::AutoExpo, enable);
}

SIM_EXPORT int Zizozud_get_AutoExpoTarget(ZizozudT* h, unsigned short* target)
{
    return getSetting("Zizozud_get_AutoExpoTarget", h, Setting::AutoExpoTarget, target);
}

SIM_EXPORT int Zizozud_put_AutoExpoTarget(ZizozudT* h, unsigned short target)
{
    return putSetting("Zizozud_put_AutoExpoTarget", h, Setting::AutoExpoTarget, target);
}

SIM_EXPORT int Zizozud_get_ExpoTime(ZizozudT* h, unsigned* micros)
{
    return getSetting("Zizozud_get_ExpoTime", h, Setting::ExpoTime, micros);
}

SIM_EXPORT int Zizozud_put_ExpoTime(ZizozudT* h, unsigned micros)
{
    return putSetting("Zizozud_put_ExpoTime", h, Setting::ExpoTime, micros);
}

// The exposure range comes from the camera's configured exposure, not from the model table, so
// each scenario camera can differ.
SIM_EXPORT int Zizozud_get_ExpTimeRange(ZizozudT* h, unsigned* min, unsigned* max, unsigned* def)
{
    return onCamera("Zizozud_get_ExpTimeRange", h, SimArgs::text(min, max, def), [&](ZizozudCamera& c) {
        if (!c.alive() || !min || !max || !def)
            return -1;
        *min = c.exposureRange().min;
        *max = c.exposureRange().max;
        *def = c.exposureRange().def;
        return 0;
    });
}

SIM_EXPORT int Zizozud_get_ExpoAGain(ZizozudT* h, unsigned short* gain)
{
    return getSetting("Zizozud_get_ExpoAGain", h, Setting::Gain, gain);
}

SIM_EXPORT int Zizozud_put_ExpoAGain(ZizozudT* h, unsigned short gain)
{
    return putSetting("Zizozud_put_ExpoAGain", h, Setting::Gain, gain);
}

// Gain limits and default come from the model table, unlike the exposure range.
SIM_EXPORT int Zizozud_get_ExpoAGainRange(ZizozudT* h, unsigned short* min, unsigned short* max, unsigned short* def)
{
    return onCamera("Zizozud_get_ExpoAGainRange", h, SimArgs::text(min, max, def), [&](ZizozudCamera& c) {
        if (!c.alive() || !min || !max || !def)
            return -1;
        *min = c.model().gainMin;
        *max = c.model().gainMax;
        *def = c.model().gainDef;
        return 0;
    });
}

SIM_EXPORT int Zizozud_AwbOnePush(ZizozudT* h, WhiteBalanceCallback cb, void* ctx)
{
    return onCamera("Zizozud_AwbOnePush", h, SimArgs::text(reinterpret_cast<void*>(cb), ctx),
                    [&](ZizozudCamera& c) { return c.onePush(cb, ctx); });
}

SIM_EXPORT int Zizozud_put_TempTint(ZizozudT* h, int temperature, int tint)
{
    return onCamera("Zizozud_put_TempTint", h, SimArgs::text(temperature, tint),
                    [&](ZizozudCamera& c) { return c.putTempTint(temperature, tint); });
}

// Both values are read before either output is written, so a failure leaves both outputs
// unchanged.
SIM_EXPORT int Zizozud_get_TempTint(ZizozudT* h, int* temperature, int* tint)
{
    return onCamera("Zizozud_get_TempTint", h, SimArgs::text(temperature, tint), [&](ZizozudCamera& c) {
        long long t, n;
        if (!temperature || !tint || c.get(Setting::Temperature, &t) != 0 || c.get(Setting::Tint, &n) != 0)
            return -1;
        *temperature = int(t);
        *tint = int(n);
        return 0;
    });
}

// Defines a put and get pair per plain int setting. The logged entry name comes from stringizing
// Name, so Zizozud_put_HZ logs as such while it drives Setting::Hz.
#define SIM_INT_SETTING(Name, Id)                                                                                   \
    SIM_EXPORT int Zizozud_put_##Name(ZizozudT* h, int value)                                                       \
    {                                                                                                               \
        return putSetting("Zizozud_put_" #Name, h, Setting::Id, value);                                             \
    }                                                                                                               \
    SIM_EXPORT int Zizozud_get_##Name(ZizozudT* h, int* value)                                                      \
    {                                                                                                               \
        return getSetting("Zizozud_get_" #Name, h, Setting::Id, value);                                             \
    }

SIM_INT_SETTING(Hue, Hue)
SIM_INT_SETTING(Saturation, Saturation)
SIM_INT_SETTING(Brightness, Brightness)
SIM_INT_SETTING(Contrast, Contrast)
SIM_INT_SETTING(Gamma, Gamma)
SIM_INT_SETTING(Chrome, Chrome)
SIM_INT_SETTING(VFlip, VFlip)
SIM_INT_SETTING(HFlip, HFlip)
SIM_INT_SETTING(HZ, Hz)
SIM_INT_SETTING(Mode, Mode)
#undef SIM_INT_SETTING

SIM_EXPORT int Zizozud_put_Speed(ZizozudT* h, unsigned short speed)
{
    // Speed changes the stream's frame rate at once; see ZizozudCamera::frameRate.
    return putSetting("Zizozud_put_Speed", h, Setting::Speed, speed);
}

SIM_EXPORT int Zizozud_get_Speed(ZizozudT* h, unsigned short* speed)
{
    return getSetting("Zizozud_get_Speed", h, Setting::Speed, speed);
}

SIM_EXPORT int Zizozud_get_MaxSpeed(ZizozudT* h)
{
    return getMax("Zizozud_get_MaxSpeed", h, Setting::Speed);
}

// Returns the model's maxBitDepth directly as the result, or -1 once the camera is no longer
// alive.
SIM_EXPORT int Zizozud_get_MaxBitDepth(ZizozudT* h)
{
    return onCamera("Zizozud_get_MaxBitDepth", h, "",
                    [](ZizozudCamera& c) { return c.alive() ? c.model().maxBitDepth : -1; });
}

// The put side logs the rectangle's values; the get sides log only the pointer, since its contents
// are output.
SIM_EXPORT int Zizozud_put_AWBAuxRect(ZizozudT* h, const ZizozudRect* rect)
{
    return onCamera("Zizozud_put_AWBAuxRect", h, rectText(rect), [&](ZizozudCamera& c) { return c.putRect(false, rect); });
}

SIM_EXPORT int Zizozud_get_AWBAuxRect(ZizozudT* h, ZizozudRect* rect)
{
    return onCamera("Zizozud_get_AWBAuxRect", h, SimArgs::text(rect), [&](ZizozudCamera& c) { return c.getRect(false, rect); });
}

SIM_EXPORT int Zizozud_put_AEAuxRect(ZizozudT* h, const ZizozudRect* rect)
{
    return onCamera("Zizozud_put_AEAuxRect", h, rectText(rect), [&](ZizozudCamera& c) { return c.putRect(true, rect); });
}

SIM_EXPORT int Zizozud_get_AEAuxRect(ZizozudT* h, ZizozudRect* rect)
{
    return onCamera("Zizozud_get_AEAuxRect", h, SimArgs::text(rect), [&](ZizozudCamera& c) { return c.getRect(true, rect); });
}

// SimArgs::levels logs both four-entry arrays. putLevels rejects all four channels unless, in
// each, low is not above high and high is at most 255.
SIM_EXPORT int Zizozud_put_LevelRange(ZizozudT* h, const unsigned short low[4], const unsigned short high[4])
{
    return onCamera("Zizozud_put_LevelRange", h, SimArgs::levels(low, high),
                    [&](ZizozudCamera& c) { return c.putLevels(low, high); });
}

SIM_EXPORT int Zizozud_get_LevelRange(ZizozudT* h, unsigned short low[4], unsigned short high[4])
{
    return onCamera("Zizozud_get_LevelRange", h, SimArgs::text(low, high),
                    [&](ZizozudCamera& c) { return c.getLevels(low, high); });
}

SIM_EXPORT int Zizozud_LevelRangeAuto(ZizozudT* h)
{
    return onCamera("Zizozud_LevelRangeAuto", h, "", [](ZizozudCamera& c) { return c.autoLevels(); });
}

// Only registers the callback: while set, it is called once per frame with four 256-bin
// histograms, and a null cb turns it off.
SIM_EXPORT int Zizozud_GetHistogram(ZizozudT* h, HistogramCallback cb, void* ctx)
{
    return onCamera("Zizozud_GetHistogram", h, SimArgs::text(reinterpret_cast<void*>(cb), ctx),
                    [&](ZizozudCamera& c) { return c.setHistogramCallback(cb, ctx); });
}

// Only the byte-order and bit-depth options are known; any other option fails with -1 and changes
// nothing. For bit depth, put's range check admits 1 only when the model's maxBitDepth is above 8.
SIM_EXPORT int Zizozud_put_Option(ZizozudT* h, unsigned option, int value)
{
    return onCamera("Zizozud_put_Option", h, SimArgs::text(option, value), [&](ZizozudCamera& c) {
        if (option == ZIZOZUD_OPTION_BYTEORDER)
            return c.put(Setting::ByteOrder, value);
        if (option == ZIZOZUD_OPTION_BITDEPTH)
            return c.put(Setting::BitDepth, value);
        return -1;
    });
}

// An unknown option is rejected before get runs, so the ternary's fallback to BitDepth is reached
// only for the bit-depth option.
SIM_EXPORT int Zizozud_get_Option(ZizozudT* h, unsigned option, int* value)
{
    return onCamera("Zizozud_get_Option", h, SimArgs::text(option, value), [&](ZizozudCamera& c) {
        long long v;
        const bool known = option == ZIZOZUD_OPTION_BYTEORDER || option == ZIZOZUD_OPTION_BITDEPTH;
        if (!known || !value ||
            c.get(option == ZIZOZUD_OPTION_BYTEORDER ? Setting::ByteOrder : Setting::BitDepth, &v) != 0)
            return -1;
        *value = int(v);
        return 0;
    });
}

// The region is stored without any bounds check. A zero width or height makes get_Roi report the
// whole frame instead.
SIM_EXPORT int Zizozud_put_Roi(ZizozudT* h, unsigned x, unsigned y, unsigned width, unsigned height)
{
    return onCamera("Zizozud_put_Roi", h, SimArgs::text(x, y, width, height),
                    [&](ZizozudCamera& c) { return c.putRoi(x, y, width, height); });
}

SIM_EXPORT int Zizozud_get_Roi(ZizozudT* h, unsigned* x, unsigned* y, unsigned* width, unsigned* height)
{
    return onCamera("Zizozud_get_Roi", h, SimArgs::text(x, y, width, height),
                    [&](ZizozudCamera& c) { return c.getRoi(x, y, width, height); });
}

// Registered on the library rather than a camera, so the call takes no handle and logs none.
SIM_EXPORT int Zizozud_HotPlug(ZizozudHotplugCallback cb, void* ctx)
{
    return lib().logged("Zizozud_HotPlug", SimArgs::text(reinterpret_cast<void*>(cb), ctx),
                        [&] { return lib().setHotPlug(cb, ctx); });
}

}  // extern "C"

// Every entry has exactly the type the program resolves it as.
static_assert(std::is_same_v<decltype(&Zizozud_Open), Zizozud_Open_t>);
static_assert(std::is_same_v<decltype(&Zizozud_Close), Zizozud_Close_t>);
static_assert(std::is_same_v<decltype(&Zizozud_Enum), Zizozud_Enum_t>);
static_assert(std::is_same_v<decltype(&Zizozud_StartPullModeWithCallback), Zizozud_StartPullModeWithCallback_t>);
static_assert(std::is_same_v<decltype(&Zizozud_PullImage), Zizozud_PullImage_t>);
static_assert(std::is_same_v<decltype(&Zizozud_PullStillImage), Zizozud_PullStillImage_t>);
static_assert(std::is_same_v<decltype(&Zizozud_Stop), Zizozud_Stop_t>);
static_assert(std::is_same_v<decltype(&Zizozud_Snap), Zizozud_Snap_t>);
static_assert(std::is_same_v<decltype(&Zizozud_put_Size), Zizozud_put_Size_t>);
static_assert(std::is_same_v<decltype(&Zizozud_get_Size), Zizozud_get_Size_t>);
static_assert(std::is_same_v<decltype(&Zizozud_put_eSize), Zizozud_put_eSize_t>);
static_assert(std::is_same_v<decltype(&Zizozud_get_eSize), Zizozud_get_eSize_t>);
static_assert(std::is_same_v<decltype(&Zizozud_get_AutoExpoEnable), Zizozud_get_AutoExpoEnable_t>);
static_assert(std::is_same_v<decltype(&Zizozud_put_AutoExpoEnable), Zizozud_put_AutoExpoEnable_t>);
static_assert(std::is_same_v<decltype(&Zizozud_get_AutoExpoTarget), Zizozud_get_AutoExpoTarget_t>);
static_assert(std::is_same_v<decltype(&Zizozud_put_AutoExpoTarget), Zizozud_put_AutoExpoTarget_t>);
static_assert(std::is_same_v<decltype(&Zizozud_get_ExpoTime), Zizozud_get_ExpoTime_t>);
static_assert(std::is_same_v<decltype(&Zizozud_put_ExpoTime), Zizozud_put_ExpoTime_t>);
static_assert(std::is_same_v<decltype(&Zizozud_get_ExpTimeRange), Zizozud_get_ExpTimeRange_t>);
static_assert(std::is_same_v<decltype(&Zizozud_get_ExpoAGain), Zizozud_get_ExpoAGain_t>);
static_assert(std::is_same_v<decltype(&Zizozud_put_ExpoAGain), Zizozud_put_ExpoAGain_t>);
static_assert(std::is_same_v<decltype(&Zizozud_get_ExpoAGainRange), Zizozud_get_ExpoAGainRange_t>);
static_assert(std::is_same_v<decltype(&Zizozud_AwbOnePush), Zizozud_AwbOnePush_t>);
static_assert(std::is_same_v<decltype(&Zizozud_put_TempTint), Zizozud_put_TempTint_t>);
static_assert(std::is_same_v<decltype(&Zizozud_get_TempTint), Zizozud_get_TempTint_t>);
// The ten macro-made pairs all share the generic int put and get types.
static_assert(std::is_same_v<decltype(&Zizozud_put_Hue), Zizozud_put_Int_t>);
static_assert(std::is_same_v<decltype(&Zizozud_get_Hue), Zizozud_get_Int_t>);
static_assert(std::is_same_v<decltype(&Zizozud_put_Saturation), Zizozud_put_Int_t>);
static_assert(std::is_same_v<decltype(&Zizozud_get_Saturation), Zizozud_get_Int_t>);
static_assert(std::is_same_v<decltype(&Zizozud_put_Brightness), Zizozud_put_Int_t>);
static_assert(std::is_same_v<decltype(&Zizozud_get_Brightness), Zizozud_get_Int_t>);
static_assert(std::is_same_v<decltype(&Zizozud_put_Contrast), Zizozud_put_Int_t>);
static_assert(std::is_same_v<decltype(&Zizozud_get_Contrast), Zizozud_get_Int_t>);
static_assert(std::is_same_v<decltype(&Zizozud_put_Gamma), Zizozud_put_Int_t>);
static_assert(std::is_same_v<decltype(&Zizozud_get_Gamma), Zizozud_get_Int_t>);
static_assert(std::is_same_v<decltype(&Zizozud_put_Chrome), Zizozud_put_Int_t>);
static_assert(std::is_same_v<decltype(&Zizozud_get_Chrome), Zizozud_get_Int_t>);
static_assert(std::is_same_v<decltype(&Zizozud_put_VFlip), Zizozud_put_Int_t>);
static_assert(std::is_same_v<decltype(&Zizozud_get_VFlip), Zizozud_get_Int_t>);
static_assert(std::is_same_v<decltype(&Zizozud_put_HFlip), Zizozud_put_Int_t>);
static_assert(std::is_same_v<decltype(&Zizozud_get_HFlip), Zizozud_get_Int_t>);
static_assert(std::is_same_v<decltype(&Zizozud_put_HZ), Zizozud_put_Int_t>);
static_assert(std::is_same_v<decltype(&Zizozud_get_HZ), Zizozud_get_Int_t>);
static_assert(std::is_same_v<decltype(&Zizozud_put_Mode), Zizozud_put_Int_t>);
static_assert(std::is_same_v<decltype(&Zizozud_get_Mode), Zizozud_get_Int_t>);
static_assert(std::is_same_v<decltype(&Zizozud_put_Speed), Zizozud_put_Speed_t>);
static_assert(std::is_same_v<decltype(&Zizozud_get_Speed), Zizozud_get_Speed_t>);
// Both maximum queries return their value as the result and share one type.
static_assert(std::is_same_v<decltype(&Zizozud_get_MaxSpeed), Zizozud_get_Max_t>);
static_assert(std::is_same_v<decltype(&Zizozud_get_MaxBitDepth), Zizozud_get_Max_t>);
static_assert(std::is_same_v<decltype(&Zizozud_put_AEAuxRect), Zizozud_put_AuxRect_t>);
static_assert(std::is_same_v<decltype(&Zizozud_get_AEAuxRect), Zizozud_get_AuxRect_t>);
static_assert(std::is_same_v<decltype(&Zizozud_put_AWBAuxRect), Zizozud_put_AuxRect_t>);
static_assert(std::is_same_v<decltype(&Zizozud_get_AWBAuxRect), Zizozud_get_AuxRect_t>);
static_assert(std::is_same_v<decltype(&Zizozud_put_LevelRange), Zizozud_put_LevelRange_t>);
static_assert(std::is_same_v<decltype(&Zizozud_get_LevelRange), Zizozud_get_LevelRange_t>);
static_assert(std::is_same_v<decltype(&Zizozud_LevelRangeAuto), Zizozud_LevelRangeAuto_t>);
static_assert(std::is_same_v<decltype(&Zizozud_GetHistogram), Zizozud_GetHistogram_t>);
static_assert(std::is_same_v<decltype(&Zizozud_put_Option), Zizozud_put_Option_t>);
static_assert(std::is_same_v<decltype(&Zizozud_get_Option), Zizozud_get_Option_t>);
static_assert(std::is_same_v<decltype(&Zizozud_put_Roi), Zizozud_put_Roi_t>);
static_assert(std::is_same_v<decltype(&Zizozud_get_Roi), Zizozud_get_Roi_t>);
static_assert(std::is_same_v<decltype(&Zizozud_HotPlug), Zizozud_HotPlug_t>);
