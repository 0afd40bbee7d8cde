// Reads and sets the image parameters of one UVC camera with the standard
// control requests, through a transport that reaches the camera.
#pragma once

#include "uvccontroltransport.h"
#include "uvcparametercontrol.h"

#include <map>
#include <memory>

// The defaults that range queries report: the current value read by the
// first query of each control, kept for the whole run and for every camera.
class UVCDefaultStore
{
public:
    static UVCDefaultStore& process();

    bool has(int key) const { return values.count(key) != 0; }
    quint64 value(int key) const { return values.at(key); }
    void keep(int key, quint64 value) { values.emplace(key, value); }

private:
    std::map<int, quint64> values;
};

class UVCCameraControl : public UVCParameterControl
{
public:
    // Logical unit 1 is the camera terminal, 2 the processing unit.
    struct Control {
        int unit;
        quint8 selector;
        quint16 length;
    };

    static constexpr int kUnitSlots = 8;

    // Without a transport every request fails and every GET reads 0.
    explicit UVCCameraControl(std::unique_ptr<UVCControlTransport> transport,
        UVCDefaultStore& defaults = UVCDefaultStore::process());

    void enumUnits();
    int unitID(int unit) const;

    bool sendControlRequest(UVCRequest& request);
    bool setData(long value, int length, int selector, int unit);
    // 0 when the request failed.
    long getDataFor(quint8 request, int length, int selector, int unit);

    void getRangeForControl(const Control& control, long* min, long* max);
    long getValueForControl(const Control& control);
    bool setValueForControl(long value, const Control& control);

    bool setAutoExposure(bool on) override;
    bool getAutoExposure() override;
    bool setAutoWhiteBalance(bool on) override;
    bool getAutoWhiteBalance() override;
    // Sends 2 to the power of the step.
    bool setExposure(long step) override;
    bool setGain(long value) override;
    bool setWhiteBalance(long temperature) override;
    bool setHue(long value) override;
    bool setBrightness(long value) override;
    bool setContrast(long value) override;
    bool setSaturation(long value) override;
    bool setSharpness(long value) override;
    bool setGamma(long value) override;

    // Exposure in steps: base-2 logarithms of the camera's values.
    void getExposure(long* def, long* min, long* max) override;
    void getGain(long* def, long* min, long* max) override;
    void getWhiteBalance(long* def, long* min, long* max) override;
    void getHue(long* def, long* min, long* max) override;
    void getBrightness(long* def, long* min, long* max) override;
    void getContrast(long* def, long* min, long* max) override;
    void getSaturation(long* def, long* min, long* max) override;
    void getSharpness(long* def, long* min, long* max) override;
    void getGamma(long* def, long* min, long* max) override;

private:
    enum class Form { Unsigned, Signed16, Steps };

    void getRange(const Control& control, Form form, long* def, long* min, long* max);

    std::unique_ptr<UVCControlTransport> transport;
    UVCDefaultStore& defaults;
    int units[kUnitSlots] = {};
};

// The controls in use: {logical unit, selector, data length}.
struct UVCControls {
    UVCCameraControl::Control autoExposure;
    UVCCameraControl::Control exposureTime;
    UVCCameraControl::Control brightness;
    UVCCameraControl::Control contrast;
    UVCCameraControl::Control gain;
    UVCCameraControl::Control hue;
    UVCCameraControl::Control saturation;
    UVCCameraControl::Control sharpness;
    UVCCameraControl::Control gamma;
    UVCCameraControl::Control whiteBalanceTemperature;
    UVCCameraControl::Control autoWhiteBalance;
};

extern const UVCControls uvc_controls;
