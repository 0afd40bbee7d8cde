// The information header of a 24-bit device-independent bitmap, as the BMP
// format lays it out (40 bytes, little-endian fields, no padding). The main
// window keeps the live frame's size and bit count in it.
#pragma once

#include <cstddef>
#include <cstdint>

struct BitmapInfoHeader {
    uint32_t headerSize;
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t imageSize;
    int32_t xPixelsPerMeter;
    int32_t yPixelsPerMeter;
    uint32_t colorsUsed;
    uint32_t colorsImportant;
};

static_assert(sizeof(BitmapInfoHeader) == 40, "BMP information header is 40 bytes");
static_assert(offsetof(BitmapInfoHeader, planes) == 12, "planes follow width and height");
static_assert(offsetof(BitmapInfoHeader, imageSize) == 20, "image size at byte 20");
static_assert(offsetof(BitmapInfoHeader, colorsImportant) == 36, "last field at byte 36");
