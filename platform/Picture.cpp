/*
 * Recognises picture data by its first bytes, estimates its size from the header alone, and builds
 * Picture objects from it. Decoding goes through the codec of the detected format, either in full
 * or, for a picture shown smaller, sampled by whole steps from shownSampleStep. A Picture keeps
 * the encoded bytes beside its frames; metafiles get only a size and no frames. The decode
 * functions turn codec exceptions into an empty Picture, while fromGif lets them through.
 */
#include "platform/Picture.h"

#include "platform/BmpCodec.h"
#include "platform/GifCodec.h"
#include "platform/JpegCodec.h"
#include "platform/RecordView.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kq {

void checkPictureSize(long long width, long long height)
{
    // The sides are tested before the multiplication, so the product is only formed from bounded
    // positive values.
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide
        || std::size_t(width) * std::size_t(height) > kMaxPicturePixels)
        throw PictureError("Immagine troppo grande o senza dimensioni");
}

// A negative side counts as 0 for the pixel store, which is then empty, but width and height keep
// the values given.
RgbaImage::RgbaImage(int w, int h, std::uint32_t fill)
    : width(w), height(h), pixels(std::size_t(std::max(w, 0)) * std::size_t(std::max(h, 0)), fill)
{
}

// Looks at signatures only, so a recognised format may still fail to decode. Each test checks the
// length before it reads.
PictureFormat detectPictureFormat(std::span<const std::uint8_t> b)
{
    auto starts = [&](std::initializer_list<std::uint8_t> sig) {
        return b.size() >= sig.size() && std::equal(sig.begin(), sig.end(), b.begin());
    };
    if (starts({'G', 'I', 'F', '8'}))
        return PictureFormat::Gif;
    if (starts({0xFF, 0xD8, 0xFF}))
        return PictureFormat::Jpeg;
    if (starts({'B', 'M'}))
        return PictureFormat::Bitmap;
    if (starts({0xD7, 0xCD, 0xC6, 0x9A}))
        return PictureFormat::Metafile;   // with the placeable header
    // The leading 1 alone would be too weak a sign, so the " EMF" mark at offset 40 must be there
    // as well.
    if (b.size() >= 44 && starts({1, 0, 0, 0}) && std::memcmp(b.data() + 40, " EMF", 4) == 0)
        return PictureFormat::EnhancedMetafile;
    if (b.size() >= 18 && (starts({1, 0, 9, 0}) || starts({2, 0, 9, 0})) && b[4] == 0 && (b[5] == 1 || b[5] == 3))
        return PictureFormat::Metafile;   // a bare metafile header: type, 9 words, version
    return PictureFormat::None;
}

namespace {

int clampSide(long long v)
{
    // Reversed rectangles come out negative and become 0.
    return int(std::clamp<long long>(v, 0, kMaxPictureSide));
}

// The size a metafile asks for, in 96-dpi pixels; 0 when its header gives none.
void metafileSize(PictureFormat format, std::span<const std::uint8_t> bytes, int& width, int& height)
{
    ConstRecordView v(bytes);
    // A bare metafile enters neither branch below and keeps 0 by 0.
    width = height = 0;
    if (format == PictureFormat::EnhancedMetafile) {
        // The frame rectangle, in hundredths of a millimetre.
        long long w = (long long)v.i32(32) - v.i32(24);
        long long h = (long long)v.i32(36) - v.i32(28);
        // 2540 hundredths of a millimetre are one inch, so a frame 5080 wide gives 192 pixels.
        width = clampSide(w * 96 / 2540);
        height = clampSide(h * 96 / 2540);
    } else if (v.u32(0) == 0x9AC6CDD7u) {
        long long inch = v.u16(14);
        // The header states its own units per inch: 2880 units at 1440 per inch give 192 pixels.
        // Zero would divide by zero, so the size stays 0.
        if (inch > 0) {
            width = clampSide(((long long)v.i16(10) - v.i16(6)) * 96 / inch);
            height = clampSide(((long long)v.i16(12) - v.i16(8)) * 96 / inch);
        }
    }
}

// The frame size of a JPEG's first start-of-frame marker.
void jpegSize(std::span<const std::uint8_t> b, int& width, int& height)
{
    // Starts behind the two-byte start-of-image marker.
    std::size_t at = 2;
    // A frame header is read up to its ninth byte: marker 2, length 2, precision 1, height 2,
    // width 2. When the data ends sooner, the size stays as the caller set it.
    while (at + 9 <= b.size()) {
        if (b[at] != 0xFF) {
            ++at;
            continue;
        }
        const int marker = b[at + 1];
        // A repeated 0xFF is padding, so only one byte is skipped. Marker 0x01 and the restart
        // markers carry no length field.
        if (marker == 0xFF || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += marker == 0xFF ? 1 : 2;
            continue;
        }
        const std::size_t length = std::size_t(b[at + 2]) << 8 | b[at + 3];
        // C4, C8 and CC lie in the range of the frame markers but do not start a frame.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            height = clampSide(static_cast<long long>(b[at + 5]) << 8 | b[at + 6]);
            width = clampSide(static_cast<long long>(b[at + 7]) << 8 | b[at + 8]);
            return;
        }
        // The length counts its own two bytes, so a smaller value is invalid.
        if (length < 2)
            return;
        // Adds the marker, which the length leaves out: a length of 16 moves on by 18 bytes.
        at += 2 + length;
    }
}

} // namespace

PictureExtent peekPictureExtent(std::span<const std::uint8_t> bytes)
{
    PictureExtent extent;
    ConstRecordView v(bytes);
    std::size_t perPixel = 4;
    switch (detectPictureFormat(bytes)) {
    case PictureFormat::Gif:
        if (bytes.size() < 10)
            return extent;
        extent.width = v.u16(6);
        extent.height = v.u16(8);
        // Counted higher than the other formats because a GIF Picture keeps its indexed form
        // beside the composed frames. The estimate covers one frame of screen size, however many
        // the file has.
        perPixel = 5;
        break;
    case PictureFormat::Jpeg:
        jpegSize(bytes, extent.width, extent.height);
        break;
    case PictureFormat::Bitmap:
        if (bytes.size() < 26)
            return extent;
        // A header of 12 bytes is the old core form with 16-bit sides; the later ones store 32-bit
        // sides.
        if (v.u32(14) == 12) {
            extent.width = v.u16(18);
            extent.height = v.u16(20);
        } else {
            extent.width = clampSide(std::llabs(v.i32(18)));
            // A negative height only marks rows stored from the top down, so its magnitude is the
            // size.
            extent.height = clampSide(std::llabs(v.i32(22)));
        }
        break;
    default:
        return extent;
    }
    extent.decodedBytes = std::size_t(extent.width) * std::size_t(extent.height) * perPixel;
    return extent;
}

int shownSampleStep(int full, int shown)
{
    // Rounding down keeps the sample at least as large as the shown size: 1000 shown at 300 gives
    // step 3, hence 334 columns. A size of 0 or less on either side means no sampling.
    return shown > 0 && full > 0 ? std::max(1, full / shown) : 1;
}

PictureExtent shownPictureExtent(const PictureExtent& full, int width, int height)
{
    const int stepX = shownSampleStep(full.width, width);
    const int stepY = shownSampleStep(full.height, height);
    if (stepX == 1 && stepY == 1)
        return full;
    const std::size_t pixels = std::size_t(full.width) * std::size_t(full.height);
    // Recovers the format's bytes per pixel from the full estimate, with 0 for an extent without
    // pixels.
    const std::size_t perPixel = pixels ? full.decodedBytes / pixels : 0;
    // 1000 by 800 shown at 300 by 300 has steps 3 and 2, giving 334 by 400.
    PictureExtent shown {(full.width + stepX - 1) / stepX, (full.height + stepY - 1) / stepY, 0};
    shown.decodedBytes = std::size_t(shown.width) * std::size_t(shown.height) * perPixel;
    return shown;
}

namespace {

// Every stepX-th column and stepY-th row of the image.
RgbaImage sampledImage(RgbaImage image, int stepX, int stepY)
{
    if (stepX <= 1 && stepY <= 1)
        return image;
    // Rounds up because column 0 is always taken: width 10 at step 3 keeps columns 0, 3, 6 and 9.
    // Both steps must be at least 1, which shownSampleStep ensures.
    RgbaImage out((image.width + stepX - 1) / stepX, (image.height + stepY - 1) / stepY);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.pixel(x, y) = image.pixel(x * stepX, y * stepY);
    return out;
}

} // namespace

Picture Picture::decodeShown(std::span<const std::uint8_t> bytes, int width, int height) noexcept
{
    const PictureExtent full = peekPictureExtent(bytes);
    const int stepX = shownSampleStep(full.width, width);
    const int stepY = shownSampleStep(full.height, height);
    const PictureFormat format = detectPictureFormat(bytes);
    // Metafiles hold no pixels to sample, so they take the ordinary path.
    if ((stepX == 1 && stepY == 1) || format == PictureFormat::Metafile || format == PictureFormat::EnhancedMetafile)
        return decode(bytes);
    try {
        Picture p;
        if (format == PictureFormat::Gif) {
            p = withGif(decodeGifSampled(bytes, stepX, stepY));
        } else if (format == PictureFormat::Jpeg || format == PictureFormat::Bitmap) {
            // libjpeg scales while decoding; what is left (and a bitmap,
            // whose file holds its pixels anyway) is sampled after.
            RgbaImage image = format == PictureFormat::Jpeg ? decodeJpegReduced(bytes, std::min(stepX, stepY))
                                                             : decodeBmp(bytes);
            // The steps are worked out again from what the decoder delivered. A JPEG of 6000 by
            // 600 shown at 500 by 300 has steps 12 and 2; the smaller one makes libjpeg halve it
            // to 3000 by 300, and the new steps 6 and 1 give 500 by 300.
            image = sampledImage(std::move(image), shownSampleStep(image.width, width),
                                 shownSampleStep(image.height, height));
            p.m_width = image.width;
            p.m_height = image.height;
            p.m_frames.push_back(PictureFrame{std::move(image), 0});
        } else {
            return Picture();
        }
        p.m_format = format;
        // The original file is kept whole, although the frames hold only the sample.
        p.m_encoded.assign(bytes.begin(), bytes.end());
        return p;
    } catch (...) {
        return Picture();
    }
}

Picture Picture::decode(std::span<const std::uint8_t> bytes) noexcept
{
    try {
        Picture p;
        PictureFormat format = detectPictureFormat(bytes);
        switch (format) {
        case PictureFormat::None:
            return Picture();
        case PictureFormat::Gif:
            p = withGif(decodeGif(bytes));
            break;
        case PictureFormat::Jpeg:
        case PictureFormat::Bitmap: {
            RgbaImage image = format == PictureFormat::Jpeg ? decodeJpeg(bytes) : decodeBmp(bytes);
            p.m_width = image.width;
            p.m_height = image.height;
            p.m_frames.push_back(PictureFrame{std::move(image), 0});
            break;
        }
        case PictureFormat::Metafile:
        case PictureFormat::EnhancedMetafile:
            // Only the size is taken from a metafile; its drawing stays in the encoded bytes.
            metafileSize(format, bytes, p.m_width, p.m_height);
            break;
        }
        p.m_format = format;
        p.m_encoded.assign(bytes.begin(), bytes.end());
        return p;
    } catch (...) {
        // Damaged, oversized or unreadable: an empty picture.
        return Picture();
    }
}

Picture Picture::fromGif(GifImage gif)
{
    // Encoded first, because the next line moves the image away. An image that cannot be written
    // throws here, before a Picture exists.
    Bytes encoded = encodeGif(gif);
    Picture p = withGif(std::move(gif));
    p.m_encoded = std::move(encoded);
    return p;
}

// Leaves the encoded bytes empty; each caller fills them in.
Picture Picture::withGif(GifImage gif)
{
    Picture p;
    // Composing and reading the size must come before gif is moved into the Picture.
    p.m_frames = composeGif(gif);
    p.m_width = gif.width;
    p.m_height = gif.height;
    p.m_format = PictureFormat::Gif;
    p.m_gif = std::move(gif);
    return p;
}

std::size_t Picture::decodedBytes() const
{
    std::size_t bytes = 0;
    // Counts the composed frames alone, without the indexed GIF or the encoded file, so a metafile
    // gives 0.
    for (const PictureFrame& f : m_frames)
        bytes += f.image.pixels.size() * sizeof(std::uint32_t);
    return bytes;
}

bool Picture::gifTransparent() const
{
    // Only the first frame decides; without a graphic control extension it counts as opaque.
    if (!m_gif || m_gif->frames.empty() || !m_gif->frames.front().control)
        return false;
    return m_gif->frames.front().control->transparent;
}

} // namespace kq
