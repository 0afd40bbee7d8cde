// The table of camera SDK entry points, filled by name from the two SDK
// libraries that sit beside the executable.
#pragma once

#include "camerasdk.h"

#include <QLibrary>
#include <QString>

#include <type_traits>
#include <utility>

// Every entry point with its type, in table order: "vevovadu" first.
#define RY_VEVOVADU_ENTRIES(X)                                              \
    X(Kestnam_Enum, Kestnam_Enum_t)                                         \
    X(Kestnam_Init, Kestnam_Init_t)                                         \
    X(Kestnam_Fini, Kestnam_Fini_t)                                         \
    X(Kestnam_Close, Kestnam_Close_t)                                       \
    X(Kestnam_CloseVideo, Kestnam_CloseVideo_t)                             \
    X(Kestnam_Open, Kestnam_Open_t)                                         \
    X(Kestnam_StartPullModeWithCallback, Kestnam_StartPullModeWithCallback_t) \
    X(Kestnam_Stop, Kestnam_Stop_t)                                         \
    X(Kestnam_get_FourCC, Kestnam_get_FourCC_t)                             \
    X(Kestnam_get_Para, Kestnam_get_Para_t)                                 \
    X(Kestnam_put_Para, Kestnam_put_Para_t)                                 \
    X(Kestnam_OpenVideo, Kestnam_OpenVideo_t)                               \
    X(Kestnam_WriteVideo, Kestnam_WriteVideo_t)                             \
    X(Kestnam_get_Inst, Kestnam_get_Inst_t)                                 \
    X(Kestnam_get_Size, Kestnam_get_Size_t)                                 \
    X(Kestnam_Record, Kestnam_Record_t)                                     \
    X(Kestnam_PullImage, Kestnam_PullImage_t)                               \
    X(Kestnam_PriFlag, Kestnam_PriFlag_t)

// Each X(name, type) pair is expanded twice: by RY_ENTRY_SLOT into a member of RYLibLoader, and in
// InitLoader into a resolve of the stringised name from dariridoLib. The name is therefore both
// the member and the exported symbol looked up, so renaming an entry changes which symbol is
// sought. The type is a signature shape, not a per-entry type; Zizozud_put_Int_t, for one, serves
// ten setters. InitLoader resolves this list before it loads vevovadu, so when darirido fails to
// load, no slot of either list is filled.
#define RY_DARIRIDO_ENTRIES(X)                                              \
    X(Zizozud_Open, Zizozud_Open_t)                                         \
    X(Zizozud_Close, Zizozud_Close_t)                                       \
    X(Zizozud_Enum, Zizozud_Enum_t)                                         \
    X(Zizozud_StartPullModeWithCallback, Zizozud_StartPullModeWithCallback_t) \
    X(Zizozud_PullImage, Zizozud_PullImage_t)                               \
    X(Zizozud_PullStillImage, Zizozud_PullStillImage_t)                     \
    X(Zizozud_Stop, Zizozud_Stop_t)                                         \
    X(Zizozud_Snap, Zizozud_Snap_t)                                         \
    X(Zizozud_put_Size, Zizozud_put_Size_t)                                 \
    X(Zizozud_get_Size, Zizozud_get_Size_t)                                 \
    X(Zizozud_put_eSize, Zizozud_put_eSize_t)                               \
    X(Zizozud_get_eSize, Zizozud_get_eSize_t)                               \
    X(Zizozud_get_AutoExpoEnable, Zizozud_get_AutoExpoEnable_t)             \
    X(Zizozud_put_AutoExpoEnable, Zizozud_put_AutoExpoEnable_t)             \
    X(Zizozud_get_AutoExpoTarget, Zizozud_get_AutoExpoTarget_t)             \
    X(Zizozud_put_AutoExpoTarget, Zizozud_put_AutoExpoTarget_t)             \
    X(Zizozud_get_ExpoTime, Zizozud_get_ExpoTime_t)                         \
    X(Zizozud_put_ExpoTime, Zizozud_put_ExpoTime_t)                         \
    X(Zizozud_get_ExpTimeRange, Zizozud_get_ExpTimeRange_t)                 \
    X(Zizozud_get_ExpoAGain, Zizozud_get_ExpoAGain_t)                       \
    X(Zizozud_put_ExpoAGain, Zizozud_put_ExpoAGain_t)                       \
    X(Zizozud_get_ExpoAGainRange, Zizozud_get_ExpoAGainRange_t)             \
    X(Zizozud_AwbOnePush, Zizozud_AwbOnePush_t)                             \
    X(Zizozud_put_TempTint, Zizozud_put_TempTint_t)                         \
    X(Zizozud_get_TempTint, Zizozud_get_TempTint_t)                         \
    X(Zizozud_put_Hue, Zizozud_put_Int_t)                                   \
    X(Zizozud_get_Hue, Zizozud_get_Int_t)                                   \
    X(Zizozud_put_Saturation, Zizozud_put_Int_t)                            \
    X(Zizozud_get_Saturation, Zizozud_get_Int_t)                            \
    X(Zizozud_put_Brightness, Zizozud_put_Int_t)                            \
    X(Zizozud_get_Brightness, Zizozud_get_Int_t)                            \
    X(Zizozud_get_Contrast, Zizozud_get_Int_t)                              \
    X(Zizozud_put_Contrast, Zizozud_put_Int_t)                              \
    X(Zizozud_get_Gamma, Zizozud_get_Int_t)                                 \
    X(Zizozud_put_Gamma, Zizozud_put_Int_t)                                 \
    X(Zizozud_get_Chrome, Zizozud_get_Int_t)                                \
    X(Zizozud_put_Chrome, Zizozud_put_Int_t)                                \
    X(Zizozud_get_VFlip, Zizozud_get_Int_t)                                 \
    X(Zizozud_put_VFlip, Zizozud_put_Int_t)                                 \
    X(Zizozud_get_HFlip, Zizozud_get_Int_t)                                 \
    X(Zizozud_put_HFlip, Zizozud_put_Int_t)                                 \
    X(Zizozud_put_Speed, Zizozud_put_Speed_t)                               \
    X(Zizozud_get_Speed, Zizozud_get_Speed_t)                               \
    X(Zizozud_get_MaxSpeed, Zizozud_get_Max_t)                              \
    X(Zizozud_get_MaxBitDepth, Zizozud_get_Max_t)                           \
    X(Zizozud_put_HZ, Zizozud_put_Int_t)                                    \
    X(Zizozud_get_HZ, Zizozud_get_Int_t)                                    \
    X(Zizozud_put_Mode, Zizozud_put_Int_t)                                  \
    X(Zizozud_get_Mode, Zizozud_get_Int_t)                                  \
    X(Zizozud_put_AWBAuxRect, Zizozud_put_AuxRect_t)                        \
    X(Zizozud_get_AWBAuxRect, Zizozud_get_AuxRect_t)                        \
    X(Zizozud_put_AEAuxRect, Zizozud_put_AuxRect_t)                         \
    X(Zizozud_get_AEAuxRect, Zizozud_get_AuxRect_t)                         \
    X(Zizozud_put_LevelRange, Zizozud_put_LevelRange_t)                     \
    X(Zizozud_get_LevelRange, Zizozud_get_LevelRange_t)                     \
    X(Zizozud_LevelRangeAuto, Zizozud_LevelRangeAuto_t)                     \
    X(Zizozud_GetHistogram, Zizozud_GetHistogram_t)                         \
    X(Zizozud_put_Option, Zizozud_put_Option_t)                             \
    X(Zizozud_get_Option, Zizozud_get_Option_t)                             \
    X(Zizozud_put_Roi, Zizozud_put_Roi_t)                                   \
    X(Zizozud_get_Roi, Zizozud_get_Roi_t)                                   \
    X(Zizozud_HotPlug, Zizozud_HotPlug_t)

// A plain record: `RYLibLoader loader{};` has every member zero. The
// libraries are never unloaded, so the handles live until the process ends.
struct RYLibLoader {
// Every slot starts null, and QLibrary::resolve yields null for a symbol the library lacks, so a
// missing entry stays a null pointer that sdkCall turns into its failure value instead of a call.
#define RY_ENTRY_SLOT(name, type) type name = nullptr;
    // The vevovadu slots are declared first; the order fixes only the struct's layout, since
    // InitLoader fills each slot by its name.
    RY_VEVOVADU_ENTRIES(RY_ENTRY_SLOT)
    RY_DARIRIDO_ENTRIES(RY_ENTRY_SLOT)
#undef RY_ENTRY_SLOT

    QLibrary* dariridoLib = nullptr;
    // InitLoader creates both handles with new even when loading fails, so a non-null handle does
    // not mean loaded; isLoaded() tells. vevovaduLib stays null when darirido failed, because
    // InitLoader returns before reaching it.
    QLibrary* vevovaduLib = nullptr;

    // Loads both libraries from the executable's own folder; false when
    // either of them could not be loaded.
    bool InitLoader();
    // The same from the given folder.
    bool InitLoader(const QString& folder);
};

// Calls an entry when its slot is filled; an empty slot makes no call and
// answers `failure`. The failure value takes no part in deducing R, so that
// nullptr or a plain 0 can stand for a handle or an unsigned result.
template <typename R, typename... P, typename... A>
R sdkCall(R (*fn)(P...), typename std::common_type<R>::type failure, A&&... args)
{
    // Only fn fixes R, because the R in std::common_type<R>::type sits left of :: where nothing is
    // deduced. Example: with Zizozud_Enum, R is unsigned and a plain 0 converts to it, whereas a
    // failure declared as R would deduce int from the 0 and clash. P and A are deduced separately,
    // so each argument converts to its parameter type at the inner call. The arguments are
    // evaluated even when the slot is empty, since that happens before sdkCall runs.
    return fn ? fn(std::forward<A>(args)...) : failure;
}

// For entries that return void, such as Kestnam_Fini or Zizozud_Close, which have no failure value
// to give. The first overload cannot take them, since its failure parameter would have type void.
template <typename... P, typename... A>
void sdkCall(void (*fn)(P...), A&&... args)
{
    // An empty slot makes the call a silent no-op, so the caller cannot tell whether the entry
    // ran.
    if (fn)
        fn(std::forward<A>(args)...);
}
