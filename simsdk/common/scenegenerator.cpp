/*
 * Draws a fixed test scene once into m_scene, then tones it into camera frames. The constructor
 * samples sceneAt over a virtual sensor at least as large as the frame, averaging up to 4 x 4
 * sensor pixels per frame pixel, or taking one when skipping. render, under m_baseMutex, rebuilds
 * the toned base only when the parameters differ or setHotPixels emptied it, copies it out, then
 * draws the moving disc and the marks on that copy. Tables turns each 8-bit scene value into
 * 12-bit linear light by exposure, white balance and gain, mixes it through a fixed-point hue and
 * saturation matrix, then maps it through per-channel tone tables.
 */
#include "scenegenerator.h"

#include "whitebalance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

const double Pi = 3.14159265358979323846;
const uint32_t ReferenceExposure = 10000;  // µs at unity gain that exposes the scene well
// Top of the 12-bit linear range: lin values never exceed it, and each tone row has one entry per
// value 0..LinMax.
const int LinMax = 4095;
const size_t SplitPixels = 400000;         // frames above this are rendered by two threads

struct Rgb {
    int r, g, b;
};

// Patch colours in rows of six, read by sceneAt as ChartColours[row * 6 + column].
const Rgb ChartColours[24] = {
    {115, 82, 68},   {194, 150, 130}, {98, 122, 157},  {87, 108, 67},   {133, 128, 177}, {103, 189, 170},
    {214, 126, 44},  {80, 91, 166},   {193, 90, 99},   {94, 60, 108},   {157, 188, 64},  {224, 163, 46},
    {56, 61, 150},   {70, 148, 73},   {175, 54, 60},   {231, 199, 31},  {187, 86, 149},  {8, 133, 161},
    {243, 243, 242}, {200, 200, 200}, {160, 160, 160}, {122, 122, 121}, {85, 85, 85},    {52, 52, 52}};

// Scene colour of the moving disc; renderBase passes it once through the same Tables into
// m_discPixel.
const Rgb DiscColour = {240, 120, 20};

// Splits u in 0..1 into six segments; in each, one channel moves linearly between 40 and 220 while
// the others stay at 40 or 220. Example: u = 0.25 gives h = 1.5, segment 1, f = 0.5, so {130, 220,
// 40}; u = 1 wraps to segment 0 and {220, 40, 40}, the colour segment 5 ends on.
Rgb hueRamp(double u)
{
    const double h = u * 6.0;
    const int i = int(h) % 6;
    const double f = h - std::floor(h);
    const int up = int(40 + 180 * f), down = int(220 - 180 * f);
    switch (i) {
    case 0: return {220, up, 40};
    case 1: return {down, 220, 40};
    case 2: return {40, 220, up};
    case 3: return {40, down, 220};
    case 4: return {up, 40, 220};
    default: return {220, 40, down};
    }
}

// The scene at one sensor pixel; u and v are the pixel's place in 0..1.
Rgb sceneAt(int sx, int sy, int sw, int sh)
{
    const double u = (sx + 0.5) / sw, v = (sy + 0.5) / sh;
    if (u >= 0.08 && u < 0.62 && v >= 0.12 && v < 0.62) {
        // The chart area maps to cu in 0..6 and cv in 0..4; their integer parts pick the patch,
        // their fractions the place within it.
        const double cu = (u - 0.08) / 0.54 * 6, cv = (v - 0.12) / 0.50 * 4;
        const double fu = cu - std::floor(cu), fv = cv - std::floor(cv);
        // The outer 8% of each cell on every side is the dark border. Example: u = 0.2, v = 0.3
        // give cu = 1.33 and cv = 1.44, both inside, so patch 7.
        if (fu > 0.08 && fu < 0.92 && fv > 0.08 && fv < 0.92)
            return ChartColours[int(cv) * 6 + int(cu)];
        return {30, 30, 30};
    }
    if (u >= 0.68 && u < 0.94 && v >= 0.12 && v < 0.40) {
        // Left half alternates by sensor column (vertical lines), right half by sensor row
        // (horizontal lines); each line is one sensor pixel wide, so binning averages them toward
        // grey.
        const bool lit = u < 0.81 ? (sx & 1) : (sy & 1);
        const int g = lit ? 230 : 25;
        return {g, g, g};
    }
    if (u >= 0.68 && u < 0.94 && v >= 0.44 && v < 0.62) {
        // Zone plate: the line frequency reaches one cycle per two sensor
        // pixels at its rim, so skipping shows moiré and binning greys it out.
        const double cx = 0.81 * sw, cy = 0.53 * sh;
        // The band reaches 0.13 of the width and 0.09 of the height either side of the centre, so
        // this radius keeps the disc inside it.
        const double radius = std::min(0.13 * sw, 0.09 * sh);
        const double dx = sx - cx, dy = sy - cy, r2 = dx * dx + dy * dy;
        if (r2 < radius * radius) {
            // The phase Pi * r2 / (2 * radius) grows by Pi * r / radius per pixel, half a cycle at
            // the rim. Grey runs 18..238; pixels outside the disc fall through to the background.
            const int g = int(128 + 110 * std::cos(Pi * r2 / (2 * radius)));
            return {g, g, g};
        }
    }
    if (u >= 0.08 && u < 0.94 && v >= 0.70 && v < 0.78) {
        // Sixteen steps 0, 17, 34 .. 255: u < 0.94 keeps the step index below 16, and 255 / 15 =
        // 17.
        const int g = int((u - 0.08) / 0.86 * 16) * 255 / 15;
        return {g, g, g};
    }
    if (u >= 0.08 && u < 0.94 && v >= 0.81 && v < 0.86)
        return hueRamp((u - 0.08) / 0.86);
    const int g = int(118 - 24 * v);
    return {g, g, g};
}

}  // namespace

// Lookup tables for one ImageParams, built by each renderBase and only read afterwards, so both
// render threads share one.
struct SceneGenerator::Tables {
    uint16_t lin[3][256];
    // Colour matrix scaled by 1024; apply and renderRows shift the sums right by 10.
    int m[3][3];
    bool identity;
    uint8_t tone[3][LinMax + 1];

    explicit Tables(const ImageParams& p)
    {
        double wb[3];
        WhiteBalance::channelFactors(p.sceneTemperature, p.sceneTint, p.temperature, p.tint, wb);
        // Exposure relative to ReferenceExposure at 100% gain. Example: 20000 µs at 100% gives
        // 2.0.
        const double exposure = double(p.exposureMicros) * p.gainPercent / (double(ReferenceExposure) * 100);
        for (int c = 0; c < 3; ++c) {
            // 16 carries 8-bit values into the 12-bit range (255 * 16 = 4080), and rgbGain 128 is
            // unity. Example: exposure 1, wb 1, gain 128 give f = 16, so 200 maps to 3200; at
            // exposure 2 it would be 6400, clipped to 4095.
            const double f = 16.0 * exposure * wb[c] * p.rgbGain[c] / 128.0;
            for (int v = 0; v < 256; ++v)
                lin[c][v] = uint16_t(std::min<double>(LinMax, v * f + 0.5));
        }
        // Saturation 128 is unity; grey zeroes the chroma, so every row becomes the luma weights
        // and all three outputs are equal.
        const double s = p.grey ? 0.0 : p.saturation / 128.0;
        const double h = p.hue * Pi / 180.0;
        const double U = s * std::cos(h), W = s * std::sin(h);
        // Luma weights plus chroma terms scaled by U and W; with U = 1 and W = 0 the matrix is the
        // identity, e.g. row 0 becomes {1, 0, 0}.
        const double md[3][3] = {{.299 + .701 * U + .168 * W, .587 - .587 * U + .330 * W, .114 - .114 * U - .497 * W},
                                 {.299 - .299 * U - .328 * W, .587 + .413 * U + .035 * W, .114 - .114 * U + .292 * W},
                                 {.299 - .300 * U + 1.25 * W, .587 - .588 * U - 1.05 * W, .114 + .886 * U - .203 * W}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m[r][c] = int(std::lround(md[r][c] * 1024));
        // Hue 0 with saturation 128 gives exactly that U = 1, W = 0 identity, so renderRows can
        // skip the matrix.
        identity = !p.grey && p.hue == 0 && p.saturation == 128;

        uint8_t base[LinMax + 1];
        // Gamma is held at least 1 so this never divides by zero; gamma 100 is linear, gamma 220
        // gives about 0.45.
        const double exponent = 100.0 / std::max(p.gamma, 1);
        // Contrast stretches about mid grey 0.5, with 0 meaning unity; brightness then shifts in
        // steps of 1/255.
        const double contrast = 1.0 + p.contrast / 100.0;
        for (int x = 0; x <= LinMax; ++x) {
            double y = std::pow(x / double(LinMax), exponent);
            y = (y - 0.5) * contrast + 0.5 + p.brightness / 255.0;
            base[x] = uint8_t(std::clamp(y * 255.0 + 0.5, 0.0, 255.0));
        }
        for (int c = 0; c < 3; ++c) {
            // Grey frames use the fourth level pair for all three channels.
            const int li = p.grey ? 3 : c;
            const int lo = p.levelLow[li], hi = p.levelHigh[li];
            for (int x = 0; x <= LinMax; ++x) {
                const int v = base[x];
                // Stretches lo..hi to 0..255 and clips; when hi is not above lo it becomes a
                // threshold at hi. Example: lo 16, hi 235, v 128 gives 112 * 255 / 219 = 130.
                tone[c][x] = hi > lo ? uint8_t(std::clamp((v - lo) * 255 / (hi - lo), 0, 255)) : (v >= hi ? 255 : 0);
            }
        }
    }

    void apply(int r, int g, int b, int out[3]) const
    {
        int l[3] = {lin[0][r], lin[1][g], lin[2][b]};
        if (!identity) {
            int t[3];
            for (int i = 0; i < 3; ++i)
                t[i] = std::clamp((m[i][0] * l[0] + m[i][1] * l[1] + m[i][2] * l[2]) >> 10, 0, LinMax);
            std::copy(t, t + 3, l);
        }
        for (int i = 0; i < 3; ++i)
            out[i] = tone[i][l[i]];
    }
};

// Frame sides are held at least 1 and the sensor at least as large as the frame, so every frame
// pixel covers at least one sensor pixel.
SceneGenerator::SceneGenerator(int width, int height, int sensorWidth, int sensorHeight, bool skip)
    : m_width(std::max(width, 1)), m_height(std::max(height, 1)), m_skip(skip)
{
    buildScene(std::max(sensorWidth, m_width), std::max(sensorHeight, m_height));
}

// Eighteen blocks must fit the width and a block may take at most a sixth of the height, capped at
// 32; below 2 there are no blocks. Example: 640 x 480 gives min(35, 80, 32) = 32.
int SceneGenerator::blockSide(int width, int height)
{
    const int side = std::min({width / 18, height / 6, 32});
    return side >= 2 ? side : 0;
}

void SceneGenerator::buildScene(int sw, int sh)
{
    m_scene.resize(size_t(m_width) * m_height * 3);
    const double fx = double(sw) / m_width, fy = double(sh) / m_height;
    // Binning averages the integer part of the sensor-to-frame ratio, 1..4 per axis; skipping
    // takes one sensor pixel. Example: sensor width 1920 for width 640 gives fx = 3, a 3 x 3
    // average.
    const int nx = m_skip ? 1 : std::clamp(int(fx), 1, 4), ny = m_skip ? 1 : std::clamp(int(fy), 1, 4);
    uint8_t* p = m_scene.data();
    for (int y = 0; y < m_height; ++y) {
        const int sy0 = int(y * fy);
        for (int x = 0; x < m_width; ++x) {
            const int sx0 = int(x * fx);
            int r = 0, g = 0, b = 0;
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) {
                    // Clamping repeats the last sensor row and column instead of reading past the
                    // sensor.
                    const Rgb c = sceneAt(std::min(sx0 + i, sw - 1), std::min(sy0 + j, sh - 1), sw, sh);
                    r += c.r;
                    g += c.g;
                    b += c.b;
                }
            const int n = nx * ny;
            *p++ = uint8_t(r / n);
            *p++ = uint8_t(g / n);
            *p++ = uint8_t(b / n);
        }
    }
}

void SceneGenerator::sceneMean(int left, int top, int right, int bottom, double rgb[3]) const
{
    left = std::clamp(left, 0, m_width);
    right = std::clamp(right, 0, m_width);
    top = std::clamp(top, 0, m_height);
    bottom = std::clamp(bottom, 0, m_height);
    if (right <= left || bottom <= top) {
        left = top = 0;
        right = m_width;
        bottom = m_height;
    }
    // About 64 samples along the longer side. Example: a whole 640 x 480 frame gives step 10, 64 x
    // 48 samples.
    const int step = std::max(1, std::max(right - left, bottom - top) / 64);
    // Like a camera's white balance, trust the near-grey parts of the picture.
    double all[3] = {0, 0, 0}, grey[3] = {0, 0, 0};
    int nAll = 0, nGrey = 0;
    for (int y = top; y < bottom; y += step)
        for (int x = left; x < right; x += step) {
            const uint8_t* p = &m_scene[(size_t(y) * m_width + x) * 3];
            const bool neutral = std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) <= 12;
            for (int c = 0; c < 3; ++c) {
                all[c] += p[c];
                grey[c] += neutral ? p[c] : 0;
            }
            ++nAll;
            nGrey += neutral;
        }
    for (int c = 0; c < 3; ++c)
        rgb[c] = nGrey >= 16 ? grey[c] / nGrey : all[c] / std::max(nAll, 1);
}

void SceneGenerator::setHotPixels(std::vector<std::pair<int, int>> positions)
{
    // Hot pixels are baked into the lens-cap base, so emptying m_base makes the next render
    // rebuild it.
    std::lock_guard<std::mutex> lock(m_baseMutex);
    m_hotPixels = std::move(positions);
    m_base.clear();
}

void SceneGenerator::render(const ImageParams& params, uint32_t sequence, bool still, uint8_t* out) const
{
    // The lock covers m_base, m_baseParams and m_discPixel, which renderBase rewrites.
    std::lock_guard<std::mutex> lock(m_baseMutex);
    if (m_base.empty() || params != m_baseParams)
        renderBase(params);
    std::memcpy(out, m_base.data(), m_base.size());
    if (!params.lensCap)
        drawDisc(params, sequence, out);
    // Marks are drawn even under the lens cap, but then without the bottom blocks.
    drawMarks(sequence, still, !params.lensCap, params.rgbOrder, out);
}

void SceneGenerator::renderBase(const ImageParams& params) const
{
    // The buffer includes the padding strideFor adds to each row.
    m_base.resize(frameBytes(m_width, m_height));
    m_baseParams = params;
    uint8_t* out = m_base.data();
    if (params.lensCap) {
        renderLensCap(params, out);
        return;
    }
    const Tables tables(params);
    if (size_t(m_width) * m_height > SplitPixels) {
        const int half = m_height / 2;
        // The lambda captures tables and out by reference, so join must come before they go out of
        // scope; each thread writes only its own rows.
        std::thread lower([&] { renderRows(tables, params, out, half, m_height); });
        renderRows(tables, params, out, 0, half);
        lower.join();
    } else {
        renderRows(tables, params, out, 0, m_height);
    }
    int c[3];
    tables.apply(DiscColour.r, DiscColour.g, DiscColour.b, c);
    // m_discPixel is kept in memory order: blue first when rgbOrder is false, as renderRows
    // writes.
    m_discPixel[0] = uint8_t(params.rgbOrder ? c[0] : c[2]);
    m_discPixel[1] = uint8_t(c[1]);
    m_discPixel[2] = uint8_t(params.rgbOrder ? c[2] : c[0]);
}

void SceneGenerator::renderRows(const Tables& t, const ImageParams& p, uint8_t* out, int y0, int y1) const
{
    const int stride = strideFor(m_width);
    const int rowBytes = m_width * 3;
    // rgbOrder false stores blue, green, red.
    const int ri = p.rgbOrder ? 0 : 2, bi = 2 - ri;
    const int step = p.hflip ? -3 : 3;
    for (int y = y0; y < y1; ++y) {
        const int sy = p.vflip ? m_height - 1 - y : y;
        // With hflip the source row is read backward from its last pixel.
        const uint8_t* src = m_scene.data() + size_t(sy) * rowBytes + (p.hflip ? rowBytes - 3 : 0);
        uint8_t* dst = out + size_t(y) * stride;
        if (t.identity) {
            for (int x = 0; x < m_width; ++x, src += step, dst += 3) {
                dst[ri] = t.tone[0][t.lin[0][src[0]]];
                dst[1] = t.tone[1][t.lin[1][src[1]]];
                dst[bi] = t.tone[2][t.lin[2][src[2]]];
            }
        } else {
            for (int x = 0; x < m_width; ++x, src += step, dst += 3) {
                const int r = t.lin[0][src[0]], g = t.lin[1][src[1]], b = t.lin[2][src[2]];
                const int r2 = std::clamp((t.m[0][0] * r + t.m[0][1] * g + t.m[0][2] * b) >> 10, 0, LinMax);
                const int g2 = std::clamp((t.m[1][0] * r + t.m[1][1] * g + t.m[1][2] * b) >> 10, 0, LinMax);
                const int b2 = std::clamp((t.m[2][0] * r + t.m[2][1] * g + t.m[2][2] * b) >> 10, 0, LinMax);
                dst[ri] = t.tone[0][r2];
                dst[1] = t.tone[1][g2];
                dst[bi] = t.tone[2][b2];
            }
        }
        std::memset(out + size_t(y) * stride + rowBytes, 0, size_t(stride - rowBytes));
    }
}

void SceneGenerator::renderLensCap(const ImageParams& p, uint8_t* out) const
{
    const int stride = strideFor(m_width);
    for (int y = 0; y < m_height; ++y) {
        uint8_t* dst = out + size_t(y) * stride;
        for (int x = 0; x < m_width; ++x) {
            // Near-black values 2..5 fixed by position, so every lens-cap frame is identical.
            const uint8_t v = uint8_t(2 + ((x * 7 + y * 13) & 3));
            dst[3 * x] = dst[3 * x + 1] = dst[3 * x + 2] = v;
        }
        std::memset(dst + m_width * 3, 0, size_t(stride - m_width * 3));
    }
    // Hot pixels are given in unflipped coordinates and mirrored like the scene; those outside the
    // frame are skipped.
    for (const auto& [hx, hy] : m_hotPixels) {
        if (hx < 0 || hy < 0 || hx >= m_width || hy >= m_height)
            continue;
        const int x = p.hflip ? m_width - 1 - hx : hx, y = p.vflip ? m_height - 1 - hy : hy;
        std::memset(out + size_t(y) * stride + 3 * x, 255, 3);
    }
}

void SceneGenerator::drawDisc(const ImageParams& p, uint32_t sequence, uint8_t* out) const
{
    // A sixteenth of the shorter side; discs under 2 pixels are not drawn.
    const int radius = std::min(m_width, m_height) / 16;
    if (radius < 2)
        return;
    // A sine of the sequence number, one full swing in about 90 frames, so consecutive frames
    // differ.
    const double swing = 0.5 + 0.5 * std::sin(sequence * 0.07);
    int cx = int(m_width * (0.12 + 0.76 * swing)), cy = int(m_height * 0.66);
    if (p.hflip)
        cx = m_width - 1 - cx;
    if (p.vflip)
        cy = m_height - 1 - cy;
    const int stride = strideFor(m_width);
    for (int y = std::max(cy - radius, 0); y <= std::min(cy + radius, m_height - 1); ++y) {
        const int dy = y - cy;
        // Half-width of the circle on this row, from radius² - dy².
        const int half = int(std::sqrt(double(radius * radius - dy * dy)));
        for (int x = std::max(cx - half, 0); x <= std::min(cx + half, m_width - 1); ++x)
            std::memcpy(out + size_t(y) * stride + 3 * x, m_discPixel, 3);
    }
}

void SceneGenerator::drawMarks(uint32_t sequence, bool still, bool blocks, bool rgbOrder, uint8_t* out) const
{
    const uint8_t* marker = still ? StillMarker : FrameMarker;
    // Written in memory order, swapped like the scene when rgbOrder is false.
    out[0] = rgbOrder ? marker[0] : marker[2];
    out[1] = marker[1];
    out[2] = rgbOrder ? marker[2] : marker[0];
    // Sequence bytes, least significant first, in pixels 1..4; those past a narrow frame's width
    // are skipped.
    for (int i = 0; i < 4 && i + 1 < m_width; ++i)
        std::memset(out + 3 * (i + 1), int((sequence >> (8 * i)) & 0xFF), 3);
    const int side = blockSide(m_width, m_height);
    if (!blocks || side == 0)
        return;
    const int stride = strideFor(m_width);
    for (int k = 0; k < 18; ++k) {
        // Block 0 black, blocks 1..16 bits 0..15, block 17 white; blockSide keeps 18 * side within
        // the width.
        const bool white = k == 17 || (k >= 1 && k <= 16 && ((sequence >> (k - 1)) & 1));
        for (int y = m_height - side; y < m_height; ++y)
            std::memset(out + size_t(y) * stride + 3 * k * side, white ? 255 : 0, size_t(3 * side));
    }
}
