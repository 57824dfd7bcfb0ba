#pragma once
// JPEG reading and writing on libjpeg.

#include "platform/Picture.h"

namespace kq {

// Throws PictureError on damaged, truncated or oversized data.
RgbaImage decodeJpeg(std::span<const std::uint8_t> bytes);

// Baseline JPEG of the image (alpha ignored); quality 1 to 100.
Bytes encodeJpeg(const RgbaImage& image, int quality = 90);

} // namespace kq
