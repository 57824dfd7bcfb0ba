// PNG pictures of RTF files through Qt's image reader.
#include "convert/qt/RtfPngDecoder.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace kq {
namespace {

// Encodes an image in memory, so the decoder gets real PNG bytes without a fixture file. The
// buffer has to be open for writing before save().
std::vector<std::uint8_t> png(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {data.begin(), data.end()};
}

TEST(RtfPngDecoder, DecodesPixels)
{
    // Unequal sides and one odd pixel in the last column and row reveal swapped axes, and three
    // different channel values reveal a wrong colour order.
    QImage image(5, 3, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30));
    image.setPixel(4, 2, qRgb(200, 100, 50));
    const RgbaImage out = DecodeRtfPng(png(image));
    ASSERT_EQ(out.width, 5);
    ASSERT_EQ(out.height, 3);
    EXPECT_EQ(out.pixel(0, 0), rgba(10, 20, 30));
    EXPECT_EQ(out.pixel(4, 2), rgba(200, 100, 50));
}

TEST(RtfPngDecoder, RefusesDamagedAndOversizedPictures)
{
    std::vector<std::uint8_t> bytes = png(QImage(4, 4, QImage::Format_RGB32));
    // Twenty bytes end inside the header chunk, after the width and before the height. An empty
    // picture is the sign of refusal, for damaged and for absent data alike.
    EXPECT_TRUE(DecodeRtfPng(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 20)).empty());
    EXPECT_TRUE(DecodeRtfPng({}).empty());
    // The header claims 100000 x 100000 pixels: refused before decoding.
    bytes[16] = 0x00, bytes[17] = 0x01, bytes[18] = 0x86, bytes[19] = 0xA0;
    // The PNG header stores width at byte 16 and height at byte 20, high byte first: 0x000186A0 is
    // 100000.
    bytes[20] = 0x00, bytes[21] = 0x01, bytes[22] = 0x86, bytes[23] = 0xA0;
    EXPECT_TRUE(DecodeRtfPng(bytes).empty());
}

} // namespace
} // namespace kq
