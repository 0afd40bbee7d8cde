/*
 * Implements UVCCameraControl: each parameter getter or setter picks its entry in uvc_controls and
 * turns it into a class-specific control request, which the transport carries to the camera. The
 * request holds the selector in the high byte of wValue and the camera's unit id in the high byte
 * of wIndex. enumUnits finds those ids in the video-control descriptors at construction, and
 * unitID falls back to the logical unit number when none was found. Range queries reread minimum
 * and maximum each time. Their default is the current value from the first query of that control,
 * cached in the shared UVCDefaultStore.
 */
#include "uvccameracontrol.h"

#include "rysyslog.h"

#include <algorithm>
#include <iterator>

// Aggregate initialisation fills the UVCControls members in declaration order, so a row's position
// decides which control it becomes; inserting a row out of place shifts every later control.
const UVCControls uvc_controls = {
    {1, 0x02, 1}, // CT_AE_MODE_CONTROL
    {1, 0x04, 4}, // CT_EXPOSURE_TIME_ABSOLUTE_CONTROL
    {2, 0x02, 2}, // PU_BRIGHTNESS_CONTROL
    {2, 0x03, 2}, // PU_CONTRAST_CONTROL
    {2, 0x04, 2}, // PU_GAIN_CONTROL
    {2, 0x06, 2}, // PU_HUE_CONTROL
    {2, 0x07, 2}, // PU_SATURATION_CONTROL
    {2, 0x08, 2}, // PU_SHARPNESS_CONTROL
    {2, 0x09, 2}, // PU_GAMMA_CONTROL
    {2, 0x0A, 2}, // PU_WHITE_BALANCE_TEMPERATURE_CONTROL
    {2, 0x0B, 1}, // PU_WHITE_BALANCE_TEMPERATURE_AUTO_CONTROL
};

namespace {

// These are the standard USB bmRequestType values for a class request to an interface:
// host-to-device for SET, device-to-host for GET.
constexpr quint8 kSetRequestType = 0x21;
constexpr quint8 kGetRequestType = 0xA1;
constexpr long kAutoExposureOn = 8;
constexpr long kAutoExposureOff = 1;
// The exposure time is four bytes wide.
constexpr long kMaxExposureStep = 31;

// Base-2 logarithm truncated toward zero; 0 has none and gives step 0.
long step(quint64 value)
{
    // Counts how many halvings bring the value down to 1; for example 1000 takes 9 shifts, since
    // 512 <= 1000 < 1024.
    long result = 0;
    while (value > 1) {
        value >>= 1;
        ++result;
    }
    return result;
}

int storeKey(const UVCCameraControl::Control& control)
{
    // Unit in the high byte, selector in the low one: unit 2, selector 0x04 gives 0x204. The
    // logical unit is used, not the camera's id, so every camera shares one entry per control.
    return control.unit << 8 | control.selector;
}

} // namespace

UVCDefaultStore& UVCDefaultStore::process()
{
    // Created on the first call and shared by every UVCCameraControl built with the default
    // argument.
    static UVCDefaultStore store;
    return store;
}

UVCCameraControl::UVCCameraControl(
    std::unique_ptr<UVCControlTransport> transport, UVCDefaultStore& defaults)
    : transport(std::move(transport))
    , defaults(defaults)
{
    enumUnits();
}

void UVCCameraControl::enumUnits()
{
    // Zero marks a slot with no unit found, which unitID relies on.
    std::fill(std::begin(units), std::end(units), 0);
    if (!transport)
        return;
    UVCDescriptor::forEach(transport->controlDescriptors(), [this](const QByteArray& descriptor) {
        // Skips descriptors too short to hold an id byte and those that are not class-specific
        // interface descriptors.
        if (descriptor.size() < 4 || quint8(descriptor[1]) != UVCDescriptor::kClassInterface)
            return;
        const quint8 subtype = quint8(descriptor[2]);
        int* entry = subtype == UVCDescriptor::kInputTerminal ? &units[1]
            : subtype == UVCDescriptor::kProcessingUnit       ? &units[2]
                                                              : nullptr;
        // Only the first input terminal and the first processing unit are kept; later ones of the
        // same kind are ignored.
        if (entry && *entry == 0)
            *entry = UVCDescriptor::unitId(descriptor);
    });
}

int UVCCameraControl::unitID(int unit) const
{
    if (unit < 0 || unit >= kUnitSlots)
        return 0;
    // With no id found, logical 1 or 2 is sent as the id itself; an out-of-range slot gives 0.
    return units[unit] != 0 ? units[unit] : unit;
}

bool UVCCameraControl::sendControlRequest(UVCRequest& request)
{
    if (!transport) {
        rySysLog(LOG_ERR, QStringLiteral("CameraControl Error: No interface to send request"));
        return false;
    }
    return transport->send(request);
}

bool UVCCameraControl::setData(long value, int length, int selector, int unit)
{
    UVCRequest request;
    request.bmRequestType = kSetRequestType;
    request.bRequest = UVCRequestCode::kSetCur;
    request.wValue = quint16(selector << 8);
    request.wIndex = quint16(unitID(unit) << 8);
    request.wLength = quint16(length);
    // The value is cut to length bytes; -1 with length 2 sends 0xFFFF.
    request.data = uvcLowBytes(quint64(value), length);
    return sendControlRequest(request);
}

long UVCCameraControl::getDataFor(quint8 code, int length, int selector, int unit)
{
    UVCRequest request;
    request.bmRequestType = kGetRequestType;
    request.bRequest = code;
    request.wValue = quint16(selector << 8);
    request.wIndex = quint16(unitID(unit) << 8);
    request.wLength = quint16(length);
    if (!sendControlRequest(request))
        return 0;
    // A failed request gives 0, which callers cannot tell apart from a camera value of 0.
    return long(uvcLowBytes(request.data, length));
}

void UVCCameraControl::getRangeForControl(const Control& control, long* min, long* max)
{
    *min = getDataFor(UVCRequestCode::kGetMin, control.length, control.selector, control.unit);
    *max = getDataFor(UVCRequestCode::kGetMax, control.length, control.selector, control.unit);
}

long UVCCameraControl::getValueForControl(const Control& control)
{
    return getDataFor(UVCRequestCode::kGetCur, control.length, control.selector, control.unit);
}

bool UVCCameraControl::setValueForControl(long value, const Control& control)
{
    return setData(value, control.length, control.selector, control.unit);
}

bool UVCCameraControl::setAutoExposure(bool on)
{
    return setValueForControl(on ? kAutoExposureOn : kAutoExposureOff, uvc_controls.autoExposure);
}

bool UVCCameraControl::getAutoExposure()
{
    // Only the value 8 counts as on; every other mode reads as off.
    return getValueForControl(uvc_controls.autoExposure) == kAutoExposureOn;
}

bool UVCCameraControl::setAutoWhiteBalance(bool on)
{
    return setValueForControl(on ? 1 : 0, uvc_controls.autoWhiteBalance);
}

bool UVCCameraControl::getAutoWhiteBalance()
{
    return getValueForControl(uvc_controls.autoWhiteBalance) != 0;
}

bool UVCCameraControl::setExposure(long step)
{
    // Step 10 sends 1024. Step 40 is clamped to 31 and sends 0x80000000.
    const long clamped = qBound(0L, step, kMaxExposureStep);
    return setValueForControl(1L << clamped, uvc_controls.exposureTime);
}

bool UVCCameraControl::setGain(long value)
{
    return setValueForControl(value, uvc_controls.gain);
}

bool UVCCameraControl::setWhiteBalance(long temperature)
{
    return setValueForControl(temperature, uvc_controls.whiteBalanceTemperature);
}

bool UVCCameraControl::setHue(long value)
{
    return setValueForControl(value, uvc_controls.hue);
}

bool UVCCameraControl::setBrightness(long value)
{
    return setValueForControl(value, uvc_controls.brightness);
}

bool UVCCameraControl::setContrast(long value)
{
    return setValueForControl(value, uvc_controls.contrast);
}

bool UVCCameraControl::setSaturation(long value)
{
    return setValueForControl(value, uvc_controls.saturation);
}

bool UVCCameraControl::setSharpness(long value)
{
    return setValueForControl(value, uvc_controls.sharpness);
}

bool UVCCameraControl::setGamma(long value)
{
    return setValueForControl(value, uvc_controls.gamma);
}

void UVCCameraControl::getRange(const Control& control, Form form, long* def, long* min, long* max)
{
    long low = 0;
    long high = 0;
    // Minimum and maximum come fresh from the camera on every call; only the default is cached.
    getRangeForControl(control, &low, &high);
    const int key = storeKey(control);
    // The cached value is never replaced, so later set calls do not change the default reported.
    if (!defaults.has(key))
        defaults.keep(key, quint64(getValueForControl(control)));
    const long current = long(defaults.value(key));
    switch (form) {
    case Form::Unsigned:
        *min = low;
        *max = high;
        *def = current;
        break;
    // The low 16 bits are read as two's complement; for example 0xFFF6 becomes -10.
    case Form::Signed16:
        *min = qint16(quint16(low));
        *max = qint16(quint16(high));
        *def = qint16(quint16(current));
        break;
    // Each value is turned into its step; for example minimum 1 gives 0 and maximum 10000 gives
    // 13.
    case Form::Steps:
        *min = step(quint64(low));
        *max = step(quint64(high));
        *def = step(quint64(current));
        break;
    }
}

void UVCCameraControl::getExposure(long* def, long* min, long* max)
{
    getRange(uvc_controls.exposureTime, Form::Steps, def, min, max);
}

void UVCCameraControl::getGain(long* def, long* min, long* max)
{
    getRange(uvc_controls.gain, Form::Unsigned, def, min, max);
}

void UVCCameraControl::getWhiteBalance(long* def, long* min, long* max)
{
    getRange(uvc_controls.whiteBalanceTemperature, Form::Unsigned, def, min, max);
}

void UVCCameraControl::getHue(long* def, long* min, long* max)
{
    getRange(uvc_controls.hue, Form::Signed16, def, min, max);
}

void UVCCameraControl::getBrightness(long* def, long* min, long* max)
{
    getRange(uvc_controls.brightness, Form::Signed16, def, min, max);
}

void UVCCameraControl::getContrast(long* def, long* min, long* max)
{
    getRange(uvc_controls.contrast, Form::Unsigned, def, min, max);
}

void UVCCameraControl::getSaturation(long* def, long* min, long* max)
{
    getRange(uvc_controls.saturation, Form::Unsigned, def, min, max);
}

void UVCCameraControl::getSharpness(long* def, long* min, long* max)
{
    getRange(uvc_controls.sharpness, Form::Unsigned, def, min, max);
}

void UVCCameraControl::getGamma(long* def, long* min, long* max)
{
    getRange(uvc_controls.gamma, Form::Unsigned, def, min, max);
}
