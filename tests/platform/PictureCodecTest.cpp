/*
 * Round-trips small synthetic pictures through the BMP, GIF and JPEG codecs and checks them at two
 * levels: the codec functions, which work on RgbaImage and GifImage, and Picture, which recognises
 * the format and holds finished frames. GIF data takes the longest path, from encodeGif through
 * decodeGif to composeGif, which turns palette indices and disposal modes into RGBA frames. Cut or
 * patched files must give an empty Picture rather than an exception. Sizes worked out from the
 * header by peekPictureExtent and shownPictureExtent are compared with what decode and decodeShown
 * produce.
 */
#include "platform/BmpCodec.h"
#include "platform/GifCodec.h"
#include "platform/JpegCodec.h"
#include "platform/Picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>

using namespace kq;

namespace {

// A picture with distinct quarters, so orientation faults show.
RgbaImage quarters(int w, int h)
{
    // Halves come from integer division: at 7 x 5 the left part is 3 columns wide and the top part
    // 2 rows high. A flip along either axis or a swap of red and blue changes the picture.
    RgbaImage img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.pixel(x, y) = x < w / 2 ? (y < h / 2 ? rgba(255, 0, 0) : rgba(0, 0, 255))
                                        : (y < h / 2 ? rgba(0, 255, 0) : rgba(255, 255, 0));
    return img;
}

// Two 4x3 frames over a two-colour palette; the second one has no extension.
GifImage twoFrameGif()
{
    GifImage gif;
    gif.width = 4;
    gif.height = 3;
    // Four entries make a 4 * 3 = 12 byte colour table in the file; DamagedFilesGiveEmptyPictures
    // counts on that size to find the first image descriptor.
    gif.palette = {rgba(255, 255, 255), rgba(0, 0, 0), rgba(255, 0, 0), rgba(0, 0, 255)};
    gif.loopCount = 0;
    GifFrame a;
    a.width = 4;
    a.height = 3;
    // Rows of four: white white black black twice, then red red blue blue. The control below makes
    // index 1 transparent, so the black pixels vanish when the frame is composed.
    a.indices = {0, 0, 1, 1, 0, 0, 1, 1, 2, 2, 3, 3};
    a.control = GifControl{GifDisposal::Background, false, true, 1, 7};
    GifFrame b;
    // Covers only columns 1 to 2 and rows 1 to 2 of the screen, which leaves pixels around it to
    // show how the first frame was disposed of.
    b.left = 1;
    b.top = 1;
    b.width = 2;
    b.height = 2;
    b.indices = {3, 3, 3, 3};
    gif.frames = {a, b};
    return gif;
}

// Compares the channels one at a time with an inclusive limit and ignores alpha, since JPEG coding
// and palette reduction shift colours a little. Tolerance 16 accepts 100 against 116 but not
// against 117.
bool near(std::uint32_t a, std::uint32_t b, int tolerance)
{
    return std::abs(redOf(a) - redOf(b)) <= tolerance && std::abs(greenOf(a) - greenOf(b)) <= tolerance
        && std::abs(blueOf(a) - blueOf(b)) <= tolerance;
}

} // namespace

TEST(PictureCodec, BitmapRoundTripKeepsPixelsAndOrientation)
{
    RgbaImage img = quarters(7, 5);   // odd width: rows are padded
    RgbaImage back = decodeBmp(encodeBmp(img));
    ASSERT_EQ(back.width, 7);
    ASSERT_EQ(back.height, 5);
    EXPECT_EQ(back.pixels, img.pixels);
    // The same file through Picture, which has to recognise the format from the bytes alone. Pixel
    // (0, 4) is the bottom left corner; a picture turned upside down would give red there.
    Picture p = Picture::decode(encodeBmp(img));
    EXPECT_EQ(p.format(), PictureFormat::Bitmap);
    ASSERT_EQ(p.frames().size(), 1u);
    EXPECT_EQ(p.frames()[0].image.pixel(0, 4), rgba(0, 0, 255));
}

TEST(PictureCodec, PalettedAndRunLengthBitmaps)
{
    // 8-bit palette, top-down, 3x2; then the same picture RLE8-coded bottom-up.
    auto header = [](int w, int h, int bpp, int compression, int colours, std::size_t dataSize) {
        // A 14-byte file header, a 40-byte info header and 4 bytes a colour: with three colours
        // the pixel data starts at 54 + 12 = 66.
        Bytes b(54 + std::size_t(colours) * 4, 0);
        auto put32 = [&](std::size_t at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                b[at + i] = std::uint8_t(v >> (8 * i));
        };
        b[0] = 'B';
        b[1] = 'M';
        put32(2, std::uint32_t(b.size() + dataSize));
        put32(10, std::uint32_t(b.size()));
        put32(14, 40);
        put32(18, std::uint32_t(w));
        put32(22, std::uint32_t(h));
        b[26] = 1;
        b[28] = std::uint8_t(bpp);
        put32(30, std::uint32_t(compression));
        put32(46, std::uint32_t(colours));
        // palette: 0 red, 1 green, 2 blue (stored B, G, R, 0)
        b[54 + 2] = 255;
        b[58 + 1] = 255;
        b[62 + 0] = 255;
        return b;
    };
    // A negative height marks rows stored top-down. Three one-byte pixels are padded to a multiple
    // of four, so two rows take the 8 bytes announced here.
    Bytes plain = header(3, -2, 8, 0, 3, 8);
    for (std::uint8_t v : {0, 1, 2, 0, /* row 2 */ 2, 2, 1, 0})
        plain.push_back(v);
    RgbaImage a = decodeBmp(plain);
    ASSERT_EQ(a.height, 2);
    EXPECT_EQ(a.pixel(0, 0), rgba(255, 0, 0));
    EXPECT_EQ(a.pixel(2, 0), rgba(0, 0, 255));
    EXPECT_EQ(a.pixel(2, 1), rgba(0, 255, 0));

    // Bottom row first: "2 2 1", then "0 1 2"; a repeat run and a literal run.
    Bytes rle = header(3, 2, 8, 1, 3, 0);
    // Pairs are count and index: 2,2 gives two blue pixels, 1,1 one green, and 0,0 ends the row.
    // 0,3 announces three literal indices, 0 1 2, followed by a zero because literal runs are
    // padded to an even length. 0,1 ends the bitmap.
    for (std::uint8_t v : {2, 2, 1, 1, 0, 0, /* literal */ 0, 3, 0, 1, 2, 0, 0, 0, 0, 1})
        rle.push_back(v);
    RgbaImage r = decodeBmp(rle);
    EXPECT_EQ(r.pixels, a.pixels);
}

TEST(PictureCodec, GifRoundTripKeepsFramesAndControlExtensions)
{
    GifImage gif = twoFrameGif();
    GifImage back = decodeGif(encodeGif(gif));
    EXPECT_EQ(back.width, 4);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.loopCount, 0);
    ASSERT_EQ(back.frames.size(), 2u);
    EXPECT_EQ(back.frames[0].indices, gif.frames[0].indices);
    ASSERT_TRUE(back.frames[0].control);
    EXPECT_EQ(back.frames[0].control->disposal, GifDisposal::Background);
    EXPECT_TRUE(back.frames[0].control->transparent);
    EXPECT_EQ(back.frames[0].control->transparentIndex, 1);
    EXPECT_EQ(back.frames[0].control->delay, 7);
    EXPECT_FALSE(back.frames[1].control);
    EXPECT_EQ(back.frames[1].left, 1);
    EXPECT_EQ(back.frames[1].top, 1);
    EXPECT_EQ(back.frames[1].indices, gif.frames[1].indices);
}

TEST(PictureCodec, GifFramesComposeWithTransparencyAndDisposal)
{
    std::vector<PictureFrame> frames = composeGif(twoFrameGif());
    ASSERT_EQ(frames.size(), 2u);
    const RgbaImage& first = frames[0].image;
    EXPECT_EQ(first.pixel(0, 0), rgba(255, 255, 255));
    EXPECT_EQ(alphaOf(first.pixel(2, 0)), 0);          // transparent index 1
    EXPECT_EQ(first.pixel(0, 2), rgba(255, 0, 0));
    // GIF delays count hundredths of a second: 7 * 10 = 70 ms.
    EXPECT_EQ(frames[0].delayMs, 70);
    // The first frame is disposed to background: transparent around the second.
    const RgbaImage& second = frames[1].image;
    EXPECT_EQ(alphaOf(second.pixel(0, 0)), 0);
    EXPECT_EQ(second.pixel(1, 1), rgba(0, 0, 255));
    EXPECT_EQ(second.pixel(2, 2), rgba(0, 0, 255));
}

TEST(PictureCodec, PreviousDisposalRestoresOnlyTheFrameRectangle)
{
    GifImage gif = twoFrameGif();
    // The base frame is kept and has transparency off, so its index 1 is drawn black here.
    gif.frames[0].control = GifControl{GifDisposal::Keep, false, false, 0, 0};
    GifFrame c = gif.frames[1];
    c.control = GifControl{GifDisposal::Previous, false, false, 0, 0};
    c.indices = {2, 2, 2, 2};
    gif.frames = {gif.frames[0], c, gif.frames[1]};
    const std::vector<PictureFrame> frames = composeGif(gif);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1].image.pixel(1, 1), rgba(255, 0, 0));
    EXPECT_EQ(frames[1].image.pixel(0, 0), rgba(255, 255, 255));
    // The red square is taken back before the blue one is drawn.
    EXPECT_EQ(frames[2].image.pixel(1, 1), rgba(0, 0, 255));
    // This pixel and the next lie outside the square. They still hold the base's red and black, so
    // undoing the square did not clear the rest of the screen.
    EXPECT_EQ(frames[2].image.pixel(0, 2), rgba(255, 0, 0));
    EXPECT_EQ(frames[2].image.pixel(3, 0), rgba(0, 0, 0));
}

TEST(PictureCodec, FramesBeyondTheDecodedBudgetMakeADamagedPicture)
{
    // A tiny file: a huge screen and four 1 x 1 frames would decode to 1 GB.
    GifImage gif;
    // One composed frame takes 8192 * 8192 * 4 bytes, or 256 MB. The stored frames are one pixel
    // apiece, so neither the file size nor the frame rectangles hint at the cost.
    gif.width = 8192;
    gif.height = 8192;
    gif.palette = {rgba(0, 0, 0), rgba(255, 255, 255)};
    GifFrame dot;
    dot.width = 1;
    dot.height = 1;
    dot.indices = {1};
    gif.frames = {dot, dot, dot, dot};
    const Bytes file = encodeGif(gif);
    EXPECT_LT(file.size(), 200u);
    // The codec functions report the excess by throwing, while Picture::decode turns the same file
    // into an empty picture: callers of the first have to catch, callers of the second have to
    // test empty().
    EXPECT_THROW(composeGif(decodeGif(file)), PictureError);
    EXPECT_TRUE(Picture::decode(file).empty());
    // A small animation stays as it was.
    gif.width = gif.height = 16;
    EXPECT_EQ(Picture::decode(encodeGif(gif)).frames().size(), 4u);
    EXPECT_EQ(Picture::decode(encodeGif(gif)).decodedBytes(), 4u * 16 * 16 * 4);
}

TEST(PictureCodec, ManyColoursReduceToOnePalette)
{
    RgbaImage img(64, 64);
    // x * 4 and y * 4 give all 4096 pixels different colours, sixteen times what one GIF palette
    // can hold.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            img.pixel(x, y) = rgba(x * 4, y * 4, (x + y) * 2);
    GifImage gif = gifFromRgba(img);
    EXPECT_LE(gif.palette.size(), 256u);
    std::vector<PictureFrame> frames = composeGif(decodeGif(encodeGif(gif)));
    ASSERT_EQ(frames.size(), 1u);
    for (int y = 0; y < 64; y += 9)
        for (int x = 0; x < 64; x += 9)
            EXPECT_TRUE(near(frames[0].image.pixel(x, y), img.pixel(x, y), 16)) << x << "," << y;
}

// The reduction of pictures of more than 256 colours: every pixel stays near
// its own colour, whatever the colours' spread.
TEST(PictureCodec, ReducedPixelsStayNearTheirColours)
{
    struct Case {
        const char* name;
        std::function<std::uint32_t(int x, int y)> colour;
        int tolerance;
    };
    // The standard defines the output of mt19937 exactly, so a fixed seed gives the same noise on
    // each run.
    std::mt19937 random(7);
    std::vector<std::uint32_t> noise(96 * 64);
    for (std::uint32_t& n : noise)
        n = std::uint32_t(random());
    // The close shades run from 96 to 103 in 8 * 8 * 8 = 512 combinations, still too many for one
    // palette. They need the tighter limit of 4, because with 16 a single grey for the whole
    // picture would pass.
    const std::vector<Case> cases = {
        {"gradient", [](int x, int y) { return rgba(x * 255 / 95, y * 4, (x + y) * 4 / 3); }, 16},
        // Shades that differ only in their lowest bits.
        {"close shades", [](int x, int y) { return rgba(96 + x % 8, 96 + y % 8, 96 + (x / 8) % 8); }, 4},
        // Two small far clusters, one a few pixels only, beside a noisy field.
        {"clusters", [&](int x, int y) {
             // Four magenta pixels out of 6144. A palette chosen by pixel count alone could drop
             // them, and the noise stops at 63 a channel, far from 255.
             if (x < 2 && y < 2)
                 return rgba(255, 0, 255);
             if (x > 80)
                 return rgba(10 + x % 3, 200, 20 + y % 3);
             const std::uint32_t n = noise[std::size_t(y * 96 + x)];
             return rgba(int(n & 63), int(n >> 8 & 63), int(n >> 16 & 63));
         }, 20},
    };
    for (const Case& c : cases) {
        RgbaImage img(96, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 96; ++x)
                img.pixel(x, y) = c.colour(x, y);
        const GifImage gif = gifFromRgba(img);
        ASSERT_LE(gif.palette.size(), 256u) << c.name;
        const RgbaImage back = composeGif(decodeGif(encodeGif(gif)))[0].image;
        // The largest error of one channel over the whole picture, so a single bad pixel fails the
        // case. Shifts 0, 8 and 16 reach the three low bytes; the top byte is left out.
        int worst = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 96; ++x)
                for (int shift : {0, 8, 16})
                    worst = std::max(worst, std::abs(int(back.pixel(x, y) >> shift & 255)
                                                     - int(img.pixel(x, y) >> shift & 255)));
        EXPECT_LE(worst, c.tolerance) << c.name;
    }
}

TEST(PictureCodec, JpegRoundTripIsClose)
{
    RgbaImage img = quarters(32, 16);
    Picture p = Picture::decode(encodeJpeg(img, 95));
    ASSERT_EQ(p.format(), PictureFormat::Jpeg);
    EXPECT_EQ(p.width(), 32);
    EXPECT_EQ(p.height(), 16);
    const RgbaImage& back = p.frames()[0].image;
    // One point in each quarter, at least four pixels from the edges at x = 16 and y = 8, where
    // JPEG mixes neighbouring colours.
    for (auto [x, y] : {std::pair{3, 3}, {28, 3}, {3, 12}, {28, 12}})
        EXPECT_TRUE(near(back.pixel(x, y), img.pixel(x, y), 12)) << x << "," << y;
}

TEST(PictureCodec, MetafilesKeepTheirBytesAndSizeButNoFrames)
{
    // A placeable metafile header: 2 inches by 1 at 1440 units per inch, then a bare header.
    Bytes wmf = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0x40, 0x0B, 0xA0, 0x05, 0xA0, 0x05, 0, 0, 0, 0, 0, 0,
                 1, 0, 9, 0, 0, 3};
    Picture p = Picture::decode(wmf);
    EXPECT_EQ(p.format(), PictureFormat::Metafile);
    // Two inches at 96 pixels an inch give 192, and one inch gives 96.
    EXPECT_EQ(p.width(), 192);
    EXPECT_EQ(p.height(), 96);
    EXPECT_TRUE(p.frames().empty());
    EXPECT_EQ(p.encoded(), wmf);
}

// Valid files, cut short or damaged, give an empty picture and never crash.
TEST(PictureCodec, DamagedFilesGiveEmptyPictures)
{
    Bytes gif = encodeGif(twoFrameGif());
    Bytes jpeg = encodeJpeg(quarters(40, 30), 80);
    Bytes bmp = encodeBmp(quarters(40, 30));
    auto patched = [](Bytes b, std::size_t at, std::initializer_list<std::uint8_t> v) {
        std::copy(v.begin(), v.end(), b.begin() + std::ptrdiff_t(at));
        return b;
    };
    auto cut = [](const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + std::ptrdiff_t(n)); };
    // Offset of a JPEG's SOF0 height field.
    std::size_t sof = 0;
    // Starts after the two-byte start marker. Behind FF C0 come two length bytes and one precision
    // byte, so the height is at i + 5. That puts the precision at sof - 1 and the component count
    // at sof + 4.
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            sof = i + 5;
            break;
        }
    ASSERT_NE(sof, 0u);
    // The first image descriptor: after screen, palette, loop and control extensions.
    const std::size_t descriptor = 13 + 12 + 19 + 8;
    ASSERT_EQ(gif[descriptor], ',');

    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Patched numbers follow each format's byte order: GIF and BMP are little-endian, so A0 86 01
    // 00 is 100000, while JPEG is big-endian and FD E8 is 65000. In the GIF descriptor the height
    // follows the separator, left, top and width, 1 + 2 + 2 + 2 = 7 bytes in. A file cut inside
    // the second frame is refused whole, although its first frame is complete.
    std::vector<Case> cases = {
        {"empty", {}},
        {"gif signature only", cut(gif, 6)},
        {"gif without first frame data", cut(gif, 40)},
        {"gif cut inside the second frame", cut(gif, gif.size() - 6)},
        {"gif screen too wide", patched(gif, 6, {0x01, 0x48})},   // 18433
        {"gif screen 16384 square", patched(gif, 6, {0x00, 0x40, 0x00, 0x40})},
        {"gif frame too tall", patched(gif, descriptor + 7, {0xFF, 0xFF})},
        {"jpeg header only", cut(jpeg, 20)},
        {"jpeg cut in the scan", cut(jpeg, jpeg.size() / 2)},
        {"jpeg without end", cut(jpeg, jpeg.size() - 2)},
        {"jpeg height 0", patched(jpeg, sof, {0, 0})},
        {"jpeg 65000 pixels high", patched(jpeg, sof, {0xFD, 0xE8})},
        {"jpeg 3-bit precision", patched(jpeg, sof - 1, {3})},
        {"jpeg without components", patched(jpeg, sof + 4, {0})},
        {"bmp file header only", cut(bmp, 14)},
        {"bmp cut in the pixels", cut(bmp, bmp.size() - 10)},
        {"bmp 100000 wide", patched(bmp, 18, {0xA0, 0x86, 0x01, 0})},
        {"bmp 16384 square", patched(bmp, 18, {0, 0x40, 0, 0, 0, 0x40, 0, 0})},
        {"bmp data offset past end", patched(bmp, 10, {0xFF, 0xFF, 0, 0})},
        {"bmp 7 bits per pixel", patched(bmp, 28, {7})},
        {"bmp header size 3", patched(bmp, 14, {3})},
        {"bmp palette of 70000", patched(patched(bmp, 28, {8}), 46, {0x70, 0x11, 0x01, 0})},
        {"not a picture", Bytes{'h', 'e', 'l', 'l', 'o'}},
    };
    for (const Case& c : cases) {
        Picture p = Picture::decode(c.bytes);
        EXPECT_TRUE(p.empty()) << c.name;
        EXPECT_EQ(p.width(), 0) << c.name;
        EXPECT_TRUE(p.frames().empty()) << c.name;
        // Decoded to be shown small, the same file is refused alike.
        EXPECT_TRUE(Picture::decodeShown(c.bytes, 4, 3).empty()) << c.name;
    }
    // The intact files decode, so the cases above fail for their damage.
    EXPECT_FALSE(Picture::decode(gif).empty());
    EXPECT_FALSE(Picture::decode(jpeg).empty());
    EXPECT_FALSE(Picture::decode(bmp).empty());
    // A GIF missing only its trailer still holds both frames.
    EXPECT_EQ(Picture::decode(cut(gif, gif.size() - 1)).frames().size(), 2u);
}

TEST(PictureCodec, RandomDamageNeverCrashes)
{
    std::mt19937 random(7);
    for (const Bytes& good : {encodeGif(twoFrameGif()), encodeJpeg(quarters(24, 24), 70), encodeBmp(quarters(9, 9))}) {
        for (int round = 0; round < 300; ++round) {
            Bytes b = good;
            for (int i = 0; i < 4; ++i)
                b[random() % b.size()] = std::uint8_t(random());
            // A damaged file may still decode, so emptiness is not demanded. What must hold is
            // that a frame has exactly width * height pixels, since code that walks it by those
            // sizes would otherwise run past the end.
            for (const Picture& p : {Picture::decode(b), Picture::decodeShown(b, 3, 2)})
                for (const PictureFrame& f : p.frames())
                    EXPECT_EQ(f.image.pixels.size(), std::size_t(f.image.width) * std::size_t(f.image.height));
        }
    }
}

// The size a header gives is read without decoding, and matches what
// decoding gives; what is no picture (or a metafile) gives none.
TEST(PictureCodec, HeadersGiveTheSizeWithoutDecoding)
{
    const RgbaImage image(37, 21, rgba(10, 200, 30));
    struct Case {
        const char* format;
        Bytes bytes;
        std::size_t perPixel;
    };
    // GIF is counted at 5 bytes a pixel, the others at 4: 37 * 21 = 777 pixels give 3885 against
    // 3108.
    for (const Case& c : {Case {"gif", encodeGif(gifFromRgba(image)), 5}, Case {"jpeg", encodeJpeg(image), 4},
                          Case {"bmp", encodeBmp(image), 4}}) {
        const PictureExtent extent = peekPictureExtent(c.bytes);
        const Picture decoded = Picture::decode(c.bytes);
        EXPECT_EQ(extent.width, decoded.width()) << c.format;
        EXPECT_EQ(extent.height, decoded.height()) << c.format;
        EXPECT_EQ(extent.width, 37) << c.format;
        EXPECT_EQ(extent.height, 21) << c.format;
        EXPECT_EQ(extent.decodedBytes, 37u * 21u * c.perPixel) << c.format;
    }
    const Bytes nothing = {'G', 'I', 'F', '8', '9', 'a'};
    // A start marker, an empty segment whose length of 2 counts only the length field itself, then
    // the end marker: no frame header gives a size.
    const Bytes jpegWithoutFrame = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0xFF, 0xD9, 0, 0, 0, 0};
    for (const Bytes& bytes : {Bytes {}, Bytes {1, 2, 3}, nothing, jpegWithoutFrame}) {
        const PictureExtent extent = peekPictureExtent(bytes);
        EXPECT_EQ(extent.decodedBytes, 0u);
        EXPECT_EQ(extent.width, 0);
    }
}

// A picture far larger than it is shown is decoded to about the size shown:
// every format keeps the colours at their places, the file's bytes whole,
// and takes what the shown extent says; one not that large decodes whole.
TEST(PictureCodec, PicturesFarLargerThanShownDecodeToAboutTheSizeShown)
{
    const RgbaImage image = quarters(640, 320);
    struct Case {
        const char* format;
        Bytes bytes;
    };
    for (const Case& c : {Case {"gif", encodeGif(gifFromRgba(image))}, Case {"jpeg", encodeJpeg(image, 95)},
                          Case {"bmp", encodeBmp(image)}}) {
        const Picture shown = Picture::decodeShown(c.bytes, 80, 40);
        ASSERT_FALSE(shown.empty()) << c.format;
        ASSERT_EQ(shown.frames().size(), 1u) << c.format;
        // At least the size asked for, so showing the picture does not enlarge it, and less than
        // twice that size.
        EXPECT_GE(shown.width(), 80) << c.format;
        EXPECT_LT(shown.width(), 160) << c.format;
        EXPECT_GE(shown.height(), 40) << c.format;
        EXPECT_LT(shown.height(), 80) << c.format;
        const PictureExtent extent = shownPictureExtent(peekPictureExtent(c.bytes), 80, 40);
        EXPECT_EQ(extent.width, shown.width()) << c.format;
        EXPECT_EQ(extent.height, shown.height()) << c.format;
        EXPECT_EQ(shown.encoded(), c.bytes) << c.format;
        const RgbaImage& frame = shown.frames()[0].image;
        const int w = frame.width;
        const int h = frame.height;
        // The centre of each quarter, scaled back to the source: at a width of 80, x = 20 stands
        // for 20 * 640 / 80 = 160.
        for (auto [x, y] : {std::pair {w / 4, h / 4}, {3 * w / 4, h / 4}, {w / 4, 3 * h / 4}, {3 * w / 4, 3 * h / 4}})
            EXPECT_TRUE(near(frame.pixel(x, y), image.pixel(x * 640 / w, y * 320 / h), 16))
                << c.format << " " << x << "," << y;

        // 640 / 400 is 1.6, less than a factor of two, so nothing is sampled away.
        const Picture whole = Picture::decodeShown(c.bytes, 400, 200);
        EXPECT_EQ(whole.width(), 640) << c.format;
        EXPECT_EQ(whole.height(), 320) << c.format;
    }
}

// Every frame of an animation is sampled on the same grid of the screen,
// so the frames still compose where they belong.
TEST(PictureCodec, SampledAnimationsKeepTheirFramesInPlace)
{
    GifImage gif;
    gif.width = 400;
    gif.height = 200;
    gif.palette = {rgba(255, 255, 255), rgba(255, 0, 0)};
    GifFrame first;
    first.width = 400;
    first.height = 200;
    first.indices.assign(400u * 200u, 0);
    first.control = GifControl {GifDisposal::Keep, false, false, 0, 10};
    GifFrame square;   // the bottom right quarter turns red
    square.left = 200;
    square.top = 100;
    square.width = 200;
    square.height = 100;
    square.indices.assign(200u * 100u, 1);
    square.control = GifControl {GifDisposal::Keep, false, false, 0, 10};
    gif.frames = {first, square};
    const Bytes bytes = encodeGif(gif);

    // The two numbers are the sampling steps across and down: 400 / 10 = 40 and 200 / 10 = 20. The
    // square's offset and size shrink by the same steps, which leaves 20 * 10 = 200 indices.
    const GifImage sampled = decodeGifSampled(bytes, 10, 10);
    EXPECT_EQ(sampled.width, 40);
    EXPECT_EQ(sampled.height, 20);
    ASSERT_EQ(sampled.frames.size(), 2u);
    EXPECT_EQ(sampled.frames[1].left, 20);
    EXPECT_EQ(sampled.frames[1].top, 10);
    EXPECT_EQ(sampled.frames[1].width, 20);
    EXPECT_EQ(sampled.frames[1].height, 10);
    EXPECT_EQ(sampled.frames[1].indices.size(), 200u);

    const Picture shown = Picture::decodeShown(bytes, 40, 20);
    ASSERT_EQ(shown.frames().size(), 2u);
    EXPECT_EQ(shown.decodedBytes(), 2u * 40u * 20u * 4u);
    const RgbaImage& last = shown.frames()[1].image;
    EXPECT_EQ(last.pixel(5, 5), rgba(255, 255, 255));
    EXPECT_EQ(last.pixel(30, 15), rgba(255, 0, 0));
    // Either side of the square's left edge at column 20: column 19 is still white, and (20, 10)
    // is the square's first red pixel.
    EXPECT_EQ(last.pixel(19, 15), rgba(255, 255, 255));
    EXPECT_EQ(last.pixel(20, 10), rgba(255, 0, 0));
}
