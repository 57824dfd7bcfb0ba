#pragma once
// JPEG reading and writing on libjpeg.

#include "platform/Picture.h"

namespace kq {

// Throws PictureError on damaged, truncated or oversized data.
RgbaImage decodeJpeg(std::span<const std::uint8_t> bytes);
// The same decoded straight to a half, quarter or eighth of its size (the
// largest of these not above reduce), checked as the full picture.
RgbaImage decodeJpegReduced(std::span<const std::uint8_t> bytes, int reduce);

// Baseline JPEG of the image (alpha ignored); quality 1 to 100.
Bytes encodeJpeg(const RgbaImage& image, int quality = 90);

} // namespace kq
