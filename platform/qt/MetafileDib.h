#pragma once
// Device-independent bitmaps as metafiles carry them: a bitmap header, its
// colours, then the pixel rows. They are decoded straight to the size they
// will be drawn at, so a small file claiming a huge bitmap costs nothing.

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <span>

namespace kq {

// The header and colours, and the rows, of a DIB packed in one block.
// False when its header cannot be read.
bool SplitPackedDib(std::span<const std::uint8_t> dib, std::span<const std::uint8_t>& info,
                    std::span<const std::uint8_t>& bits);

// The bitmap's width and height; empty when its header cannot be read.
QSize DibSize(std::span<const std::uint8_t> info);

// The part `source` (top-down pixel coordinates, clipped to the bitmap) of
// the bitmap, sampled down to at most `most` pixels each way. Null when
// the header is damaged, the format is not one we read, or the rows are
// not all there. `alpha` keeps a 32-bit bitmap's alpha channel.
QImage DecodeDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits, QRect source, QSize most,
                 bool alpha = false);

} // namespace kq
