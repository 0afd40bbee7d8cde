// Dark-field correction of 24-bit frames (rows padded to four bytes).
//
// While the lens is covered, a number of frames is summed per pixel byte;
// their average becomes the dark frame, in which hot ("dead") pixels are
// found. With correction on, every frame has the dark frame subtracted
// (clamped at 0) and each dead pixel replaced by the mean of its four
// neighbours.
//
// The engine takes its size from the first capture and keeps it while it
// holds a dark frame; every entry is told the size of the frame it gets and
// leaves a frame of another size alone.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// During a capture: (context, frames added, frames wanted, null) after each
// frame but the last; at its end: (context, width, height, dark frame).
using DfcCallback = void (*)(void* context, int a, int b, void* data);

class RyDfc
{
public:
    // 257 × 255 is the largest sum a 16-bit counter holds.
    static constexpr int kMaxFrames = 257;

    RyDfc();
    virtual ~RyDfc();

    RyDfc(const RyDfc&) = delete;
    RyDfc& operator=(const RyDfc&) = delete;

    // False when a capture was started; true when nothing started (a
    // running capture was finished instead, or the size was refused).
    bool initDfc(long width, long height, int frames, DfcCallback callback, void* context);
    // True when the frame was not taken for a capture; the caller then
    // corrects it with dfc().
    bool dfcRender(const unsigned char* frame, long width, long height);
    void dfc(unsigned char* frame, long width, long height);
    bool isDfcReady() const;
    // Frames are being summed.
    bool isCapturing() const;
    void enableDfc(bool enable);
    // Takes ownership of a packed dark frame from malloc() and searches its
    // dead pixels; a frame of another size is freed unused.
    void setDfcData(unsigned char* dark, long width, long height);

    // (x, y) pairs, in the order of the searches that found them.
    const std::vector<long>& deadPixels() const;

private:
    bool HasSize(long frameWidth, long frameHeight) const;
    long RowStride() const;
    size_t PlaneBytes() const;
    void FinishDfcSum();
    void CalcDeadPixel();
    void Dfc(unsigned char* frame);

    bool enabled = false;
    int target = 0;
    uint16_t count = 0;
    std::unique_ptr<uint16_t[]> sums;
    unsigned char* darkFrame = nullptr;
    DfcCallback callback = nullptr;
    void* context = nullptr;
    long width = 0;
    long height = 0;
    std::vector<long> deadList;
};
