// The C interface of the two camera SDK libraries, as the program calls them.
// The program never links these libraries: RYLibLoader resolves every entry by
// name at start-up. The stand-ins in simsdk/ implement the same declarations.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// ---- Records -------------------------------------------------------------

enum { ZIZOZUD_MAX_CAMERAS = 16, ZIZOZUD_MAX_RESOLUTIONS = 16 };

// Two 32-bit fields with no padding, so each pair is 8 bytes and res packs them back to back.
struct UsbCameraResolution {
    uint32_t width;
    uint32_t height;
};

// Resolutions are listed once; the first stillCount of them can also be
// taken as stills.
struct UsbCameraModel {
    const char* name;
    uint64_t flags;
    uint32_t previewCount;
    uint32_t stillCount;
    // The array always holds ZIZOZUD_MAX_RESOLUTIONS (16) pairs, 128 bytes, whatever previewCount
    // and stillCount say.
    UsbCameraResolution res[ZIZOZUD_MAX_RESOLUTIONS];
};

struct UsbCameraRecord {
    char displayName[64];
    char id[64];
    // Copying the record copies only this pointer, not the model it points at.
    const UsbCameraModel* model;
};

// Character literals used as int values, to be compared with the int32_t kind of a KestnamRecord.
enum { KESTNAM_KIND_I = 'I', KESTNAM_KIND_BANG = '!' };

// No padding: 64 bytes of id and 196 of displayName put kind at offset 260, and its 4 bytes plus
// the 248 reserved make 512 in all.
struct KestnamRecord {
    char id[64];
    char displayName[196];
    int32_t kind;
    char reserved[248];
};

// Four 32-bit fields, so each group takes 16 bytes.
struct KestnamParaCaps {
    int32_t unavailable;  // 0: the camera has this parameter
    int32_t min;
    int32_t max;
    int32_t def;
};

enum { KESTNAM_CAPS_GROUPS = 32 };

struct KestnamCaps {
    char reserved[264];
    // Only ids 0 to 31 have a group: ids 1 to 21 fit, while the 0x80 to 0x82 ids of KestnamParaId
    // lie past the array.
    KestnamParaCaps para[KESTNAM_CAPS_GROUPS];  // indexed by parameter id
};

// Kestnam parameter ids exchanged through Kestnam_get_Para / Kestnam_put_Para.
enum KestnamParaId {
    // The values go to the SDK unchanged, so they must not be renumbered; 15, 16 and 18 have no
    // name here.
    KESTNAM_PARA_EXPOTIME = 1,
    KESTNAM_PARA_AGAIN = 2,
    KESTNAM_PARA_AETARGET = 3,
    KESTNAM_PARA_TEMP = 4,
    KESTNAM_PARA_TINT = 5,
    KESTNAM_PARA_CONTRAST = 6,
    KESTNAM_PARA_HUE = 7,
    KESTNAM_PARA_SATURATION = 8,
    KESTNAM_PARA_BRIGHTNESS = 9,
    KESTNAM_PARA_GAMMA = 10,
    KESTNAM_PARA_AEXPO = 11,
    KESTNAM_PARA_AWB = 12,
    KESTNAM_PARA_BINSKIP = 13,
    KESTNAM_PARA_HZ = 14,
    KESTNAM_PARA_LLC = 17,
    KESTNAM_PARA_WBR = 19,
    KESTNAM_PARA_WBG = 20,
    KESTNAM_PARA_WBB = 21,
    KESTNAM_PARA_CHROME = 0x80,
    KESTNAM_PARA_VFLIP = 0x81,
    KESTNAM_PARA_HFLIP = 0x82
};

// A rectangle in camera coordinates; right and bottom are exclusive.
struct ZizozudRect {
    // Example: left 10 and right 20 cover columns 10 to 19, so the width is right minus left, 10,
    // with no +1.
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Zizozud_put_Option / Zizozud_get_Option
enum { ZIZOZUD_OPTION_BYTEORDER = 5, ZIZOZUD_OPTION_BITDEPTH = 6 };

// Event codes
enum {
    // Both ending events carry the 0x80 bit, which none of the four lower codes has, so event &
    // 0x80 tells them apart.
    ZIZOZUD_EVENT_EXPOSURE = 1,
    ZIZOZUD_EVENT_TEMPTINT = 2,
    ZIZOZUD_EVENT_IMAGE = 4,
    ZIZOZUD_EVENT_STILLIMAGE = 5,
    ZIZOZUD_EVENT_ERROR = 0x80,
    ZIZOZUD_EVENT_DISCONNECTED = 0x81
};
// The error value is 0x80 here too, but the image event is 2, not 4, so the two SDKs' codes cannot
// be mixed.
enum { KESTNAM_EVENT_PARA = 1, KESTNAM_EVENT_IMAGE = 2, KESTNAM_EVENT_ERROR = 0x80 };

// The uint32_t underlying type lets the constant compare with the uint32_t that Kestnam_get_FourCC
// writes, with no sign conversion.
enum : uint32_t { KESTNAM_FOURCC_H264 = 0x34363248u };

// ---- Handles and callbacks -----------------------------------------------

typedef struct ZizozudT ZizozudT;
// ZizozudT is used as ZizozudT*, while the Kestnam handles are pointer typedefs; all name
// incomplete structs, so none can be dereferenced here.
typedef struct KestnamT* KestnamHandle;
typedef struct KestnamVideoT* KestnamVideo;

// Every callback type takes a void* ctx as its last parameter, matching the ctx argument of the
// call that registers it.
typedef void (*ZizoZudCallback)(unsigned event, void* ctx);
// Kestnam events carry a second unsigned param beside the event code, which Zizozud events lack.
typedef void (*KestNamCallback)(unsigned event, unsigned param, void* ctx);
typedef void (*KestNamEnumCallback)(void* ctx);
typedef void (*WhiteBalanceCallback)(int temperature, int tint, void* ctx);
typedef void (*HistogramCallback)(const float* grey, const float* blue, const float* green,
                                  const float* red, void* ctx);
typedef void (*ZizozudHotplugCallback)(void* ctx);

// ---- Entry points ----------------------------------------------------------

// "vevovadu"
typedef int (*Kestnam_Enum_t)(KestnamRecord* record);
// Kestnam_Fini, next, takes and returns nothing, so it goes through the void overload of sdkCall.
typedef int (*Kestnam_Init_t)(KestNamEnumCallback cb, void* ctx);
typedef void (*Kestnam_Fini_t)(void);
typedef void (*Kestnam_Close_t)(KestnamHandle h);
typedef int (*Kestnam_CloseVideo_t)(KestnamVideo video);
// Opens from a whole KestnamRecord, while Zizozud_Open takes only an id string.
typedef KestnamHandle (*Kestnam_Open_t)(const KestnamRecord* record);
typedef int (*Kestnam_StartPullModeWithCallback_t)(KestnamHandle h, KestNamCallback cb, void* ctx);
typedef int (*Kestnam_Stop_t)(KestnamHandle h);
typedef int (*Kestnam_get_FourCC_t)(KestnamHandle h, uint32_t* fourcc);
typedef int (*Kestnam_get_Para_t)(KestnamHandle h, unsigned id, int* value);
typedef int (*Kestnam_put_Para_t)(KestnamHandle h, unsigned id, int value);
// Needs no camera handle; Kestnam_WriteVideo and Kestnam_CloseVideo take the KestnamVideo it
// returns.
typedef KestnamVideo (*Kestnam_OpenVideo_t)(int width, int height, int frameRate, int bitRate,
                                            const char* path);
typedef int (*Kestnam_WriteVideo_t)(KestnamVideo video, const unsigned char* frame);
typedef int (*Kestnam_get_Inst_t)(KestnamCaps* caps, KestnamHandle h);
typedef int (*Kestnam_get_Size_t)(KestnamHandle h, int* width, int* height);
typedef int (*Kestnam_Record_t)(KestnamHandle h, const char* path);
typedef int (*Kestnam_PullImage_t)(KestnamHandle h, void* buffer, int bits, unsigned* width,
                                   unsigned* height);
typedef int (*Kestnam_PriFlag_t)(unsigned flag, unsigned mask);

// "darirido"
typedef ZizozudT* (*Zizozud_Open_t)(const char* id);
typedef void (*Zizozud_Close_t)(ZizozudT* h);
// The [ZIZOZUD_MAX_CAMERAS] bound decays to a plain pointer, so the compiler does not check it;
// the caller must supply room for 16 records itself.
typedef unsigned (*Zizozud_Enum_t)(UsbCameraRecord records[ZIZOZUD_MAX_CAMERAS]);
typedef int (*Zizozud_StartPullModeWithCallback_t)(ZizozudT* h, ZizoZudCallback cb, void* ctx);
typedef int (*Zizozud_PullImage_t)(ZizozudT* h, void* buffer, int bits, unsigned* width,
                                   unsigned* height);
typedef int (*Zizozud_PullStillImage_t)(ZizozudT* h, void* buffer, int bits, unsigned* width,
                                        unsigned* height);
typedef int (*Zizozud_Stop_t)(ZizozudT* h);
typedef int (*Zizozud_Snap_t)(ZizozudT* h, unsigned index);
typedef int (*Zizozud_put_Size_t)(ZizozudT* h, int width, int height);
typedef int (*Zizozud_get_Size_t)(ZizozudT* h, int* width, int* height);
typedef int (*Zizozud_put_eSize_t)(ZizozudT* h, unsigned index);
typedef int (*Zizozud_get_eSize_t)(ZizozudT* h, unsigned* index);
typedef int (*Zizozud_get_AutoExpoEnable_t)(ZizozudT* h, int* enable);
typedef int (*Zizozud_put_AutoExpoEnable_t)(ZizozudT* h, int enable);
typedef int (*Zizozud_get_AutoExpoTarget_t)(ZizozudT* h, unsigned short* target);
typedef int (*Zizozud_put_AutoExpoTarget_t)(ZizozudT* h, unsigned short target);
typedef int (*Zizozud_get_ExpoTime_t)(ZizozudT* h, unsigned* micros);
typedef int (*Zizozud_put_ExpoTime_t)(ZizozudT* h, unsigned micros);
typedef int (*Zizozud_get_ExpTimeRange_t)(ZizozudT* h, unsigned* min, unsigned* max,
                                          unsigned* def);
typedef int (*Zizozud_get_ExpoAGain_t)(ZizozudT* h, unsigned short* gain);
typedef int (*Zizozud_put_ExpoAGain_t)(ZizozudT* h, unsigned short gain);
typedef int (*Zizozud_get_ExpoAGainRange_t)(ZizozudT* h, unsigned short* min, unsigned short* max,
                                            unsigned short* def);
typedef int (*Zizozud_AwbOnePush_t)(ZizozudT* h, WhiteBalanceCallback cb, void* ctx);
typedef int (*Zizozud_put_TempTint_t)(ZizozudT* h, int temperature, int tint);
typedef int (*Zizozud_get_TempTint_t)(ZizozudT* h, int* temperature, int* tint);
// One signature serves every int property; RY_DARIRIDO_ENTRIES gives it to Hue, Saturation,
// Brightness, Contrast, Gamma, Chrome, both flips, HZ and Mode.
typedef int (*Zizozud_put_Int_t)(ZizozudT* h, int value);
typedef int (*Zizozud_get_Int_t)(ZizozudT* h, int* value);
typedef int (*Zizozud_put_Speed_t)(ZizozudT* h, unsigned short speed);
typedef int (*Zizozud_get_Speed_t)(ZizozudT* h, unsigned short* speed);
// Answers through the return value, with no output pointer; RY_DARIRIDO_ENTRIES uses it for both
// Zizozud_get_MaxSpeed and Zizozud_get_MaxBitDepth.
typedef int (*Zizozud_get_Max_t)(ZizozudT* h);
typedef int (*Zizozud_put_AuxRect_t)(ZizozudT* h, const ZizozudRect* rect);
typedef int (*Zizozud_get_AuxRect_t)(ZizozudT* h, ZizozudRect* rect);
// The [4] bounds decay to pointers as well, so the compiler does not check that four values are
// there.
typedef int (*Zizozud_put_LevelRange_t)(ZizozudT* h, const unsigned short low[4],
                                        const unsigned short high[4]);
typedef int (*Zizozud_get_LevelRange_t)(ZizozudT* h, unsigned short low[4],
                                        unsigned short high[4]);
typedef int (*Zizozud_LevelRangeAuto_t)(ZizozudT* h);
typedef int (*Zizozud_GetHistogram_t)(ZizozudT* h, HistogramCallback cb, void* ctx);
// One pair of entries covers every option, chosen by a code such as ZIZOZUD_OPTION_BYTEORDER or
// ZIZOZUD_OPTION_BITDEPTH.
typedef int (*Zizozud_put_Option_t)(ZizozudT* h, unsigned option, int value);
typedef int (*Zizozud_get_Option_t)(ZizozudT* h, unsigned option, int* value);
typedef int (*Zizozud_put_Roi_t)(ZizozudT* h, unsigned x, unsigned y, unsigned width,
                                 unsigned height);
typedef int (*Zizozud_get_Roi_t)(ZizozudT* h, unsigned* x, unsigned* y, unsigned* width,
                                 unsigned* height);
// Takes no camera handle, unlike the other darirido entries, so the callback it registers is not
// tied to one open camera.
typedef int (*Zizozud_HotPlug_t)(ZizozudHotplugCallback cb, void* ctx);

}  // extern "C"

// The layouts below are what the maker's libraries exchange; the program reads
// them by offset, so they must not drift.
static_assert(sizeof(void*) == 8, "the SDK records are laid out for 64-bit builds");
// A 64-byte displayName, a 64-byte id and an 8-byte pointer add up to 136, with no padding.
static_assert(sizeof(UsbCameraRecord) == 136, "UsbCameraRecord size");
static_assert(offsetof(UsbCameraRecord, displayName) == 0, "UsbCameraRecord name");
static_assert(offsetof(UsbCameraRecord, id) == 64, "UsbCameraRecord id");
static_assert(offsetof(UsbCameraRecord, model) == 128, "UsbCameraRecord model");
// The 8-byte name pointer and the 8-byte flags put previewCount at 16 and stillCount at 20.
static_assert(offsetof(UsbCameraModel, previewCount) == 16, "UsbCameraModel preview count");
static_assert(offsetof(UsbCameraModel, stillCount) == 20, "UsbCameraModel still count");
// The two 4-byte counts end at 24, already aligned for the 4-byte fields of res.
static_assert(offsetof(UsbCameraModel, res) == 24, "UsbCameraModel resolutions");
static_assert(sizeof(UsbCameraResolution) == 8, "resolution pair");
static_assert(offsetof(KestnamRecord, displayName) == 64, "KestnamRecord name");
static_assert(offsetof(KestnamRecord, kind) == 260, "KestnamRecord kind");
static_assert(sizeof(KestnamParaCaps) == 16, "KestnamCaps group");
// The groups begin right after the 264 reserved bytes, with no padding, since 264 is a multiple of
// 4.
static_assert(offsetof(KestnamCaps, para) == 264, "KestnamCaps groups");
// 264 reserved bytes plus 32 groups of 16 bytes give 776.
static_assert(sizeof(KestnamCaps) == 776, "KestnamCaps size");
static_assert(sizeof(ZizozudRect) == 16, "camera rectangle");
