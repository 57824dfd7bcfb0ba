/*
 * Turns pictures into the text of RTF picture groups and saves metafiles as bitmap files.
 * RtfPictureOf chooses the blip word, size and bytes by format, passing metafiles to the two
 * functions that read their headers and the first frame of bitmaps to the caller's PNG encoder.
 * Its result goes to RtfPictureGroup, which adds the goal size and has RtfHexLines write the
 * bytes. Sizes are HIMETRIC for metafiles but pixels for the rest, so they cannot be compared
 * across formats. SaveMetafileAsBitmap is a separate path that draws through a function it is
 * given and writes to disk.
 */
#include "convert/RtfPicture.h"

#include "platform/BmpCodec.h"
#include "platform/FileBytes.h"
#include "platform/Picture.h"

#include <algorithm>
#include <cstdlib>

namespace kq {

namespace {

constexpr std::uint32_t kPlaceableMagic = 0x9AC6CDD7;
constexpr std::size_t kPicturePlaceableSize = 22;
// The box follows the 4-byte key and a 2-byte handle: left, top, right and bottom, 2 bytes each,
// then the units per inch at 14.
constexpr std::size_t kPlaceableBoxAt = 6;
constexpr std::size_t kPlaceableInchAt = 14;
constexpr std::size_t kEmfFrameAt = 24;
// The frame's four 32-bit values end at byte 40, so this length is enough to read them.
constexpr std::size_t kEmfHeaderMin = 40;
constexpr std::int64_t kHimetricPerInch = 2540;
constexpr std::int64_t kAssumedPixelsPerInch = 96;
constexpr std::size_t kHexLineBytes = 32;

// Does not check the length; callers must have compared the size first.
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16
           | std::uint32_t(b[at + 3]) << 24;
}

// Signed, because box corners may be negative: bytes FF FF are -1.
std::int32_t i16(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::int16_t(std::uint16_t(b[at] | b[at + 1] << 8));
}

std::int32_t himetricOfPixels(int pixels) { return std::int32_t(std::int64_t(pixels) * kHimetricPerInch / kAssumedPixelsPerInch); }

// At least 1, so a size that was worked out is never 0 and RtfWindowsMetafile can use 0 for "not
// known yet".
std::int32_t clampSize(std::int64_t v) { return std::int32_t(std::clamp<std::int64_t>(v, 1, 0x7FFFFFFF)); }

} // namespace

RtfPictureData RtfWindowsMetafile(std::span<const std::uint8_t> bytes, int pixelWidth, int pixelHeight)
{
    RtfPictureData out;
    out.blip = "\\wmetafile8";
    if (bytes.size() >= kPicturePlaceableSize && u32(bytes, 0) == kPlaceableMagic) {
        // The absolute value allows for boxes with their corners swapped.
        const std::int64_t w = std::abs(i16(bytes, kPlaceableBoxAt + 4) - i16(bytes, kPlaceableBoxAt));
        const std::int64_t h = std::abs(i16(bytes, kPlaceableBoxAt + 6) - i16(bytes, kPlaceableBoxAt + 2));
        const std::int64_t inch = bytes[kPlaceableInchAt] | bytes[kPlaceableInchAt + 1] << 8;
        // Guards the division. With 0 units per inch the header is still removed, and the size
        // comes from the pixels below. A box 1440 wide at 1440 per inch gives 2540.
        if (inch > 0) {
            out.width = clampSize(w * kHimetricPerInch / inch);
            out.height = clampSize(h * kHimetricPerInch / inch);
        }
        out.bytes.assign(bytes.begin() + kPicturePlaceableSize, bytes.end());
    } else {
        out.bytes.assign(bytes.begin(), bytes.end());
    }
    if (out.width == 0) {
        out.width = clampSize(himetricOfPixels(pixelWidth));
        out.height = clampSize(himetricOfPixels(pixelHeight));
    }
    return out;
}

RtfPictureData RtfEnhancedMetafile(std::span<const std::uint8_t> bytes, int pixelWidth, int pixelHeight)
{
    RtfPictureData out;
    out.blip = "\\emfblip";
    out.bytes.assign(bytes.begin(), bytes.end());
    if (bytes.size() >= kEmfHeaderMin) {
        // Widened to 64 bits so that the difference of two extreme corners cannot overflow. The
        // frame is already in HIMETRIC and needs no conversion.
        const auto at = [&](std::size_t k) { return std::int64_t(std::int32_t(u32(bytes, kEmfFrameAt + 4 * k))); };
        out.width = clampSize(std::abs(at(2) - at(0)));
        out.height = clampSize(std::abs(at(3) - at(1)));
    } else {
        out.width = clampSize(himetricOfPixels(pixelWidth));
        out.height = clampSize(himetricOfPixels(pixelHeight));
    }
    return out;
}

std::optional<RtfPictureData> RtfPictureOf(const Picture& picture, const PngEncoder& encodePng)
{
    const Bytes& stored = picture.encoded();
    switch (picture.format()) {
    case PictureFormat::Jpeg:
        return RtfPictureData {"\\jpegblip", picture.width(), picture.height(), stored};
    case PictureFormat::Metafile: return RtfWindowsMetafile(stored, picture.width(), picture.height());
    case PictureFormat::EnhancedMetafile: return RtfEnhancedMetafile(stored, picture.width(), picture.height());
    case PictureFormat::Gif:
    case PictureFormat::Bitmap: {
        // RTF has no GIF blip, so the image must be encoded anew; an animation is reduced to its
        // first frame.
        if (!encodePng || picture.frames().empty())
            return std::nullopt;
        std::optional<std::vector<std::uint8_t>> png = encodePng(picture.frames().front().image);
        if (!png)
            return std::nullopt;
        return RtfPictureData {"\\pngblip", picture.width(), picture.height(), std::move(*png)};
    }
    case PictureFormat::None: break;
    }
    return std::nullopt;
}

bool SaveMetafileAsBitmap(const Picture& picture, std::filesystem::path path, const MetafileDrawer& draw)
{
    if (!picture.isMetafile() || !draw || picture.width() <= 0 || picture.height() <= 0)
        return false;
    const RgbaImage image = draw(picture.encoded(), picture.width(), picture.height());
    if (image.empty())
        return false;
    // Swaps the extension the caller passed, so "a.wmf" becomes "a.bmp"; path is a copy, and the
    // caller's own stays unchanged.
    path.replace_extension(".bmp");
    writeFileAtomically(path, encodeBmp(image));
    return true;
}

std::string RtfHexLines(std::span<const std::uint8_t> bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2 + bytes.size() / kHexLineBytes * 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
        // No break after the last byte: 32 bytes make one line without a break, 33 make a full
        // line, a break and two digits.
        if ((i + 1) % kHexLineBytes == 0 && i + 1 < bytes.size())
            out += "\r\n";
    }
    return out;
}

std::string RtfPictureGroup(const RtfPictureData& data, std::int32_t goalWidth, std::int32_t goalHeight)
{
    // The line break after the goal height also ends that number; without it, leading digits of
    // the hex data would be read as part of it.
    return "{\\pict" + data.blip + "\\picw" + std::to_string(data.width) + "\\pich" + std::to_string(data.height)
           + "\\picwgoal" + std::to_string(goalWidth) + "\\pichgoal" + std::to_string(goalHeight) + "\r\n"
           + RtfHexLines(data.bytes) + "}";
}

} // namespace kq
