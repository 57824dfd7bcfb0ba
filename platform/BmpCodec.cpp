/*
 * Decodes bitmap files into an RgbaImage and encodes an image as an uncompressed 24-bit bitmap.
 * Decoding runs from header to palette to pixels, and size and format are checked before the image
 * is allocated. Run-length data is first expanded into palette indices, while other data is read
 * row by row, with Channel scaling the masked colours of 16 and 32 bits. Rows are stored from the
 * bottom up unless the height is negative. No alpha is taken from the file.
 */
#include "platform/BmpCodec.h"

#include "platform/RecordView.h"

#include <bit>

namespace kq {

namespace {

[[noreturn]] void failBmp(const char* what)
{
    throw PictureError(std::string("Immagine bitmap non valida: ") + what);
}

// These are the codes used in the file, compared directly with the header field.
enum Compression : std::uint32_t { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

// One colour channel described by a bit mask, scaled to 0..255.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    explicit Channel(std::uint32_t m = 0) : mask(m)
    {
        // Mask 0x07E0 gives shift 5 and max 63. An empty mask leaves max at 0, which the call
        // operator checks before dividing by it.
        if (mask) {
            shift = std::countr_zero(mask);
            max = mask >> shift;
        }
    }
    int operator()(std::uint32_t v) const
    {
        if (!max)
            return 0;
        // Adding max / 2 rounds to the nearest value: 16 of 31 gives (4080 + 15) / 31 = 132. The
        // product needs 64 bits, because a wide mask times 255 exceeds 32.
        return int((std::uint64_t((v & mask) >> shift) * 255 + max / 2) / max);
    }
};

// Run-length bitmaps: indices land in a buffer of width * height; pixels the
// runs skip keep index 0.
std::vector<std::uint8_t> expandRle(ConstRecordView data, int width, int height, bool four)
{
    std::vector<std::uint8_t> out(std::size_t(width) * std::size_t(height), 0);
    std::size_t pos = 0;
    long long x = 0, y = 0;
    auto put = [&](std::uint8_t v) {
        // Pixels outside the picture are dropped but x still advances, so a run that is too long
        // is cut at the right edge and does not wrap into the next row.
        if (x < width && y < height)
            out[std::size_t(y) * width + x] = v;
        ++x;
    };
    // The end-of-bitmap mark may be absent if an end of line has already carried y to height.
    while (y < height) {
        std::uint8_t count = data.u8(pos++);
        std::uint8_t value = data.u8(pos++);
        // A count above 0 repeats the value. With four bits the two halves alternate, high half
        // first: count 5 and value 0x12 give 1, 2, 1, 2, 1.
        if (count) {
            for (int i = 0; i < count; ++i)
                put(four ? std::uint8_t(i % 2 ? value & 15 : value >> 4) : value);
            continue;
        }
        if (value == 0) {          // end of line
            x = 0;
            ++y;
        } else if (value == 1) {   // end of bitmap
            break;
        } else if (value == 2) {   // delta
            x += data.u8(pos++);
            y += data.u8(pos++);
        } else {                   // literal run, padded to a word
            // value counts pixels, not bytes: 5 four-bit pixels take 3 bytes, and one byte of
            // padding moves pos on by 4.
            std::size_t bytes = four ? (value + 1u) / 2 : value;
            for (int i = 0; i < value; ++i) {
                std::uint8_t b = data.u8(pos + (four ? std::size_t(i / 2) : std::size_t(i)));
                put(four ? std::uint8_t(i % 2 ? b & 15 : b >> 4) : b);
            }
            pos += bytes + (bytes & 1);
        }
    }
    return out;
}

} // namespace

RgbaImage decodeBmp(std::span<const std::uint8_t> bytes)
{
    ConstRecordView file(bytes);
    if (file.u8(0) != 'B' || file.u8(1) != 'M')
        failBmp("firma");
    std::uint32_t dataOffset = file.u32(10);
    std::uint32_t headerSize = file.u32(14);
    long long width = 0, height = 0;
    int bpp = 0;
    std::uint32_t compression = Rgb;
    std::uint32_t colorsUsed = 0;
    std::size_t paletteEntry = 4;
    std::size_t afterHeader = 14 + std::size_t(headerSize);
    std::uint32_t masks[4] = {0, 0, 0, 0};
    // The short header has 16-bit dimensions, three-byte palette entries and no compression field,
    // so compression stays Rgb.
    if (headerSize == 12) {
        width = file.u16(18);
        height = file.i16(20);
        bpp = file.u16(24);
        paletteEntry = 3;
    } else if (headerSize >= 40 && headerSize <= 1024) {
        width = file.i32(18);
        height = file.i32(22);
        bpp = file.u16(28);
        compression = file.u32(30);
        colorsUsed = file.u32(46);
        if (compression == BitFields || compression == AlphaBitFields) {
            // Offset 54 is where a 40-byte header ends and also where longer headers hold their
            // masks, so the same reads serve both.
            masks[0] = file.u32(54);
            masks[1] = file.u32(58);
            masks[2] = file.u32(62);
            if (headerSize == 40)   // the masks follow the plain header
                afterHeader += compression == AlphaBitFields ? 16 : 12;
        }
    } else {
        failBmp("intestazione");
    }
    const bool topDown = height < 0;
    // height is a long long, so even the smallest 32-bit value can be negated without overflow.
    if (topDown)
        height = -height;
    if (width <= 0 || height <= 0)
        failBmp("dimensioni");
    // Has to come before the narrowing to int and before any buffer is sized from these numbers.
    checkPictureSize(width, height);
    const int w = int(width), h = int(height);

    const bool rle = compression == Rle8 || compression == Rle4;
    // Run-length codes go only with their own depth, masks only with 16 or 32 bits, and plain data
    // with any of the six depths listed.
    if (rle ? !((compression == Rle8 && bpp == 8) || (compression == Rle4 && bpp == 4))
            : compression == BitFields || compression == AlphaBitFields ? (bpp != 16 && bpp != 32)
            : compression != Rgb || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32))
        failBmp("formato");
    if (rle && topDown)
        failBmp("formato");

    std::vector<std::uint32_t> palette;
    if (bpp <= 8) {
        // A count of 0 stands for the full table of the depth, 16 entries for 4 bits.
        std::size_t count = colorsUsed ? colorsUsed : std::size_t(1) << bpp;
        if (count > 256)
            failBmp("tavolozza");
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t at = afterHeader + i * paletteEntry;
            // Entries are stored as blue, green, red, hence the reversed offsets.
            palette.push_back(rgba(file.u8(at + 2), file.u8(at + 1), file.u8(at)));
        }
    }
    // A palette may hold fewer colours than the pixels can address; an index beyond it becomes
    // black.
    auto colour = [&](std::uint32_t index) { return index < palette.size() ? palette[index] : rgba(0, 0, 0); };

    RgbaImage image(w, h);
    // In a bottom-up picture of height 3, stored row 0 is image row 2.
    auto row = [&](int stored) { return topDown ? stored : h - 1 - stored; };
    if (dataOffset > bytes.size())
        failBmp("dati");
    ConstRecordView data(bytes.subspan(dataOffset));
    if (rle) {
        std::vector<std::uint8_t> indices = expandRle(data, w, h, compression == Rle4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.pixel(x, row(y)) = colour(indices[std::size_t(y) * w + x]);
        return image;
    }

    // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, which take 3 words or 12
    // bytes.
    const std::size_t stride = (std::size_t(w) * std::size_t(bpp) + 31) / 32 * 4;
    // The loop below reads through raw pointers without further tests, so this check has to cover
    // all rows, padding included.
    if (stride * std::size_t(h) > data.size())
        failBmp("dati troncati");
    Channel red, green, blue;
    if (bpp == 16 || bpp == 32) {
        // Plain data carries no masks, so the fixed layouts apply: five bits for each colour at 16
        // bits, eight at 32.
        if (compression == Rgb) {
            masks[0] = bpp == 16 ? 0x7C00 : 0xFF0000;
            masks[1] = bpp == 16 ? 0x03E0 : 0x00FF00;
            masks[2] = bpp == 16 ? 0x001F : 0x0000FF;
        }
        red = Channel(masks[0]);
        green = Channel(masks[1]);
        blue = Channel(masks[2]);
    }
    const std::uint8_t* base = bytes.data() + dataOffset;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* p = base + std::size_t(y) * stride;
        std::uint32_t* out = &image.pixel(0, row(y));
        for (int x = 0; x < w; ++x) {
            switch (bpp) {
            // The leftmost pixel sits in the highest bit, so x = 0 shifts by 7.
            case 1: out[x] = colour((p[x / 8] >> (7 - x % 8)) & 1); break;
            case 4: out[x] = colour(x % 2 ? p[x / 2] & 15 : p[x / 2] >> 4); break;
            case 8: out[x] = colour(p[x]); break;
            case 24: out[x] = rgba(p[x * 3 + 2], p[x * 3 + 1], p[x * 3]); break;
            case 16: {
                std::uint32_t v = p[x * 2] | std::uint32_t(p[x * 2 + 1]) << 8;
                out[x] = rgba(red(v), green(v), blue(v));
                break;
            }
            default: {
                const std::uint8_t* q = p + std::size_t(x) * 4;
                std::uint32_t v = q[0] | std::uint32_t(q[1]) << 8 | std::uint32_t(q[2]) << 16 | std::uint32_t(q[3]) << 24;
                out[x] = rgba(red(v), green(v), blue(v));
                break;
            }
            }
        }
    }
    return image;
}

Bytes encodeBmp(const RgbaImage& image)
{
    if (image.empty())
        throw PictureError("Immagine vuota");
    checkPictureSize(image.width, image.height);
    const std::size_t stride = (std::size_t(image.width) * 3 + 3) / 4 * 4;
    const std::size_t dataSize = stride * std::size_t(image.height);
    // Filled with zeros, which already serves the header fields not set below, compression among
    // them, and the padding at the end of each row.
    Bytes out(54 + dataSize, 0);
    RecordView v{std::span<std::uint8_t>(out)};
    v.setU8(0, 'B');
    v.setU8(1, 'M');
    v.setU32(2, std::uint32_t(out.size()));
    v.setU32(10, 54);
    v.setU32(14, 40);
    v.setI32(18, image.width);
    v.setI32(22, image.height);
    v.setU16(26, 1);
    v.setU16(28, 24);
    v.setU32(34, std::uint32_t(dataSize));
    v.setU32(38, 3780);   // 96 dpi
    v.setU32(42, 3780);
    for (int y = 0; y < image.height; ++y) {
        // The positive height written above means bottom-up rows, so image row 0 goes last.
        std::uint8_t* p = out.data() + 54 + std::size_t(image.height - 1 - y) * stride;
        for (int x = 0; x < image.width; ++x) {
            std::uint32_t c = image.pixel(x, y);
            p[x * 3] = std::uint8_t(blueOf(c));
            p[x * 3 + 1] = std::uint8_t(greenOf(c));
            p[x * 3 + 2] = std::uint8_t(redOf(c));
        }
    }
    return out;
}

} // namespace kq
