/*
 * Checks how picture files are taken in and how a loaded picture behaves. Small images are made in
 * memory with the program's own encoders or as bare headers, then go through the import
 * conversion, or through a temporary folder into TXBKpicture. The import tests look at format,
 * size and bytes; the picture tests share a fixture that makes the folder and removes it again,
 * and cover loading by name, opacity and the rewriting of a GIF.
 */
#include "model/PictureImport.h"
#include "model/XBKpicture.h"

#include "platform/BmpCodec.h"
#include "platform/FileBytes.h"
#include "platform/GifCodec.h"
#include "platform/JpegCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace kq;
namespace fs = std::filesystem;

namespace {

// 40x30 with a smooth ramp (more than 256 colours) and four solid marks.
RgbaImage testBitmap()
{
    // The ramp peaks at 39 * 6 = 234 and 29 * 8 = 232, so no channel overflows. The four corners
    // differ, so a flipped image or swapped channels would show up in a comparison.
    RgbaImage img(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            img.pixel(x, y) = rgba(x * 6, y * 8, 128);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            img.pixel(x, y) = rgba(255, 0, 0);
            img.pixel(39 - x, y) = rgba(0, 255, 0);
            img.pixel(x, 29 - y) = rgba(0, 0, 255);
            img.pixel(39 - x, 29 - y) = rgba(255, 255, 255);
        }
    return img;
}

int distance(std::uint32_t a, std::uint32_t b)
{
    // The largest difference in one channel, not a sum: colours apart by 6, 8 and 0 have distance
    // 8.
    return std::max({std::abs(redOf(a) - redOf(b)), std::abs(greenOf(a) - greenOf(b)), std::abs(blueOf(a) - blueOf(b))});
}

Bytes transparentGif()
{
    GifImage gif;
    gif.width = 2;
    gif.height = 2;
    gif.palette = {rgba(0, 0, 0), rgba(255, 255, 255)};
    GifFrame f;
    f.width = f.height = 2;
    // Both palette entries are used, so the image has opaque and see-through pixels whichever
    // entry is the transparent one.
    f.indices = {0, 1, 1, 0};
    f.control = GifControl{GifDisposal::Unspecified, false, true, 1, 0};
    gif.frames = {f};
    return encodeGif(gif);
}

const Bytes kPlaceableWmf = {0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0x40, 0x0B, 0xA0, 0x05, 0xA0, 0x05,
                             0, 0, 0, 0, 0, 0, 1, 0, 9, 0, 0, 3};

Bytes emfHeader()
{
    Bytes b(88, 0);
    // Writes little-endian. The cast to unsigned comes before the shift, so the bytes are well
    // defined for negative values too.
    auto put32 = [&](std::size_t at, std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + std::size_t(i)] = std::uint8_t(std::uint32_t(v) >> (8 * i));
    };
    put32(0, 1);
    put32(4, 88);
    put32(32, 2540);   // frame: 1 inch by half an inch
    put32(36, 1270);
    b[40] = ' ';
    b[41] = 'E';
    b[42] = 'M';
    b[43] = 'F';
    return b;
}

class TempDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time out of each other's folder.
        dir = fs::temp_directory_path() / ("kq_pic_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string write(const std::string& name, const Bytes& bytes)
    {
        // Writing to a name already used replaces the file, which the reload test depends on. The
        // full path is returned so that it can go straight into SetImageNameL.
        writeFileAtomically(dir / name, bytes);
        return (dir / name).string();
    }
    fs::path dir;
};

} // namespace

TEST(PictureImport, BitmapBecomesAGifOfTheSameSizeAndColours)
{
    RgbaImage bitmap = testBitmap();
    // The extension is in capitals to show that its case does not matter.
    auto imported = convertPictureForImport(encodeBmp(bitmap), ".BMP");
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->extension, ".gif");
    EXPECT_TRUE(imported->isGif);
    EXPECT_FALSE(imported->transparent);
    EXPECT_EQ(imported->width, 40);
    EXPECT_EQ(imported->height, 30);

    Picture gif = Picture::decode(imported->bytes);
    ASSERT_TRUE(gif.isGif());
    ASSERT_EQ(gif.width(), 40);
    ASSERT_EQ(gif.height(), 30);
    // The ramp alone has far more colours than a GIF palette can hold, so the conversion must
    // approximate. That is why the pixels are compared with a tolerance: 16 per channel anywhere,
    // and 8 inside the solid marks.
    ASSERT_LE(gif.gif()->paletteOf(gif.gif()->frames[0]).size(), 256u);
    const RgbaImage& shown = gif.frames()[0].image;
    int worst = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            worst = std::max(worst, distance(shown.pixel(x, y), bitmap.pixel(x, y)));
    EXPECT_LE(worst, 16);
    // Solid marks stay where they were.
    EXPECT_LE(distance(shown.pixel(1, 1), rgba(255, 0, 0)), 8);
    EXPECT_LE(distance(shown.pixel(38, 1), rgba(0, 255, 0)), 8);
    EXPECT_LE(distance(shown.pixel(1, 28), rgba(0, 0, 255)), 8);
    EXPECT_LE(distance(shown.pixel(38, 28), rgba(255, 255, 255)), 8);
}

TEST(PictureImport, BitmapFallsBackToJpegWhenTheGifConversionFails)
{
    // The GIF encoder is passed in, so a failure can be forced. Its PictureError must not reach
    // the caller; the same bitmap is stored as JPEG instead.
    ImportedPicture out = convertBitmapForImport(testBitmap(), [](const RgbaImage&) -> Bytes {
        throw PictureError("no");
    });
    EXPECT_EQ(out.extension, ".jpg");
    EXPECT_FALSE(out.isGif);
    Picture jpeg = Picture::decode(out.bytes);
    EXPECT_EQ(jpeg.format(), PictureFormat::Jpeg);
    EXPECT_EQ(jpeg.width(), 40);
    EXPECT_EQ(jpeg.height(), 30);
}

TEST(PictureImport, AcceptedFormatsAreStoredAsTheyAre)
{
    Bytes gif = transparentGif();
    Bytes jpeg = encodeJpeg(testBitmap());
    struct Case {
        const char* extension;
        Bytes bytes;
        bool isGif;
        bool transparent;
        int width, height;
    };
    // A whole file name works as well as a bare extension. The EMF frame of 1 by half an inch
    // gives 96 by 48, that is 96 pixels to the inch.
    for (const Case& c : {Case{".gif", gif, true, true, 2, 2}, Case{"Photo.JPG", jpeg, false, false, 40, 30},
                          Case{".jpeg", jpeg, false, false, 40, 30}, Case{".wmf", kPlaceableWmf, false, false, 192, 96},
                          Case{"x.EMF", emfHeader(), false, false, 96, 48}}) {
        auto out = convertPictureForImport(c.bytes, c.extension);
        ASSERT_TRUE(out) << c.extension;
        // The bytes must be identical: encoding a JPEG again would lose quality.
        EXPECT_EQ(out->bytes, c.bytes) << c.extension;
        EXPECT_EQ(out->isGif, c.isGif) << c.extension;
        EXPECT_EQ(out->transparent, c.transparent) << c.extension;
        EXPECT_EQ(out->width, c.width) << c.extension;
        EXPECT_EQ(out->height, c.height) << c.extension;
    }
}

TEST(PictureImport, OtherFilesAreRefused)
{
    Bytes gif = transparentGif();
    Bytes bmp = encodeBmp(testBitmap());
    struct Case {
        const char* extension;
        Bytes bytes;
    };
    // Extension and content must agree: a valid GIF is refused as ".jpg", ".bmp", ".png" or with
    // no extension. The files cut to 20 and 60 bytes have the right start but not enough data, so
    // a matching signature is not sufficient.
    for (const Case& c : {Case{".png", {0x89, 'P', 'N', 'G', 13, 10, 26, 10}}, Case{".png", gif}, Case{"", gif},
                          Case{".tif", bmp}, Case{".jpg", gif}, Case{".gif", bmp}, Case{".bmp", gif},
                          Case{".gif", Bytes(gif.begin(), gif.begin() + 20)}, Case{".bmp", Bytes(bmp.begin(), bmp.begin() + 60)},
                          Case{".wmf", {1, 2, 3}}})
        EXPECT_FALSE(convertPictureForImport(c.bytes, c.extension)) << c.extension;
}

TEST(PictureImport, ExtensionIsLowerCaseWithItsDot)
{
    // Backslashes count as separators on every platform. A dot in a folder name, as in "a.b", is
    // no extension, and of several dots in the file name the last one decides.
    EXPECT_EQ(pictureExtension("C:\\Img\\Logo.GIF"), ".gif");
    EXPECT_EQ(pictureExtension("/tmp/a.b/photo"), "");
    EXPECT_EQ(pictureExtension("archive.tar.JPEG"), ".jpeg");
}

using XBKpictureTest = TempDir;

TEST_F(XBKpictureTest, LoadsByNameAndEmptiesOnBadFiles)
{
    TXBKpicture p;
    EXPECT_TRUE(p.Empty());
    EXPECT_TRUE(p.IsOpaque());   // no graphic

    std::string good = write("a.bmp", encodeBmp(testBitmap()));
    p.SetImageNameL(good);
    EXPECT_EQ(p.ImageNameL(), good);
    EXPECT_EQ(p.Width(), 40);

    // The same name again does not reload, even when the file changed.
    write("a.bmp", Bytes{'x'});
    p.SetImageNameL(good);
    EXPECT_EQ(p.Width(), 40);

    // A file that can't be decoded leaves the picture empty instead of throwing, and so does a
    // missing one.
    p.SetImageNameL(write("b.gif", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'}));
    EXPECT_TRUE(p.Empty());
    p.SetImageNameL((dir / "missing.gif").string());
    EXPECT_TRUE(p.Empty());
    // This time the file is read again, because other names were set in between.
    p.SetImageNameL(good);   // now holds "x"
    EXPECT_TRUE(p.Empty());
    p.SetImageNameL("");
    EXPECT_TRUE(p.Empty());
    EXPECT_EQ(p.ImageNameL(), "");
}

TEST_F(XBKpictureTest, OpacityByFormat)
{
    // A GIF without transparency, to show that opacity depends on the content and not just on the
    // format. Both metafile kinds count as not opaque.
    Bytes opaqueGif = encodeGif(gifFromRgba(testBitmap()));
    struct Case {
        const char* name;
        Bytes bytes;
        bool opaque;
    };
    for (const Case& c : {Case{"a.bmp", encodeBmp(testBitmap()), true}, Case{"b.jpg", encodeJpeg(testBitmap()), true},
                          Case{"c.gif", opaqueGif, true}, Case{"d.gif", transparentGif(), false},
                          Case{"e.wmf", kPlaceableWmf, false}, Case{"f.emf", emfHeader(), false}}) {
        TXBKpicture p;
        p.SetImageNameL(write(c.name, c.bytes));
        EXPECT_FALSE(p.Empty()) << c.name;
        EXPECT_EQ(p.IsOpaque(), c.opaque) << c.name;
    }
}

TEST_F(XBKpictureTest, GifTransparencyRewritesTheFile)
{
    TXBKpicture gif;
    gif.SetImageNameL(write("a.gif", encodeGif(gifFromRgba(testBitmap()))));
    ASSERT_TRUE(gif.IsOpaque());
    EXPECT_TRUE(gif.SetGifTransparency(true));
    EXPECT_FALSE(gif.IsOpaque());
    // A fresh object is needed to see what is on disk, since setting the same name again on the
    // first one would not reload the file.
    TXBKpicture reread;
    reread.SetImageNameL(gif.ImageNameL());
    EXPECT_FALSE(reread.IsOpaque());
    EXPECT_TRUE(gif.SetGifTransparency(false));
    EXPECT_TRUE(gif.IsOpaque());

    TXBKpicture bmp;
    bmp.SetImageNameL(write("b.bmp", encodeBmp(testBitmap())));
    // Taken before the call, so the comparison proves that a refused change leaves the file
    // untouched.
    Bytes before = readFileBytes(bmp.ImageNameL());
    EXPECT_FALSE(bmp.SetGifTransparency(true));
    EXPECT_EQ(readFileBytes(bmp.ImageNameL()), before);
}
