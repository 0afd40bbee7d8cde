#include "rydfc.h"

#include <QtGlobal>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>

namespace {

constexpr uint64_t kBrightestSearchedMean = 64;
constexpr uint64_t kDeadMargin = 16;

struct LumaTables {
    uint8_t red[256];
    uint8_t green[256];
    uint8_t blue[256];
};

LumaTables MakeLumaTables()
{
    LumaTables tables{};
    for (int v = 0; v < 256; ++v) {
        tables.red[v] = static_cast<uint8_t>(v * 0.299);
        tables.green[v] = static_cast<uint8_t>(v * 0.587);
        tables.blue[v] = static_cast<uint8_t>(v * 0.114);
    }
    return tables;
}

// Bytes 0, 1, 2 of a pixel are blue, green, red.
unsigned Luma(const LumaTables& tables, const unsigned char* pixel)
{
    return tables.red[pixel[2]] + tables.green[pixel[1]] + tables.blue[pixel[0]];
}

// Packed bytes of a frame; false when the size is not positive or too large
// for the sums, or for the int width and height of the end notification.
bool PackedBytes(long width, long height, size_t& bytes)
{
    if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX)
        return false;
    size_t sumBytes = 0;
    return !__builtin_mul_overflow(static_cast<size_t>(width), static_cast<size_t>(height), &bytes)
        && !__builtin_mul_overflow(bytes, size_t{3}, &bytes)
        && !__builtin_mul_overflow(bytes, sizeof(uint16_t), &sumBytes);
}

// Fixed blocks vectorise even under -O2's cheap cost model, which refuses
// loops that need a scalar remainder; four vectors a block keep the loop
// overhead below the memory traffic.
template <typename Step>
void ForEachByte(long bytes, Step step)
{
    constexpr long kBlock = 64;
    long i = 0;
    for (; i + kBlock <= bytes; i += kBlock) {
        for (long j = 0; j < kBlock; ++j)
            step(i + j);
    }
    for (; i < bytes; ++i)
        step(i);
}

void AddRow(uint16_t* __restrict sums, const unsigned char* __restrict row, long bytes)
{
    ForEachByte(bytes, [=](long i) { sums[i] = static_cast<uint16_t>(sums[i] + row[i]); });
}

void SubtractRow(unsigned char* __restrict row, const unsigned char* __restrict dark, long bytes)
{
    ForEachByte(bytes, [=](long i) {
        // value - min(value, dark) clamps at 0 and maps to two vector operations.
        const unsigned char value = row[i];
        const unsigned char offset = dark[i];
        const unsigned char removed = value < offset ? value : offset;
        row[i] = static_cast<unsigned char>(value - removed);
    });
}

}  // namespace

RyDfc::RyDfc() = default;

RyDfc::~RyDfc()
{
    std::free(darkFrame);
}

bool RyDfc::initDfc(long frameWidth, long frameHeight, int frames, DfcCallback notify,
                    void* notifyContext)
{
    callback = notify;
    context = notifyContext;
    if (isCapturing()) {
        FinishDfcSum();
        return true;
    }

    size_t bytes = 0;
    if (!PackedBytes(frameWidth, frameHeight, bytes))
        return true;
    // The dark frame's storage is reused by the next capture.
    if (darkFrame && !HasSize(frameWidth, frameHeight))
        return true;

    sums.reset(new (std::nothrow) uint16_t[bytes]());
    if (!sums) {
        qWarning("RyDfc: no memory for the sums of %ld x %ld dark frames", frameWidth,
                 frameHeight);
        return true;
    }
    width = frameWidth;
    height = frameHeight;
    target = std::min(frames, kMaxFrames);
    count = 0;
    return false;
}

bool RyDfc::dfcRender(const unsigned char* frame, long frameWidth, long frameHeight)
{
    if (!isCapturing() || !frame || !HasSize(frameWidth, frameHeight))
        return true;

    const long rowBytes = 3 * width;
    const long stride = RowStride();
    uint16_t* sum = sums.get();
    for (long y = 0; y < height; ++y, sum += rowBytes)
        AddRow(sum, frame + y * stride, rowBytes);

    ++count;
    if (count < target) {
        if (callback)
            callback(context, count, target, nullptr);
    } else {
        FinishDfcSum();
    }
    return false;
}

void RyDfc::dfc(unsigned char* frame, long frameWidth, long frameHeight)
{
    if (enabled && darkFrame && frame && HasSize(frameWidth, frameHeight))
        Dfc(frame);
}

bool RyDfc::isDfcReady() const
{
    return darkFrame != nullptr;
}

void RyDfc::enableDfc(bool enable)
{
    enabled = enable;
}

void RyDfc::setDfcData(unsigned char* dark, long frameWidth, long frameHeight)
{
    if (!dark || dark == darkFrame)
        return;
    if (width <= 0 || !HasSize(frameWidth, frameHeight)) {
        qWarning("RyDfc: dropped a %ld x %ld dark frame for a %ld x %ld engine", frameWidth,
                 frameHeight, width, height);
        std::free(dark);
        return;
    }
    std::free(darkFrame);
    darkFrame = dark;
    CalcDeadPixel();
}

const std::vector<long>& RyDfc::deadPixels() const
{
    return deadList;
}

bool RyDfc::isCapturing() const
{
    return sums != nullptr;
}

bool RyDfc::HasSize(long frameWidth, long frameHeight) const
{
    return frameWidth == width && frameHeight == height;
}

long RyDfc::RowStride() const
{
    return (3 * width + 3) / 4 * 4;
}

size_t RyDfc::PlaneBytes() const
{
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
}

void RyDfc::FinishDfcSum()
{
    if (count > 0 && sums) {
        const size_t bytes = PlaneBytes();
        if (!darkFrame)
            darkFrame = static_cast<unsigned char*>(std::malloc(bytes));
        if (darkFrame) {
            for (size_t i = 0; i < bytes; ++i)
                darkFrame[i] = static_cast<unsigned char>(sums[i] / count);
            // Pixels of an older dark field are not this one's.
            deadList.clear();
            CalcDeadPixel();
        }
    }
    // Also a capture stopped before its first frame ends here: a later frame
    // alone would make a dark field nobody asked for.
    sums.reset();
    target = 0;
    count = 0;
    // Last: the receiver may replace the dark frame through setDfcData.
    if (darkFrame && callback)
        callback(context, static_cast<int>(width), static_cast<int>(height), darkFrame);
}

void RyDfc::CalcDeadPixel()
{
    if (!darkFrame || width <= 0 || height <= 0)
        return;
    static const LumaTables tables = MakeLumaTables();
    const long rowBytes = 3 * width;

    // 64 bits: 254 per pixel overflows 32 bits beyond about 17 million pixels.
    uint64_t sum = 0;
    for (long y = 1; y < height - 1; ++y) {
        const unsigned char* row = darkFrame + y * rowBytes;
        for (long x = 1; x < width - 1; ++x)
            sum += Luma(tables, row + 3 * x);
    }
    // Divided by all pixels, not only the searched ones.
    const uint64_t mean = sum / (static_cast<uint64_t>(width) * static_cast<uint64_t>(height));
    if (mean > kBrightestSearchedMean)
        return;

    const uint64_t threshold = mean + kDeadMargin;
    for (long y = 1; y < height - 1; ++y) {
        const unsigned char* row = darkFrame + y * rowBytes;
        for (long x = 1; x < width - 1; ++x) {
            if (Luma(tables, row + 3 * x) > threshold) {
                deadList.push_back(x);
                deadList.push_back(y);
            }
        }
    }
}

void RyDfc::Dfc(unsigned char* frame)
{
    const long rowBytes = 3 * width;
    const long stride = RowStride();
    for (long y = 0; y < height; ++y)
        SubtractRow(frame + y * stride, darkFrame + y * rowBytes, rowBytes);

    // In list order, each repair sees the ones before it.
    for (size_t k = 0; k + 1 < deadList.size(); k += 2) {
        unsigned char* pixel = frame + deadList[k + 1] * stride + 3 * deadList[k];
        for (int c = 0; c < 3; ++c) {
            const unsigned around = pixel[c + stride] + pixel[c - stride] + pixel[c - 3]
                + pixel[c + 3];
            pixel[c] = static_cast<unsigned char>(around >> 2);
        }
    }
}
