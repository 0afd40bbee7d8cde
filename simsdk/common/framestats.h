#pragma once

#include <cstdint>

// Measurements on a finished frame (24-bit, rows padded to four bytes).
// Large frames are sampled on a regular grid so each call stays cheap.
class FrameStats
{
public:
    struct View {
        const uint8_t* data;
        int width;
        int height;
        int stride;
        bool rgbOrder;
    };

    // Counts per value, grey (luma) first, then blue, green, red.
    static void histogram(const View& frame, float grey[256], float blue[256], float green[256],
                          float red[256]);
    // Mean luma 0..255 over [left, right) x [top, bottom) of the frame, clipped to it.
    static double meanLuma(const View& frame, int left, int top, int right, int bottom);
    // Per channel (red, green, blue, grey) the values below which 0.5 % and
    // above which 0.5 % of the samples lie.
    static void percentileLevels(const View& frame, unsigned short low[4], unsigned short high[4]);
};
