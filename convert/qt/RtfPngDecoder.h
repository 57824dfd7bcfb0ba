#pragma once
// PNG pictures of RTF files, decoded with Qt's image reader (no display
// needed). The converter hands this to the reader through its import target.

#include "platform/Picture.h"

#include <cstdint>
#include <span>

namespace kq {

// The pixels of a PNG file; empty when it does not decode or its size is
// beyond the platform's picture limits (checked before decoding).
RgbaImage DecodeRtfPng(std::span<const std::uint8_t> bytes);

} // namespace kq
