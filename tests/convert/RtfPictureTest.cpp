// Pictures as RTF picture groups: each format with its own blip, sizes in
// the units RTF wants, and the bytes written exactly.
#include "convert/RtfPicture.h"
#include "platform/GifCodec.h"
#include "platform/JpegCodec.h"
#include "platform/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kq;

namespace {

void put16RtfPicture(Bytes& b, std::size_t at, int v)
{
    b[at] = std::uint8_t(v & 0xFF);
    b[at + 1] = std::uint8_t((v >> 8) & 0xFF);
}

void put32RtfPicture(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

// A placeable header over a box of 0..w by 0..h at the given units per inch,
// then the metafile bytes.
Bytes placeable(int w, int h, int inch, const Bytes& body)
{
    // Sized once: GCC 12 warns falsely about inserting after a 22-byte vector.
    Bytes b(22 + body.size(), 0);
    put32RtfPicture(b, 0, 0x9AC6CDD7);
    put16RtfPicture(b, 10, w);
    put16RtfPicture(b, 12, h);
    put16RtfPicture(b, 14, inch);
    std::copy(body.begin(), body.end(), b.begin() + 22);
    return b;
}

std::string hexOf(const Bytes& bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

} // namespace

TEST(RtfPicture, WindowsMetafiles)
{
    const Bytes body {1, 0, 9, 0, 0, 3, 0xAB};
    const RtfPictureData data = RtfWindowsMetafile(placeable(1440, 720, 1440, body), 10, 10);
    EXPECT_EQ(data.blip, "\\wmetafile8");
    EXPECT_EQ(data.width, 2540);
    EXPECT_EQ(data.height, 1270);
    EXPECT_EQ(data.bytes, body);

    // Without a placeable header: the bytes as they are, the pixel size at 96 dpi.
    const RtfPictureData bare = RtfWindowsMetafile(body, 96, 48);
    EXPECT_EQ(bare.bytes, body);
    EXPECT_EQ(bare.width, 2540);
    EXPECT_EQ(bare.height, 1270);
    // A header that claims no units per inch falls back too.
    EXPECT_EQ(RtfWindowsMetafile(placeable(100, 100, 0, body), 96, 96).width, 2540);
}

TEST(RtfPicture, EnhancedMetafiles)
{
    Bytes emf(88, 0);
    put32RtfPicture(emf, 0, 1);
    put32RtfPicture(emf, 24, 100);
    put32RtfPicture(emf, 28, 200);
    put32RtfPicture(emf, 32, 2100);
    put32RtfPicture(emf, 36, 1200);
    const RtfPictureData data = RtfEnhancedMetafile(emf, 1, 1);
    EXPECT_EQ(data.blip, "\\emfblip");
    EXPECT_EQ(data.width, 2000);
    EXPECT_EQ(data.height, 1000);
    EXPECT_EQ(data.bytes, emf);
    EXPECT_EQ(RtfEnhancedMetafile(Bytes(10, 0), 96, 96).width, 2540);
}

TEST(RtfPicture, JpegKeepsItsBytesAndBitmapsNeedAnEncoder)
{
    RgbaImage image(20, 10, rgba(10, 20, 30));
    const Bytes jpeg = encodeJpeg(image, 90);
    const Picture picture = Picture::decode(jpeg);
    ASSERT_EQ(picture.format(), PictureFormat::Jpeg);
    const std::optional<RtfPictureData> data = RtfPictureOf(picture, nullptr);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->blip, "\\jpegblip");
    EXPECT_EQ(data->bytes, jpeg);
    EXPECT_EQ(data->width, 20);
    EXPECT_EQ(data->height, 10);

    const Picture gif = Picture::fromGif(gifFromRgba(image));
    EXPECT_FALSE(RtfPictureOf(gif, nullptr));
    EXPECT_FALSE(RtfPictureOf(gif, [](const RgbaImage&) { return std::optional<std::vector<std::uint8_t>>(); }));
    const auto png = RtfPictureOf(gif, [](const RgbaImage& i) {
        return std::optional<std::vector<std::uint8_t>>(std::vector<std::uint8_t>(std::size_t(i.width), 7));
    });
    ASSERT_TRUE(png);
    EXPECT_EQ(png->blip, "\\pngblip");
    EXPECT_EQ(png->bytes, Bytes(20, 7));
    EXPECT_FALSE(RtfPictureOf(Picture(), nullptr));
}

TEST(RtfPicture, GroupWritesHexLinesOf64Digits)
{
    Bytes bytes(70);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i * 7);
    const std::string group = RtfPictureGroup({"\\pngblip", 200, 100, bytes}, 3000, 1500);
    const std::string hex = hexOf(bytes);
    EXPECT_EQ(group, "{\\pict\\pngblip\\picw200\\pich100\\picwgoal3000\\pichgoal1500\r\n" + hex.substr(0, 64) + "\r\n"
                         + hex.substr(64, 64) + "\r\n" + hex.substr(128) + "}");
    EXPECT_EQ(RtfPictureGroup({"\\pngblip", 1, 1, Bytes(32, 0)}, 1, 1),
              "{\\pict\\pngblip\\picw1\\pich1\\picwgoal1\\pichgoal1\r\n" + std::string(64, '0') + "}");
}
