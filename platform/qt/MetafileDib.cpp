/*
 * Turns device-independent bitmaps, given as a header block plus pixel rows, into QImages. Each
 * entry point first runs the same header parser, which checks the format and works out where masks
 * and colour table end, so the later code can index without further checks on the header. A packed
 * bitmap is first split into its two parts, and these then go to the decoder, which checks the row
 * data's length, picks the sample points and converts each pixel. Nothing is kept between calls,
 * and failure comes back as false, an invalid size or a null image.
 */
#include "platform/qt/MetafileDib.h"

#include "platform/Picture.h"
#include "platform/RecordView.h"

#include <algorithm>
#include <array>
#include <bit>

namespace kq {

namespace {

constexpr std::uint32_t kCoreHeader = 12;
constexpr std::uint32_t kInfoHeader = 40;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;

struct DibHeader {
    std::uint32_t headerSize = 0;
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = kRgb;
    std::array<std::uint32_t, 4> masks {};   // red, green, blue, alpha
    std::size_t colourCount = 0;
    std::size_t entrySize = 4;
    std::size_t infoSize = 0;                 // header, masks and colours
};

// Fills h and returns true only if the format is one the decoder handles and info holds the whole
// header, masks and colour table. On false, h may be partly filled.
bool readHeader(std::span<const std::uint8_t> info, DibHeader& h)
{
    try {
        const ConstRecordView v(info);
        h.headerSize = v.u32(0);
        if (h.headerSize == kCoreHeader) {
            h.width = v.u16(4);
            h.height = v.u16(6);
            h.bitCount = v.u16(10);
            h.entrySize = 3;
        } else if (h.headerSize >= kInfoHeader && h.headerSize <= 256) {
            h.width = v.i32(4);
            const std::int32_t height = v.i32(8);
            // This value has no positive counterpart in 32 bits, so std::abs below would overflow.
            if (height == INT32_MIN)
                return false;
            h.topDown = height < 0;
            h.height = std::abs(height);
            h.bitCount = v.u16(14);
            h.compression = v.u32(16);
            const std::uint32_t used = v.u32(32);
            // Up to 8 bits, a count of zero or one too large means a full table: at 8 bits, 16
            // stays 16, while 0 or 300 gives 256. Deeper bitmaps may still carry colours, which
            // count only towards infoSize.
            if (h.bitCount <= 8)
                h.colourCount = used && used < (1u << h.bitCount) ? used : (1u << h.bitCount);
            else
                h.colourCount = std::min<std::uint32_t>(used, 256);
            if (h.compression == kBitFields) {
                // Masks follow a plain info header, or stand in a longer one.
                const std::size_t at = h.headerSize == kInfoHeader ? kInfoHeader : 40;
                h.masks = {v.u32(at), v.u32(at + 4), v.u32(at + 8), 0};
                if (h.headerSize >= 56)
                    h.masks[3] = v.u32(52);
            }
        } else {
            return false;
        }
        if (h.width <= 0 || h.height <= 0 || h.width > kMaxPictureSide || h.height > kMaxPictureSide)
            return false;
        if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 16 && h.bitCount != 24
            && h.bitCount != 32)
            return false;
        if (h.compression != kRgb && !(h.compression == kBitFields && (h.bitCount == 16 || h.bitCount == 32)))
            return false;
        // Longer headers already include the masks in their own size; only the 40-byte one has 12
        // more bytes after it, giving 52 before any colours.
        const std::size_t masks = h.headerSize == kInfoHeader && h.compression == kBitFields ? 12 : 0;
        h.infoSize = h.headerSize + masks + h.colourCount * h.entrySize;
        return h.infoSize <= info.size();
    } catch (const RecordRangeError&) {
        return false;
    }
}

// One colour component of a pixel, scaled to 0..255. An empty mask reads as 255, so a pixel
// without alpha bits comes out opaque.
struct Channel {
    int shift = 0;
    int bits = 0;
    std::uint32_t mask = 0;
    int of(std::uint32_t value) const
    {
        if (!bits)
            return 255;
        const std::uint32_t v = (value & mask) >> shift;
        // Wide components keep their top 8 bits; narrow ones are stretched so that full stays
        // full: with 5 bits, 31 gives 255 and 16 gives 131.
        return bits >= 8 ? int(v >> (bits - 8)) : int(v * 255 / ((1u << bits) - 1));
    }
};

Channel channelOf(std::uint32_t mask)
{
    Channel c;
    c.mask = mask;
    if (mask) {
        c.shift = std::countr_zero(mask);
        c.bits = std::min(std::popcount(mask >> c.shift), 16);
    }
    return c;
}

} // namespace

// Both results are views into dib, so its buffer must outlive them. They are left untouched on
// failure, and the length of bits is not checked here.
bool SplitPackedDib(std::span<const std::uint8_t> dib, std::span<const std::uint8_t>& info,
                    std::span<const std::uint8_t>& bits)
{
    DibHeader h;
    if (!readHeader(dib, h))
        return false;
    info = dib.first(h.infoSize);
    bits = dib.subspan(h.infoSize);
    return true;
}

QSize DibSize(std::span<const std::uint8_t> info)
{
    DibHeader h;
    return readHeader(info, h) ? QSize(h.width, h.height) : QSize();
}

// Decodes the source part, or the whole bitmap if source is empty, shrinking it to fit within most
// but never enlarging it. Width and height are limited separately, so proportions may change.
QImage DecodeDib(std::span<const std::uint8_t> info, std::span<const std::uint8_t> bits, QRect source, QSize most,
                 bool alpha)
{
    DibHeader h;
    if (!readHeader(info, h))
        return {};
    // Rows are padded to 4 bytes: 10 pixels of 24 bits take 30 bytes and are stored in 32.
    const std::size_t stride = (std::size_t(h.width) * std::size_t(h.bitCount) + 31) / 32 * 4;
    if (stride * std::size_t(h.height) > bits.size())
        return {};
    // Clipping to the bitmap keeps every sx and sy below inside the rows whose length was just
    // checked.
    source = source.isEmpty() ? QRect(0, 0, h.width, h.height) : source.intersected(QRect(0, 0, h.width, h.height));
    if (source.isEmpty() || most.isEmpty())
        return {};
    const int outW = std::min(source.width(), most.width());
    const int outH = std::min(source.height(), most.height());

    std::array<QRgb, 256> palette {};
    for (std::size_t i = 0; i < h.colourCount && i < palette.size(); ++i) {
        const std::uint8_t* e = info.data() + h.headerSize + i * h.entrySize;
        palette[i] = qRgb(e[2], e[1], e[0]);
    }
    std::array<Channel, 4> ch;
    if (h.compression == kBitFields) {
        for (int i = 0; i < 4; ++i)
            ch[std::size_t(i)] = channelOf(h.masks[std::size_t(i)]);
    } else if (h.bitCount == 16) {
        ch = {channelOf(0x7C00), channelOf(0x03E0), channelOf(0x001F), Channel {}};
    } else {
        ch = {channelOf(0xFF0000), channelOf(0xFF00), channelOf(0xFF), channelOf(alpha ? 0xFF000000u : 0)};
    }
    const bool withAlpha = alpha && h.bitCount == 32;

    QImage out(outW, outH, withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (out.isNull())
        return {};
    for (int oy = 0; oy < outH; ++oy) {
        // Samples the middle of each output pixel's span: 10 rows shrunk to 4 take rows 1, 3, 6
        // and 8. The result stays below the source height, and the 64-bit factor avoids overflow.
        const int sy = source.top() + int((2LL * oy + 1) * source.height() / (2LL * outH));
        // Rows are stored bottom first unless the height was negative.
        const int fileRow = h.topDown ? sy : h.height - 1 - sy;
        const std::uint8_t* row = bits.data() + std::size_t(fileRow) * stride;
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(oy));
        for (int ox = 0; ox < outW; ++ox) {
            const int sx = source.left() + int((2LL * ox + 1) * source.width() / (2LL * outW));
            QRgb c = 0;
            switch (h.bitCount) {
            // The leftmost pixel sits in the highest bit: sx 10 is bit 5 of byte 1.
            case 1: c = palette[(row[sx >> 3] >> (7 - (sx & 7))) & 1]; break;
            case 4: c = palette[(row[sx >> 1] >> (sx & 1 ? 0 : 4)) & 15]; break;
            case 8: c = palette[row[sx]]; break;
            case 16: {
                const std::uint32_t v = row[sx * 2] | row[sx * 2 + 1] << 8;
                c = qRgb(ch[0].of(v), ch[1].of(v), ch[2].of(v));
                break;
            }
            case 24: {
                const std::uint8_t* p = row + std::size_t(sx) * 3;
                c = qRgb(p[2], p[1], p[0]);
                break;
            }
            case 32: {
                const std::uint8_t* p = row + std::size_t(sx) * 4;
                const std::uint32_t v = p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t(p[3]) << 24;
                c = qRgba(ch[0].of(v), ch[1].of(v), ch[2].of(v), withAlpha ? ch[3].of(v) : 255);
                break;
            }
            }
            line[ox] = c;
        }
    }
    return out;
}

} // namespace kq
