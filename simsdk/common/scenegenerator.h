#pragma once

#include "imageparams.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

// Renders camera frames of one size: a still scene (colour chart, fine line
// patterns, a zone plate, a grey wedge, a hue ramp) sampled once from a sensor
// of the given size by binning or skipping, then toned by table look-ups and
// integer arithmetic whenever the image parameters change, plus per frame a
// moving disc and the machine-readable marks.
//
// Marks, drawn last and untouched by the image parameters:
//  - pixel (0,0): FrameMarker, or StillMarker for a still (red, green, blue);
//  - pixels (1..4, 0): the sequence number, one little-endian byte per pixel,
//    the same byte in all three channels;
//  - along the bottom edge, when the frame is at least 36 x 12: 18 square
//    blocks of side blockSide(): black, then bits 0..15 of the sequence
//    number (white = 1), then white (not in lens-cap frames);
//  - row padding bytes are 0.
class SceneGenerator
{
public:
    static constexpr uint8_t FrameMarker[3] = {255, 0, 255};
    static constexpr uint8_t StillMarker[3] = {0, 255, 255};

    SceneGenerator(int width, int height, int sensorWidth, int sensorHeight, bool skip);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool skip() const { return m_skip; }
    static int strideFor(int width) { return ((24 * width + 31) / 32) * 4; }
    static size_t frameBytes(int width, int height) { return size_t(strideFor(width)) * height; }
    static int blockSide(int width, int height);

    void setHotPixels(std::vector<std::pair<int, int>> positions);

    // Mean scene colour (red, green, blue) under neutral light of the
    // near-grey pixels (of all, when there are too few) over
    // [left, right) x [top, bottom) in unflipped frame coordinates; the
    // whole frame when the rectangle holds no pixel.
    void sceneMean(int left, int top, int right, int bottom, double rgb[3]) const;

    // Writes one frame of frameBytes() into out.
    void render(const ImageParams& params, uint32_t sequence, bool still, uint8_t* out) const;

private:
    struct Tables;

    void buildScene(int sensorWidth, int sensorHeight);
    // The frame without the disc and the marks, kept for the parameters it was toned with.
    void renderBase(const ImageParams& p) const;
    void renderRows(const Tables& t, const ImageParams& p, uint8_t* out, int y0, int y1) const;
    void renderLensCap(const ImageParams& p, uint8_t* out) const;
    void drawDisc(const ImageParams& p, uint32_t sequence, uint8_t* out) const;
    void drawMarks(uint32_t sequence, bool still, bool blocks, bool rgbOrder, uint8_t* out) const;

    int m_width;
    int m_height;
    bool m_skip;
    std::vector<uint8_t> m_scene;  // R,G,B per pixel, no padding
    std::vector<std::pair<int, int>> m_hotPixels;

    mutable std::mutex m_baseMutex;
    mutable std::vector<uint8_t> m_base;  // empty: not rendered for m_baseParams
    mutable ImageParams m_baseParams;
    mutable uint8_t m_discPixel[3] = {0, 0, 0};  // in memory order
};
