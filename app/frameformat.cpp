/*
 * Computes the padded size of live frames and exchanges the first and third byte of every 24-bit
 * pixel in place. SwapRedBlue walks the frame row by row at the RowBytes stride. On x86 processors
 * that report SSSE3 it hands each row to the shuffle routine, and elsewhere to a plain byte loop;
 * the padding bytes are never touched.
 */
#include "frameformat.h"

#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define LX_HAVE_SSSE3_PATH 1
#endif

namespace FrameFormat {

namespace {

void SwapPixels(unsigned char* p, int count)
{
    for (int x = 0; x < count; ++x, p += 3)
        std::swap(p[0], p[2]);
}

#ifdef LX_HAVE_SSSE3_PATH
// Sixteen pixels in three 16-byte registers: one byte shuffle per register
// swaps the pixels it holds whole; the two pixels that straddle registers
// are mended byte by byte.
__attribute__((target("ssse3"))) void SwapRowSsse3(unsigned char* p, int width)
{
    const __m128i first = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    const __m128i second = _mm_setr_epi8(0, 1, 4, 3, 2, 7, 6, 5, 10, 9, 8, 13, 12, 11, 14, 15);
    const __m128i third = _mm_setr_epi8(0, 3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, 15, 14, 13);
    int x = 0;
    // Each pass takes sixteen pixels, which is 48 bytes; the remaining width % 16 pixels go
    // through SwapPixels.
    for (; x + 16 <= width; x += 16, p += 48) {
        // Pixel 5 (bytes 15 to 17) and pixel 10 (bytes 30 to 32) cross register boundaries, so
        // their outer bytes are read before the shuffles and written back exchanged.
        const unsigned char a = p[15], b = p[17], c = p[30], d = p[32];
        auto* v = reinterpret_cast<__m128i*>(p);
        _mm_storeu_si128(v, _mm_shuffle_epi8(_mm_loadu_si128(v), first));
        _mm_storeu_si128(v + 1, _mm_shuffle_epi8(_mm_loadu_si128(v + 1), second));
        _mm_storeu_si128(v + 2, _mm_shuffle_epi8(_mm_loadu_si128(v + 2), third));
        p[15] = b;
        p[17] = a;
        p[30] = d;
        p[32] = c;
    }
    SwapPixels(p, width - x);
}

bool HasSsse3()
{
    // The processor is queried once, on the first call, and the answer is reused for every row.
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}
#endif

}  // namespace

qint64 RowBytes(qint64 width)
{
    // Rounds 24 bits per pixel up to whole 32-bit words, so width 3 gives (72 + 31) / 32 * 4 = 12
    // bytes: 9 of pixels and 3 of padding.
    return (24 * width + 31) / 32 * 4;
}

qint64 FrameBytes(qint64 width, qint64 height)
{
    // Bounding each side first keeps the product below 2^48, far from overflowing qint64.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return -1;
    const qint64 bytes = RowBytes(width) * height;
    return bytes <= kMaxFrameBytes ? bytes : -1;
}

void SwapRedBlue(unsigned char* frame, int width, int height)
{
    if (!frame || width <= 0 || height <= 0)
        return;
    const qint64 stride = RowBytes(width);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = frame + y * stride;
#ifdef LX_HAVE_SSSE3_PATH
        if (HasSsse3()) {
            SwapRowSsse3(row, width);
            continue;
        }
#endif
        SwapPixels(row, width);
    }
}

}  // namespace FrameFormat
