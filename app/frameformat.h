// The layout of a live frame: 24-bit pixels, each row padded to a multiple
// of four bytes.
#pragma once

#include <QtGlobal>

namespace FrameFormat {

// Larger frames are refused rather than allocated.
constexpr qint64 kMaxFrameBytes = qint64(1) << 30;
// Frames travel to the view with 16-bit sizes.
constexpr qint64 kMaxSide = 65535;

qint64 RowBytes(qint64 width);
// The bytes of a whole frame, or -1 for a size no frame may have: not
// positive, a side beyond kMaxSide, or more than kMaxFrameBytes.
qint64 FrameBytes(qint64 width, qint64 height);
// Exchanges the first and third byte of every pixel, row by row; the bytes
// that pad a row are left alone.
void SwapRedBlue(unsigned char* frame, int width, int height);

}  // namespace FrameFormat
