// The image parameters of one UVC camera, as the camera object reads and
// sets them. Range queries write default, minimum and maximum, in this order.
#pragma once

class UVCParameterControl
{
public:
    virtual ~UVCParameterControl() = default;

    virtual bool setAutoExposure(bool on) = 0;
    virtual bool getAutoExposure() = 0;
    virtual bool setAutoWhiteBalance(bool on) = 0;
    virtual bool getAutoWhiteBalance() = 0;
    // Exposure in steps: base-2 logarithms of the camera's values.
    virtual bool setExposure(long step) = 0;
    virtual bool setGain(long value) = 0;
    virtual bool setWhiteBalance(long temperature) = 0;
    virtual bool setHue(long value) = 0;
    virtual bool setBrightness(long value) = 0;
    virtual bool setContrast(long value) = 0;
    virtual bool setSaturation(long value) = 0;
    virtual bool setSharpness(long value) = 0;
    virtual bool setGamma(long value) = 0;

    virtual void getExposure(long* def, long* min, long* max) = 0;
    virtual void getGain(long* def, long* min, long* max) = 0;
    virtual void getWhiteBalance(long* def, long* min, long* max) = 0;
    virtual void getHue(long* def, long* min, long* max) = 0;
    virtual void getBrightness(long* def, long* min, long* max) = 0;
    virtual void getContrast(long* def, long* min, long* max) = 0;
    virtual void getSaturation(long* def, long* min, long* max) = 0;
    virtual void getSharpness(long* def, long* min, long* max) = 0;
    virtual void getGamma(long* def, long* min, long* max) = 0;
};
