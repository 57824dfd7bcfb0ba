#pragma once
// Windows bitmap files (.bmp): 1, 4, 8, 16, 24 and 32 bits per pixel,
// uncompressed, RLE and bit-field forms. Bitmaps are opaque.

#include "platform/Picture.h"

namespace kq {

// Throws PictureError (or RecordRangeError) on damaged, truncated or oversized data.
RgbaImage decodeBmp(std::span<const std::uint8_t> bytes);

// A 24-bit uncompressed bitmap file of the image (alpha ignored).
Bytes encodeBmp(const RgbaImage& image);

} // namespace kq
