/*
 * Saves a camera's picture settings to a named settings group and restores them in two steps.
 * WriteConfig reads each value from the open camera through the loaded library. It stores only the
 * values the camera returned, plus the exposure and white-balance aux rectangles and the preview
 * index. ReadConfig with a model restores the rectangles and checks the preview and still indices
 * against that model; ReadConfig with a handle reads the stored values back within ranges, some of
 * them asked from the camera, and puts each one into it. Signed values travel through the store as
 * unsigned longs by way of Stored and SignedOf.
 */
#include "mainwindow.h"

#include "rylibloader.h"
#include "settingsstore.h"

#include <algorithm>
#include <climits>

namespace {

// Passed as the upper bound of a read to mean no limit, needed for values kept as two's
// complement, where a negative one sits near the top of the unsigned range.
const unsigned long kNoBound = ULONG_MAX;

// Signed camera values are stored as their 64-bit two's complement, and
// every stored value is narrowed back to the camera call's width.
unsigned long Stored(int value)
{
    // Example: -20 is stored as 18446744073709551596, and SignedOf turns that back into -20.
    return static_cast<unsigned long>(static_cast<long>(value));
}

unsigned long Stored(unsigned value)
{
    // Unsigned values widen unchanged; the unsigned short fields are cast to unsigned first so
    // that they take this overload and not the int one.
    return value;
}

int SignedOf(unsigned long value)
{
    // Reverses Stored(int): the stored bits are first read as a signed long, then narrowed to int.
    return static_cast<int>(static_cast<long>(value));
}

// The four store keys of one rectangle, so the white-balance and exposure rectangles share one
// writer and one reader.
struct RectKeys {
    const char* left;
    const char* top;
    const char* right;
    const char* bottom;
};

// Both WriteConfig and ReadConfig use these names, so renaming one leaves a value already stored
// under the old name unread.
const RectKeys kWBRectKeys{"WBRectLeft", "WBRectTop", "WBRectRight", "WBRectBottom"};
const RectKeys kExpRectKeys{"ExpRectLeft", "ExpRectTop", "ExpRectRight", "ExpRectBottom"};
const char kKeyPreview[] = "PreviewResolution";

// Right and bottom are stored as exclusive edges, left plus width: a rect at left 10 with width
// 100 is stored with right 110, one more than QRect::right() gives.
void WriteRect(SettingsStore& store, const RectKeys& keys, const QRect& rect)
{
    store.writeNumber(keys.left, Stored(rect.left()));
    store.writeNumber(keys.top, Stored(rect.top()));
    store.writeNumber(keys.right, Stored(rect.left() + rect.width()));
    store.writeNumber(keys.bottom, Stored(rect.top() + rect.height()));
}

// A side edited by hand or written by another program may lie beyond int;
// it is cut to the range of a camera record before anything is computed.
int32_t StoredSide(const SettingsStore& store, const char* key)
{
    // A stored negative side sits above LONG_MAX, turns into a negative long in this cast and is
    // clamped to 0; a stored 3000000000 stays positive and is clamped to INT32_MAX.
    const auto side = static_cast<long>(store.readNumber(key, 0, 0, kNoBound));
    return int32_t(std::clamp<long>(side, 0, INT32_MAX));
}

// Rebuilds a camera record from the four stored sides in left, top, right, bottom order, each
// already held to 0..INT32_MAX.
ZizozudRect StoredRecord(const SettingsStore& store, const RectKeys& keys)
{
    return ZizozudRect{StoredSide(store, keys.left), StoredSide(store, keys.top), StoredSide(store, keys.right),
                       StoredSide(store, keys.bottom)};
}

}  // namespace

// Without a camera nothing is written and the group keeps its values. A get counts as read only
// when sdkCall returns 0; its output starts at 0, and the read flag kept beside it in the table
// below stops that 0 from being stored.
void MainWindow::WriteConfig(ZizozudT* handle, const char* group)
{
    if (!handle)
        return;
    const RYLibLoader& sdk = *m_loader;
    int autoExp = 0, temp = 0, tint = 0, hue = 0, sat = 0, bri = 0, con = 0, gam = 0;
    int hz = 0, vFlip = 0, hFlip = 0, mono = 0, mode = 0;
    unsigned short target = 0, gain = 0, speed = 0;
    unsigned expTime = 0;
    const bool autoExpRead = sdkCall(sdk.Zizozud_get_AutoExpoEnable, -1, handle, &autoExp) == 0;
    const bool targetRead = sdkCall(sdk.Zizozud_get_AutoExpoTarget, -1, handle, &target) == 0;
    const bool expTimeRead = sdkCall(sdk.Zizozud_get_ExpoTime, -1, handle, &expTime) == 0;
    const bool gainRead = sdkCall(sdk.Zizozud_get_ExpoAGain, -1, handle, &gain) == 0;
    // Temperature and tint come from one call, so they share its read flag and are stored or
    // skipped together.
    const bool tempTintRead = sdkCall(sdk.Zizozud_get_TempTint, -1, handle, &temp, &tint) == 0;
    const bool hueRead = sdkCall(sdk.Zizozud_get_Hue, -1, handle, &hue) == 0;
    const bool satRead = sdkCall(sdk.Zizozud_get_Saturation, -1, handle, &sat) == 0;
    const bool briRead = sdkCall(sdk.Zizozud_get_Brightness, -1, handle, &bri) == 0;
    const bool conRead = sdkCall(sdk.Zizozud_get_Contrast, -1, handle, &con) == 0;
    const bool gamRead = sdkCall(sdk.Zizozud_get_Gamma, -1, handle, &gam) == 0;
    const bool speedRead = sdkCall(sdk.Zizozud_get_Speed, -1, handle, &speed) == 0;
    const bool hzRead = sdkCall(sdk.Zizozud_get_HZ, -1, handle, &hz) == 0;
    const bool vFlipRead = sdkCall(sdk.Zizozud_get_VFlip, -1, handle, &vFlip) == 0;
    const bool hFlipRead = sdkCall(sdk.Zizozud_get_HFlip, -1, handle, &hFlip) == 0;
    const bool monoRead = sdkCall(sdk.Zizozud_get_Chrome, -1, handle, &mono) == 0;
    const bool modeRead = sdkCall(sdk.Zizozud_get_Mode, -1, handle, &mode) == 0;

    // A value the camera did not give (it was pulled out, say) keeps what
    // was stored before; a zero in its place would come back at the next
    // opening as a grey, slow, flickering picture.
    const struct {
        const char* key;
        bool read;
        unsigned long value;
    } values[] = {
        {"AutoExposureEnable", autoExpRead, Stored(autoExp)},
        {"AutoExposureTarget", targetRead, Stored(unsigned(target))},
        {"ExposureTime", expTimeRead, Stored(expTime)},
        {"ExposureAGain", gainRead, Stored(unsigned(gain))},
        {"WhiteBalanceTemp", tempTintRead, Stored(temp)},
        {"WhiteBalanceTint", tempTintRead, Stored(tint)},
        {"Hue", hueRead, Stored(hue)},
        {"Saturation", satRead, Stored(sat)},
        {"Brightness", briRead, Stored(bri)},
        {"Contrast", conRead, Stored(con)},
        {"Gamma", gamRead, Stored(gam)},
        {"MonochromeEnable", monoRead, Stored(mono)},
        {"FrameSpeed", speedRead, Stored(unsigned(speed))},
        {"PowerFrequency", hzRead, Stored(hz)},
        {"VFlip", vFlipRead, Stored(vFlip)},
        {"HFlip", hFlipRead, Stored(hFlip)},
        {"BinSkip", modeRead, Stored(mode)},
    };
    // One object for the whole group: the file is written once, not once per key.
    SettingsStore store = SettingsStore::Default(group);
    for (const auto& v : values) {
        if (v.read)
            store.writeNumber(v.key, v.value);
    }

    // The rectangles follow the same rule: one the camera did not give leaves both the member and
    // its stored keys as they were. The members are updated before they are written, so they match
    // what the group holds.
    ZizozudRect exp{0, 0, 0, 0}, wb{0, 0, 0, 0};
    const bool expRead = sdkCall(sdk.Zizozud_get_AEAuxRect, -1, handle, &exp) == 0;
    const bool wbRead = sdkCall(sdk.Zizozud_get_AWBAuxRect, -1, handle, &wb) == 0;
    if (expRead)
        m_expRect = RectOfRecord(exp);
    if (wbRead) {
        m_wbRect = RectOfRecord(wb);
        WriteRect(store, kWBRectKeys, m_wbRect);
    }
    if (expRead)
        WriteRect(store, kExpRectKeys, m_expRect);
    // Written on every call, whatever the camera calls returned, from the index this window holds.
    store.writeNumber(kKeyPreview, Stored(m_previewIndex));
}

// Sets only this window's members, the two aux rectangles and the preview and still indices;
// nothing goes to a camera. With a null model, count and stills are both 0.
void MainWindow::ReadConfig(const char* group, const UsbCameraModel* model)
{
    const SettingsStore store = SettingsStore::Default(group);
    m_wbRect = RectOfRecord(StoredRecord(store, kWBRectKeys));
    m_expRect = RectOfRecord(StoredRecord(store, kExpRectKeys));
    // An index stored for another model, or edited by hand, must not reach
    // the camera: it names no resolution there.
    const unsigned long count = model ? std::min<unsigned long>(model->previewCount, ZIZOZUD_MAX_RESOLUTIONS) : 0;
    // Example: a model with 3 preview sizes gives the range 0..2 for the stored index; with no
    // model, or a count of 0, the range is 0..0.
    m_previewIndex = int(store.readNumber(kKeyPreview, 0, 0, count > 0 ? count - 1 : 0));
    // The still index left by the camera before must name a still size of
    // this one; without still sizes the camera takes stills at the preview size.
    const unsigned stills = model ? std::min<unsigned>(model->stillCount, unsigned(count)) : 0;
    // The unsigned cast also catches a negative still index. With 2 still sizes, still index 4 and
    // preview index 1, the still index becomes 0; with no still sizes it becomes 1, the preview
    // index. A still index equal to the preview index is kept even past the still count.
    if (unsigned(m_stillIndex) >= stills && m_stillIndex != m_previewIndex)
        m_stillIndex = stills > 0 ? 0 : m_previewIndex;
}

// The exposure time and gain ranges are read from the camera before the store, so those two values
// are held to this camera's own limits and default; if a range call fails, its three outputs stay
// 0 and the range passed is 0..0. No put result is checked.
void MainWindow::ReadConfig(ZizozudT* handle, const char* group)
{
    if (!handle)
        return;
    const RYLibLoader& sdk = *m_loader;
    unsigned expMin = 0, expMax = 0, expDef = 0;
    unsigned short gainMin = 0, gainMax = 0, gainDef = 0;
    sdkCall(sdk.Zizozud_get_ExpTimeRange, -1, handle, &expMin, &expMax, &expDef);
    sdkCall(sdk.Zizozud_get_ExpoAGainRange, -1, handle, &gainMin, &gainMax, &gainDef);

    const SettingsStore store = SettingsStore::Default(group);
    // Arguments are key, default, minimum and maximum, handed straight to readNumber.
    const auto read = [&store](const char* key, unsigned long def, unsigned long min, unsigned long max) {
        return store.readNumber(key, def, min, max);
    };
    const int autoExp = int(read("AutoExposureEnable", 0, 0, 1));
    // These ranges are fixed here, not asked from the camera: AE target 16..220 with default 120,
    // temperature 2000..15000 with 6503, tint 200..2500 with 1000.
    const auto target = static_cast<unsigned short>(read("AutoExposureTarget", 120, 16, 220));
    const auto expTime = static_cast<unsigned>(read("ExposureTime", expDef, expMin, expMax));
    const auto gain = static_cast<unsigned short>(read("ExposureAGain", gainDef, gainMin, gainMax));
    const int temp = int(read("WhiteBalanceTemp", 6503, 2000, 15000));
    const int tint = int(read("WhiteBalanceTint", 1000, 200, 2500));
    // Signed settings are read over the whole unsigned range, since a negative one was stored near
    // its top; a stored Hue of -20 comes back as -20.
    const int hue = SignedOf(read("Hue", 0, 0, kNoBound));
    const int sat = SignedOf(read("Saturation", 128, 0, kNoBound));
    const int bri = SignedOf(read("Brightness", 0, 0, kNoBound));
    const int con = SignedOf(read("Contrast", 0, 0, kNoBound));
    const int gam = SignedOf(read("Gamma", 100, 0, kNoBound));
    const int mono = int(read("MonochromeEnable", 0, 0, 1));
    const int hz = int(read("PowerFrequency", 2, 0, 2));
    const int hFlip = SignedOf(read("HFlip", 0, 0, kNoBound));
    const int vFlip = SignedOf(read("VFlip", 0, 0, kNoBound));
    const int mode = int(read("BinSkip", 0, 0, 1));
    // A negative max-speed result becomes 0 through std::max. The stored speed defaults to the
    // maximum and its range ends there: with a maximum of 3, the range passed is 0..3.
    const auto maxSpeed = static_cast<unsigned long>(std::max(0, sdkCall(sdk.Zizozud_get_MaxSpeed, 0, handle)));
    const auto speed = static_cast<unsigned short>(read("FrameSpeed", maxSpeed, 0, maxSpeed));

    sdkCall(sdk.Zizozud_put_AutoExpoEnable, -1, handle, autoExp);
    sdkCall(sdk.Zizozud_put_AutoExpoTarget, -1, handle, target);
    sdkCall(sdk.Zizozud_put_ExpoTime, -1, handle, expTime);
    sdkCall(sdk.Zizozud_put_ExpoAGain, -1, handle, gain);
    sdkCall(sdk.Zizozud_put_TempTint, -1, handle, temp, tint);
    sdkCall(sdk.Zizozud_put_Hue, -1, handle, hue);
    sdkCall(sdk.Zizozud_put_Saturation, -1, handle, sat);
    sdkCall(sdk.Zizozud_put_Brightness, -1, handle, bri);
    sdkCall(sdk.Zizozud_put_Contrast, -1, handle, con);
    sdkCall(sdk.Zizozud_put_Gamma, -1, handle, gam);
    sdkCall(sdk.Zizozud_put_Chrome, -1, handle, mono);
    sdkCall(sdk.Zizozud_put_Speed, -1, handle, speed);
    sdkCall(sdk.Zizozud_put_HZ, -1, handle, hz);
    sdkCall(sdk.Zizozud_put_HFlip, -1, handle, hFlip);
    sdkCall(sdk.Zizozud_put_VFlip, -1, handle, vFlip);
    sdkCall(sdk.Zizozud_put_Mode, -1, handle, mode);
}
