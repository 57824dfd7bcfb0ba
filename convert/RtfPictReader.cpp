// Reading the pictures of RTF \pict groups.
#include "convert/RtfPictReader.h"

#include "convert/RtfNumbers.h"
#include "model/PictureImport.h"
#include "platform/BmpCodec.h"
#include "platform/JpegCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace kq {

namespace {

// Bytes D7 CD C6 9A in file order, since u32At and put32 work low byte first. RtfPicture.cpp tests
// for the same number when it strips the header again, so the two constants must agree.
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::uint16_t kMetaStretchDib = 0x0F43;
constexpr std::uint16_t kMetaDibStretchBlt = 0x0B41;
// Offsets count from the record's start, so they compare directly with the record size in bytes.
constexpr std::size_t kStretchDibBitsAt = 28;     // record header 6 + parameters 22
constexpr std::size_t kDibStretchBltBitsAt = 26;  // record header 6 + parameters 20
constexpr std::size_t kMetaHeaderSize = 18;
constexpr std::size_t kPlaceableSize = 22;
// Scales beyond this (percent) are no writer's; the size check catches the rest.
constexpr std::int32_t kMaxScale = 10000;

// Answers 0 when the value would reach past the end. The parsers below rely on this to probe short
// input without length checks of their own.
std::uint16_t u16At(std::span<const std::uint8_t> b, std::size_t at)
{
    return at + 2 <= b.size() ? std::uint16_t(b[at] | b[at + 1] << 8) : 0;
}

std::uint32_t u32At(std::span<const std::uint8_t> b, std::size_t at)
{
    return at + 4 <= b.size() ? std::uint32_t(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24)
                              : 0;
}

void put16(Bytes& b, std::uint16_t v)
{
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}

// Goes through put16, low half first, so that all four bytes come out in little-endian order.
void put32(Bytes& b, std::uint32_t v)
{
    put16(b, std::uint16_t(v));
    put16(b, std::uint16_t(v >> 16));
}

// A length in twips as pixels, for picture sizes.
int px(std::int32_t twips) { return TwipsToPixels(twips); }

// A metafile drawn as a bitmap gets no more pixels than its bytes can fill
// with detail: a few bytes that declare a huge size must not cost a huge
// bitmap, and no bitmap gets more than a picture needs on any page. The
// picture is still shown at the size the file asks for.
constexpr std::int64_t kMinDrawnPixels = 512 * 512;
constexpr std::int64_t kMaxDrawnPixels = std::int64_t(1) << 23;
// With this factor the lower limit holds up to 1,024 bytes of metafile and the upper one from
// 32,768 bytes on.
constexpr std::int64_t kDrawnPixelsPerByte = 256;

std::pair<int, int> drawnSize(int width, int height, std::size_t bytes)
{
    const std::int64_t budget = std::min(
        kMaxDrawnPixels, std::max<std::int64_t>(kMinDrawnPixels, std::int64_t(bytes) * kDrawnPixelsPerByte));
    // Multiplied in 64 bits, because two large sides can exceed an int.
    const std::int64_t pixels = std::int64_t(width) * height;
    if (pixels <= budget)
        return {width, height};
    // The root spreads the reduction over both sides and keeps the proportions. 1,000 bytes asked
    // for at 1024 x 1024 have a budget of 262,144 pixels, so f is 0.5 and the result 512 x 512.
    const double f = std::sqrt(double(budget) / double(pixels));
    // A very thin picture could round down to a side of 0; it keeps one pixel.
    return {std::max(1, int(width * f)), std::max(1, int(height * f))};
}

// Leaves the shown size at 0; StoredRtfPicture fills it in after its switch. An empty image gives
// nothing, which the metafile cases take as the sign to try their next form.
std::optional<RtfStoredPicture> fromBitmap(const RgbaImage& image)
{
    if (image.empty())
        return std::nullopt;
    checkPictureSize(image.width, image.height);
    const ImportedPicture converted = convertBitmapForImport(image);
    RtfStoredPicture out;
    out.bytes = converted.bytes;
    out.isGif = converted.isGif;
    out.fileName = "p" + converted.extension;
    out.width = image.width;
    out.height = image.height;
    return out;
}

} // namespace

void HexToStream(RtfStream& s, Bytes& out)
{
    const std::string_view d = s.data;
    // Value of a first digit still waiting for its partner, or -1. It survives blanks and line
    // breaks, so "4", CR LF, "A" still gives 0x4A. A lone digit at the end is dropped.
    int high = -1;
    while (s.pos < d.size()) {
        const char c = d[s.pos];
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t') {
            ++s.pos;
            continue;
        }
        // Tested here because HexDigitValue answers 0 for other characters, which would pass for a
        // real digit. The position stays on the byte that ended the data.
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex)
            break;
        ++s.pos;
        if (high < 0) {
            high = HexDigitValue(c);
        } else {
            out.push_back(std::uint8_t(high * 16 + HexDigitValue(c)));
            high = -1;
        }
    }
}

RtfPictData ReadPictData(RtfStream& s)
{
    RtfPictData p;
    RtfWords words;
    // Words and nested groups may alternate, so both are taken in turn until a round moves
    // nothing. What stands there then is the hex data or the closing brace.
    for (;;) {
        SkipLineBreaks(s);
        // Noted after the line breaks are skipped, so that these alone do not count as progress
        // and the loop ends.
        const std::size_t before = s.pos;
        if (s.Peek() == '{')
            SkipGroup(s);
        else
            ReadControlWords(s, words);
        if (s.pos == before)
            break;
    }
    // When several picture type words occur, the last one wins; the sizes below come from
    // WordValue, which takes the first word of a name.
    for (const RtfWord& w : words) {
        if (w.name == "pngblip")
            p.blip = RtfBlip::Png;
        else if (w.name == "jpegblip")
            p.blip = RtfBlip::Jpeg;
        else if (w.name == "dibitmap")
            p.blip = RtfBlip::Dib;
        else if (w.name == "wmetafile")
            p.blip = RtfBlip::Metafile;
        else if (w.name == "emfblip")
            p.blip = RtfBlip::Emf;
        else if (w.name == "bin")
            p.data.assign(w.binary.begin(), w.binary.end());
    }
    p.picw = WordValue("picw", words).value;
    p.pich = WordValue("pich", words).value;
    p.goalWidth = WordValue("picwgoal", words).value;
    p.goalHeight = WordValue("pichgoal", words).value;
    p.picbmp = WordValue("picbmp", words).Bare();
    // A missing, zero or negative scale counts as 100 percent, and larger ones stop at kMaxScale.
    const auto scale = [&](std::string_view name) {
        const RtfValue v = WordValue(name, words);
        return v.Given() && v.value > 0 ? std::min(v.value, kMaxScale) : 100;
    };
    p.scaleX = scale("picscalex");
    p.scaleY = scale("picscaley");
    // Binary data from \bin takes precedence; hex is read just when there was none.
    if (p.data.empty())
        HexToStream(s, p.data);
    // Drops whatever follows the data, nested groups included, and leaves the brace for the caller
    // to consume.
    SkipToClosingBrace(s);
    return p;
}

std::uint16_t PlaceableChecksum(std::span<const std::uint8_t> header)
{
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < 10; ++i)
        sum ^= u16At(header, i * 2);
    return sum;
}

// The box starts at 0,0 and ends at the pixel size, with 96 units to the inch, so one unit is one
// pixel. A 96 pixel side is read back by RtfWindowsMetafile as 2540 HIMETRIC, one inch.
Bytes PlaceableHeader(int width, int height)
{
    Bytes b;
    b.reserve(kPlaceableSize);
    put32(b, kPlaceableKey);
    put16(b, 0);
    put16(b, 0);
    put16(b, 0);
    put16(b, std::uint16_t(ClampInt16(width)));
    put16(b, std::uint16_t(ClampInt16(height)));
    put16(b, 96);
    put32(b, 0);
    // Must come last: the checksum covers the 20 bytes written so far and fills the final two of
    // the 22.
    put16(b, PlaceableChecksum(b));
    return b;
}

std::optional<Bytes> SingleMetafileDib(std::span<const std::uint8_t> m)
{
    // The placeable header is optional; without it the metafile header starts at byte 0.
    std::size_t at = u32At(m, 0) == kPlaceableKey ? kPlaceableSize : 0;
    if (u16At(m, at + 2) != 9)  // header size in words
        return std::nullopt;
    at += kMetaHeaderSize;
    std::optional<Bytes> found;
    int drawings = 0;
    while (at + 6 <= m.size()) {
        // Record sizes are stored in 16-bit words. Doubling in 64 bits keeps a huge value from
        // wrapping to a small one that would pass the check below.
        const std::uint64_t size = std::uint64_t(u32At(m, at)) * 2;
        const std::uint16_t function = u16At(m, at + 4);
        // Function 0 is the end record. A size below the 6-byte record header could leave the loop
        // standing still, and one past the data would read beyond it.
        if (function == 0 || size < 6 || at + size > m.size())
            break;
        const std::size_t bitsAt = function == kMetaStretchDib      ? kStretchDibBitsAt
                                   : function == kMetaDibStretchBlt ? kDibStretchBltBitsAt
                                                                    : 0;
        // A record with nothing after its parameters holds no DIB and is not counted.
        if (bitsAt && bitsAt < size) {
            ++drawings;
            found = Bytes(m.begin() + std::ptrdiff_t(at + bitsAt), m.begin() + std::ptrdiff_t(at + size));
        }
        at += std::size_t(size);
    }
    // With two or more bitmaps, one alone would not show the whole picture, so none is answered.
    if (drawings != 1)
        return std::nullopt;
    return found;
}

// A packed DIB lacks the 14-byte file header, whose offset to the bits must be worked out from the
// colour table. For a 40-byte header with 8 bits per pixel and no colour count that is 14 + 40 +
// 256 * 4 = 1078.
Bytes DibToBitmapFile(std::span<const std::uint8_t> dib)
{
    const std::uint32_t headerSize = u32At(dib, 0);
    std::uint64_t colours = 0;
    std::uint64_t entry = 4;
    std::uint64_t masks = 0;
    // The old 12-byte header keeps its bit count at another place and has 3-byte colours: 4 bits
    // per pixel give 14 + 12 + 16 * 3 = 74.
    if (headerSize == 12) {
        entry = 3;
        const std::uint16_t bits = u16At(dib, 10);
        colours = bits <= 8 ? 1u << bits : 0;
    } else {
        const std::uint16_t bits = u16At(dib, 14);
        const std::uint32_t used = u32At(dib, 32);
        // A stated colour count wins over the bit depth; above 8 bits there is no table unless one
        // is stated.
        colours = used ? used : (bits <= 8 ? 1u << bits : 0);
        // With bit fields, three 4-byte colour masks stand between a 40-byte header and the bits.
        if (headerSize == 40 && u32At(dib, 16) == 3)
            masks = 12;
    }
    // The sum is made in 64 bits and capped at the file's end, so a false colour count cannot wrap
    // or point outside the file.
    const std::uint64_t offset = std::min<std::uint64_t>(14 + std::uint64_t(headerSize) + colours * entry + masks,
                                                         14 + dib.size());
    Bytes file;
    file.reserve(14 + dib.size());
    file.push_back('B');
    file.push_back('M');
    put32(file, std::uint32_t(std::min<std::uint64_t>(14 + dib.size(), UINT32_MAX)));
    put32(file, 0);
    put32(file, std::uint32_t(offset));
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

std::optional<RtfStoredPicture> StoredRtfPicture(const RtfPictData& p, bool convert, const PngDecoder& decodePng,
                                                 const MetafileDrawer& drawMetafile)
{
    try {
        // Missing or non-positive sizes become 1000, and a missing goal takes the picture's own
        // size, so the steps below have positive numbers to work with.
        std::int32_t width = p.picw < 1 ? 1000 : p.picw;
        std::int32_t height = p.pich < 1 ? 1000 : p.pich;
        const std::int32_t goalWidth = p.goalWidth < 1 ? width : p.goalWidth;
        const std::int32_t goalHeight = p.goalHeight < 1 ? height : p.goalHeight;
        convert = convert || p.picbmp;
        if (convert) {
            width = std::min(width, goalWidth);
            height = std::min(height, goalHeight);
        }
        if (p.data.empty())
            return std::nullopt;

        std::optional<RtfStoredPicture> out;
        switch (p.blip) {
        case RtfBlip::Png:
            if (decodePng)
                out = fromBitmap(decodePng(p.data));
            break;
        case RtfBlip::Dib:
            out = fromBitmap(decodeBmp(DibToBitmapFile(p.data)));
            break;
        case RtfBlip::Jpeg: {
            // Decoded to learn the pixel size and to reject unreadable data; the stored bytes stay
            // the original JPEG, without a second loss of quality.
            const RgbaImage image = decodeJpeg(p.data);
            if (image.empty())
                return std::nullopt;
            out = RtfStoredPicture {p.data, "p.jpg", false, image.width, image.height, 0, 0};
            break;
        }
        case RtfBlip::Metafile: {
            // Checked before anything is drawn or copied for this size.
            checkPictureSize(px(width), px(height));
            RtfStoredPicture wmf;
            // A placeable header already there is not added again.
            if (u32At(p.data, 0) != kPlaceableKey)
                wmf.bytes = PlaceableHeader(px(width), px(height));
            wmf.bytes.insert(wmf.bytes.end(), p.data.begin(), p.data.end());
            if (convert && drawMetafile) {
                const auto [w, h] = drawnSize(px(width), px(height), p.data.size());
                // A failed drawing leaves out empty and falls through to the metafile's single
                // DIB, and after that to keeping the metafile itself.
                if ((out = fromBitmap(drawMetafile(wmf.bytes, w, h))))
                    break;
            }
            if (convert) {
                if (const auto dib = SingleMetafileDib(p.data)) {
                    out = fromBitmap(decodeBmp(DibToBitmapFile(*dib)));
                    break;
                }
            }
            wmf.fileName = "p.wmf";
            wmf.width = px(width);
            wmf.height = px(height);
            out = std::move(wmf);
            break;
        }
        case RtfBlip::Emf:
            checkPictureSize(px(width), px(height));
            if (convert && drawMetafile) {
                // An enhanced metafile is handed over as it is, without a placeable header; if
                // drawing fails, it is kept unconverted.
                const auto [w, h] = drawnSize(px(width), px(height), p.data.size());
                if ((out = fromBitmap(drawMetafile(p.data, w, h))))
                    break;
            }
            out = RtfStoredPicture {p.data, "p.emf", false, px(width), px(height), 0, 0};
            break;
        case RtfBlip::Unknown:
            break;
        }
        if (!out)
            return std::nullopt;
        // Both goal sides are needed: a raster picture with just one is shown at its own pixel
        // size, which avoids distorting it.
        const bool goalGiven = p.goalWidth >= 1 && p.goalHeight >= 1;
        const bool raster = p.blip == RtfBlip::Png || p.blip == RtfBlip::Dib || p.blip == RtfBlip::Jpeg;
        if (raster && !goalGiven) {
            out->shownWidth = out->width;
            out->shownHeight = out->height;
        } else {
            out->shownWidth = px(goalWidth);
            out->shownHeight = px(goalHeight);
        }
        // The product needs 64 bits. 200 pixels at 150 percent give 300; 1 pixel at 50 percent
        // would give 0 and is raised to 1.
        const auto scaled = [](int side, std::int32_t percent) {
            return int(std::clamp<std::int64_t>(std::int64_t(side) * percent / 100, 1, INT32_MAX));
        };
        out->shownWidth = scaled(out->shownWidth, p.scaleX);
        out->shownHeight = scaled(out->shownHeight, p.scaleY);
        // Repeated here because goal and scale can enlarge a picture whose own size was
        // acceptable.
        checkPictureSize(out->shownWidth, out->shownHeight);
        return out;
    } catch (...) {
        // Damaged data or sizes out of bounds: no picture.
        return std::nullopt;
    }
}

} // namespace kq
