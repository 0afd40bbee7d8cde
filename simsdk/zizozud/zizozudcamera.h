#pragma once

#include "camerasdk.h"
#include "simcamera.h"
#include "zizozudmodels.h"

#include <mutex>

// One open Zizozud handle: the model's sizes, the camera's settings with
// their ranges, and the events it fires from its worker thread.
class ZizozudCamera : public SimCamera
{
public:
    enum Setting {
        AutoExpo, AutoExpoTarget, ExpoTime, Gain, Temperature, Tint, Hue, Saturation, Brightness,
        Contrast, Gamma, Chrome, VFlip, HFlip, Speed, Hz, Mode, ByteOrder, BitDepth, SettingCount
    };

    ZizozudCamera(int device, int serial, const SimCameraConfig& config, const ZizozudModelInfo& model,
                  double baseFps);
    ~ZizozudCamera() override;

    const ZizozudModelInfo& model() const { return m_model; }
    const SimExposureRange& exposureRange() const { return m_exposure; }

    // 0 on success, -1 on failure, for every call below.
    // eventInStart (0: none) is fired on the calling thread before the first frame.
    int start(ZizoZudCallback callback, void* ctx, bool startFails, bool stepMode, unsigned eventInStart);
    int stop();
    int pull(void* buffer, int bits, unsigned* width, unsigned* height, bool pullFails) const;
    int pullStill(void* buffer, int bits, unsigned* width, unsigned* height) const;
    int snap(unsigned index);
    int putSizeIndex(unsigned index);
    int putSize(int width, int height);
    int getSize(int* width, int* height) const;
    unsigned sizeIndex() const;

    int put(Setting s, long long value);
    int get(Setting s, long long* value) const;
    void range(Setting s, long long* min, long long* max) const;
    int putTempTint(int temperature, int tint);

    int putRect(bool exposure, const ZizozudRect* rect);
    int getRect(bool exposure, ZizozudRect* rect) const;
    int putLevels(const unsigned short low[4], const unsigned short high[4]);
    int getLevels(unsigned short low[4], unsigned short high[4]) const;
    int autoLevels();
    int setHistogramCallback(HistogramCallback callback, void* ctx);
    int onePush(WhiteBalanceCallback callback, void* ctx);
    int putRoi(unsigned x, unsigned y, unsigned width, unsigned height);
    int getRoi(unsigned* x, unsigned* y, unsigned* width, unsigned* height) const;

protected:
    void reportLoss() override;
    void reportFrame() override;

private:
    void onFrame(const SimStream::FrameInfo& info);
    void fire(unsigned event) const;
    // Both rectangles to their defaults for the current size: a size change
    // leaves none of them outside the new frame.
    void resetRects();
    double frameRate() const;

    const ZizozudModelInfo& m_model;
    const double m_baseFps;
    const SimExposureRange m_exposure;
    mutable std::mutex m_mutex;
    unsigned m_sizeIndex = 0;
    long long m_extra[SettingCount] = {};  // settings the stream does not hold
    ZizozudRect m_rects[2] = {};           // exposure, white balance
    unsigned m_roi[4] = {0, 0, 0, 0};
    ZizoZudCallback m_callback = nullptr;
    void* m_ctx = nullptr;

    std::mutex m_histogramMutex;  // held while the histogram callback runs
    HistogramCallback m_histogram = nullptr;
    void* m_histogramCtx = nullptr;
};
