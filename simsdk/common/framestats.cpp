/*
 * Measures 24-bit frames through forSamples, which visits every step-th pixel of every step-th row
 * in a rectangle and passes red, green and blue whatever the byte order. Whole-frame passes use
 * sampleStep to stay near MaxSamples samples; meanLuma uses its own coarser grid.
 */
#include "framestats.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const int MaxSamples = 1 << 20;

int sampleStep(const FrameStats::View& f)
{
    const double n = double(f.width) * f.height;
    // A 2048x2048 frame is four times MaxSamples, so step 2 reads every second pixel of every
    // second row.
    return n <= MaxSamples ? 1 : int(std::ceil(std::sqrt(n / MaxSamples)));
}

int luma(int r, int g, int b)
{
    // The weights sum to 256, so the shift keeps the result in 0..255; white maps to 255.
    return (77 * r + 150 * g + 29 * b) >> 8;
}

template <typename Visit>
void forSamples(const FrameStats::View& f, int x0, int y0, int x1, int y1, int step, Visit visit)
{
    // ri is red's byte index: 0 in RGB order, 2 in BGR. Blue takes the other end.
    const int ri = f.rgbOrder ? 0 : 2, bi = 2 - ri;
    for (int y = y0; y < y1; y += step) {
        const uint8_t* row = f.data + size_t(y) * f.stride;
        for (int x = x0; x < x1; x += step) {
            const uint8_t* p = row + 3 * x;
            visit(p[ri], p[1], p[bi]);
        }
    }
}

}  // namespace

void FrameStats::histogram(const View& frame, float grey[256], float blue[256], float green[256], float red[256])
{
    uint32_t h[4][256];
    std::memset(h, 0, sizeof h);
    forSamples(frame, 0, 0, frame.width, frame.height, sampleStep(frame), [&](int r, int g, int b) {
        ++h[0][luma(r, g, b)];
        ++h[1][b];
        ++h[2][g];
        ++h[3][r];
    });
    float* out[4] = {grey, blue, green, red};
    for (int c = 0; c < 4; ++c)
        for (int v = 0; v < 256; ++v)
            out[c][v] = float(h[c][v]);
}

double FrameStats::meanLuma(const View& frame, int left, int top, int right, int bottom)
{
    left = std::clamp(left, 0, frame.width);
    right = std::clamp(right, 0, frame.width);
    top = std::clamp(top, 0, frame.height);
    bottom = std::clamp(bottom, 0, frame.height);
    // A rectangle left empty after clipping falls back to the whole frame.
    if (right <= left || bottom <= top) {
        left = top = 0;
        right = frame.width;
        bottom = frame.height;
    }
    // A 640x480 region steps by 10, reading 64 by 48 samples.
    const int step = std::max(1, std::max(right - left, bottom - top) / 64);
    uint64_t sum = 0, n = 0;
    forSamples(frame, left, top, right, bottom, step, [&](int r, int g, int b) {
        sum += uint64_t(luma(r, g, b));
        ++n;
    });
    return n ? double(sum) / double(n) : 0.0;
}

void FrameStats::percentileLevels(const View& frame, unsigned short low[4], unsigned short high[4])
{
    uint32_t h[4][256];
    std::memset(h, 0, sizeof h);
    uint64_t n = 0;
    // The order here is red, green, blue, grey, unlike the grey-first order of histogram.
    forSamples(frame, 0, 0, frame.width, frame.height, sampleStep(frame), [&](int r, int g, int b) {
        ++h[0][r];
        ++h[1][g];
        ++h[2][b];
        ++h[3][luma(r, g, b)];
        ++n;
    });
    // The cut is 0.5 % of the samples: 10000 samples give a cut of 50.
    const uint64_t cut = n / 200;
    for (int c = 0; c < 4; ++c) {
        uint64_t acc = 0;
        int lo = 0;
        while (lo < 255 && (acc += h[c][lo]) <= cut)
            ++lo;
        acc = 0;
        int hi = 255;
        while (hi > 0 && (acc += h[c][hi]) <= cut)
            --hi;
        // A channel with a single value widens to one step: all 255 gives 254..255, and all 0
        // gives 0..1.
        if (hi <= lo)
            hi = std::min(lo + 1, 255), lo = hi - 1;
        low[c] = (unsigned short)lo;
        high[c] = (unsigned short)hi;
    }
}
