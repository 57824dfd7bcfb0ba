/*
 * Builds WMF and EMF files in memory, draws them and reads single pixels back, so no picture files
 * are needed. The fixtures give the bytes, the natural size and a few probe points, and are drawn
 * at 200 x 100 from the raw bytes and at 400 x 200 through a decoded Picture. The other tests
 * cover text placement, clipping to the target, damaged files, the scale that bounds the work of
 * heavy drawings, and the DIB decoder alone.
 */
#include "platform/qt/MetafileDib.h"
#include "platform/qt/MetafilePlayer.h"
#include "platform/qt/MetafileWork.h"
#include "platform/qt/PictureImage.h"

#include "platform/Picture.h"
#include "tests/support/MetafileFixtures.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace kq;
using namespace kq::test;

namespace {

// Metafile colours keep red in the low byte (0x00BBGGRR), the reverse of the qRgb values the
// probes expect.
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0xFF0000;

// A point in the 200 x 100 drawing; the test doubles both coordinates for the larger one.
struct Probe {
    int x;
    int y;
    QRgb colour;   // 0: transparent (nothing drawn)
};

// The size in natural is what Picture::decode must report, whatever size the drawing is made at.
struct Fixture {
    std::string name;
    MetaBytes bytes;
    QSize natural;
    std::vector<Probe> probes;
};

// Logical space 2000 x 1000 twips: 133 x 66 pixels, drawn at 200 x 100.
MetaBytes placeable(WmfWriter& w) { return w.bytes(0, 0, 2000, 1000, 1440); }

// At 96 pixels per inch the WMF box of 2000 x 1000 twips is 133.3 x 66.7 pixels; the expected 133
// x 66 drops the fractions. The EMF fixtures state their size as 200 x 100, so there one unit is
// one pixel of the drawing.
std::vector<Fixture> fixtures()
{
    std::vector<Fixture> all;
    {
        WmfWriter w;
        // WMF objects take numbers in the order they are created: the brush is 0 and the pen 1,
        // and select() must follow that order. Ten units make a pixel, so the rectangle covers 20
        // to 180 across and 20 to 80 down, and the probes near the corners stay empty.
        w.window(0, 0, 2000, 1000).brush(0, kRed).select(0).pen(5, 0, 0).select(1).rectangle(200, 200, 1800, 800);
        all.push_back({"red rectangle", placeable(w), {133, 66}, {{100, 50, qRgb(255, 0, 0)}, {5, 5, 0}, {195, 95, 0}}});
    }
    {
        // No window records: the placeable box is the frame.
        WmfWriter w;
        // The ellipse touches the box's sides but not its corners, which is where the two
        // transparent probes lie.
        w.brush(0, kBlue).select(0).pen(5, 0, 0).select(1).ellipse(0, 0, 2000, 1000);
        all.push_back({"blue ellipse", placeable(w), {133, 66}, {{100, 50, qRgb(0, 0, 255)}, {3, 3, 0}, {196, 96, 0}}});
    }
    {
        WmfWriter w;
        // The pen is 100 units wide, or 10 pixels: the first stroke runs along y = 20 and the
        // second down x = 190. The point (100, 60) is off both.
        w.window(0, 0, 2000, 1000).pen(0, 100, kGreen).select(0).polyline({{100, 200}, {1900, 200}, {1900, 900}});
        all.push_back({"polyline", placeable(w), {133, 66},
                       {{100, 20, qRgb(0, 255, 0)}, {190, 60, qRgb(0, 255, 0)}, {100, 60, 0}}});
    }
    {
        // These colours are 0xRRGGBB, unlike the brush colours above, and run from the top row
        // down: red and green, then blue and white. Stretched to 200 x 100, each quadrant takes
        // 100 x 50 pixels, and the probes sit well inside them.
        const std::vector<std::uint32_t> quadrants = {0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00,  //
                                                      0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00,  //
                                                      0x0000FF, 0x0000FF, 0xFFFFFF, 0xFFFFFF,  //
                                                      0x0000FF, 0x0000FF, 0xFFFFFF, 0xFFFFFF};
        WmfWriter w;
        w.window(0, 0, 2000, 1000).stretchDib(0, 0, 2000, 1000, 4, 4, Dib24(4, 4, quadrants));
        all.push_back({"4x4 DIB", placeable(w), {133, 66},
                       {{40, 20, qRgb(255, 0, 0)}, {160, 20, qRgb(0, 255, 0)}, {40, 80, qRgb(0, 0, 255)},
                        {160, 80, qRgb(255, 255, 255)}}});
    }
    {
        EmfWriter e;
        // An EMF brush names its own slot, here 1, instead of taking the next free number.
        e.brush(1, 0, kRed).select(1).select(0x80000008).rectangle(20, 20, 180, 80);
        all.push_back({"EMF red rectangle", e.bytes(200, 100), {200, 100}, {{100, 50, qRgb(255, 0, 0)}, {5, 5, 0}}});
    }
    {
        // A 50 x 50 square, scaled twice across and moved right by 100.
        EmfWriter e;
        // x becomes 2x + 100 and y becomes 2y, so the square lands on 100 to 200 across and 0 to
        // 100 down. Without the shift it would cover the empty probe at (50, 50).
        e.brush(1, 0, kBlue).select(1).select(0x80000008).worldTransform(2, 0, 0, 2, 100, 0).rectangle(0, 0, 50, 50);
        all.push_back({"EMF world transform", e.bytes(200, 100), {200, 100},
                       {{150, 50, qRgb(0, 0, 255)}, {195, 95, qRgb(0, 0, 255)}, {50, 50, 0}}});
    }
    {
        EmfWriter e;
        // The slanted side is the line x/200 + y/100 = 1. The probe (20, 20) gives 0.3 and is
        // inside; (120, 80) gives 1.4 and is outside, and also left of the DIB, which starts at x
        // = 150.
        e.brush(1, 0, kGreen).select(1).select(0x80000008).polygon16({{0, 0}, {200, 0}, {0, 100}});
        const std::vector<std::uint32_t> white(4, 0xFFFFFF);
        e.stretchDib(150, 60, 40, 30, 2, 2, Dib24(2, 2, white));
        all.push_back({"EMF polygon and DIB", e.bytes(200, 100), {200, 100},
                       {{20, 20, qRgb(0, 255, 0)}, {170, 75, qRgb(255, 255, 255)}, {120, 80, 0}}});
    }
    {
        // A clip rectangle 20,000,000 units long and 10 wide, turned by 45
        // degrees about the centre: a band across the picture, and beyond
        // it by millions of pixels.
        EmfWriter e;
        e.brush(1, 0, kRed).select(1).select(0x80000008).worldTransform(0.7071f, 0.7071f, -0.7071f, 0.7071f, 100, 50);
        // The transform goes back to identity after the clip is set, so the band must keep the
        // rotation in force when it was recorded, while the rectangle that fills it is plain. The
        // band follows the diagonal through (100, 50): (130, 80) is 30 right and 30 down, so on
        // it, whereas (100, 90) is about 28 pixels away from a band 5 to each side.
        e.record(30, EmfWriter::ints({-10000000, -5, 10000000, 5})).worldTransform(1, 0, 0, 1, 0, 0);
        e.rectangle(0, 0, 200, 100);
        all.push_back({"EMF clip band under a rotation", e.bytes(200, 100), {200, 100},
                       {{100, 50, qRgb(255, 0, 0)}, {130, 80, qRgb(255, 0, 0)}, {70, 20, qRgb(255, 0, 0)},
                        {100, 90, 0}, {170, 10, 0}, {30, 80, 0}}});
    }
    return all;
}

std::string hex(QRgb c) { return QString::number(c, 16).toStdString(); }

} // namespace

TEST(MetafilePlayer, FixturesDrawAtAnySize)
{
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        const Picture picture = Picture::decode(f.bytes);
        ASSERT_TRUE(picture.isMetafile());
        EXPECT_EQ(QSize(picture.width(), picture.height()), f.natural);
        const QImage image = MetafileImage(f.bytes, QSize(200, 100)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(200, 100));
        for (const Probe& p : f.probes) {
            const QRgb got = image.pixel(p.x, p.y);
            // Zero cannot be mistaken for black, since opaque black is 0xFF000000; for these
            // points the alpha alone is checked.
            if (p.colour == 0) {
                EXPECT_EQ(qAlpha(got), 0) << p.x << "," << p.y << " " << hex(got);
            } else {
                EXPECT_EQ(got, p.colour) << p.x << "," << p.y << " " << hex(got);
            }
        }
        // Twice the size: the same drawing, twice as large.
        const QImage large = PictureImage(picture, QSize(400, 200)).convertToFormat(QImage::Format_ARGB32);
        for (const Probe& p : f.probes) {
            if (p.colour != 0) {
                EXPECT_EQ(large.pixel(2 * p.x, 2 * p.y), p.colour) << p.x << "," << p.y;
            }
        }
    }
}

TEST(MetafilePlayer, TextIsDrawnWhereTheRecordPutsIt)
{
    // "Prova" in Arial, 300 twips high, at (150, 150) twips: 30 pixels
    // high at (15, 15) when 2000 x 1000 twips are drawn at 200 x 100.
    WmfWriter w;
    // A negative font height is the height of the characters without the extra leading, which is
    // why it is compared below with a font of 30 pixels.
    w.window(0, 0, 2000, 1000)
        .font(-300, "Arial")
        .select(0)
        .record(0x0102, {1})
        .record(0x0209, {0, 0})
        .textOut(150, 150, "Prova");
    const QImage image = MetafileImage(placeable(w), QSize(200, 100)).convertToFormat(QImage::Format_ARGB32);
    // Grows to the bounding box of the pixels more than half opaque, so faint edge smoothing does
    // not widen it.
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 128)
                ink |= QRect(x, y, 1, 1);
    ASSERT_FALSE(ink.isEmpty());
    // The expected sizes come from Qt's metrics, not fixed numbers, so they follow whatever face
    // the machine supplies for Arial.
    QFont arial("Arial");
    arial.setPixelSize(30);
    const int width = QFontMetrics(arial).horizontalAdvance("Prova");
    EXPECT_NEAR(ink.left(), 15, 3);
    // The record's point is the top of the text cell, not the baseline; the capital P begins
    // lower, by the ascent less the height of a capital.
    EXPECT_NEAR(ink.top(), 15 + QFontMetrics(arial).ascent() - QFontMetrics(arial).capHeight(), 4);
    // The advance includes the blank margins beside the letters and the ink does not, hence a
    // tolerance of an eighth.
    EXPECT_NEAR(ink.width(), width, width / 8);
    EXPECT_LT(ink.bottom(), 15 + QFontMetrics(arial).height());
}

TEST(MetafilePlayer, DrawsInsideItsTargetOnly)
{
    WmfWriter w;
    // One unit is one pixel in the target, so without a clip this rectangle would cover the whole
    // 300 x 300 image and the white probes would turn red.
    w.window(0, 0, 100, 100).brush(0, kRed).select(0).rectangle(-500, -500, 600, 600);
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(50, 50);
    EXPECT_TRUE(DrawMetafile(painter, QRectF(50, 50, 100, 100), w.bytes()));
    painter.end();
    EXPECT_EQ(image.pixel(150, 150), qRgb(255, 0, 0));
    // The painter's own translation moves the target to (100, 100)-(200, 200).
    EXPECT_EQ(image.pixel(105, 150), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(95, 150), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(205, 150), qRgb(255, 255, 255));
    EXPECT_FALSE(DrawMetafile(painter, QRectF(0, 0, 10, 10), MetaBytes {'G', 'I', 'F', '8'}));
}

TEST(MetafilePlayer, HostileFilesDrawNothingOrPart)
{
    const MetaBytes good = [] {
        WmfWriter w;
        w.window(0, 0, 100, 100).brush(0, kRed).select(0).rectangle(0, 0, 100, 100);
        return w.bytes();
    }();
    // The first record starts after the 18-byte header.
    auto withRecordSize = [&](std::uint32_t words) {
        MetaBytes b(good.begin(), good.begin() + 18);
        // Swaps the four size bytes at 18 to 21 for the given count and keeps the rest, so the
        // size is the one thing that differs from the good file.
        put32(b, words);
        b.insert(b.end(), good.begin() + 22, good.end());
        return b;
    };
    // A DIB claiming 65535 x 65535 pixels with 4 bytes of rows.
    MetaBytes hugeDib = Dib24(1, 1, {0xFF0000});
    // Width and height are little-endian at bytes 4 and 8 of the header; filling the two low bytes
    // of each gives 65535.
    hugeDib[4] = hugeDib[5] = 0xFF;
    hugeDib[8] = hugeDib[9] = 0xFF;
    WmfWriter dibWriter;
    dibWriter.window(0, 0, 100, 100).stretchDib(0, 0, 100, 100, 65535, 65535, hugeDib);
    // Counts and offsets far beyond the records that hold them.
    WmfWriter counts;
    counts.window(0, 0, 100, 100).record(0x0325, {0x7FFF, 1, 2}).record(0x0538, {0xFFFF, 3, 3});
    EmfWriter emf;
    emf.record(4, EmfWriter::ints({0, 0, 0, 0, 0x7FFFFFFF}))
        .record(8, EmfWriter::ints({0, 0, 0, 0, 0x40000000, 0x40000000, 5}))
        .record(81, EmfWriter::ints({0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0x7FFFFFF0, 40, 80, 0x7FFFFFFF, 0, 0x00CC0020, 10, 10}))
        .record(84, EmfWriter::ints({0, 0, 0, 0, 1, 0, 0, 0, 0, 0x7FFFFFFF, 76, 0, 0, 0, 0, 0, 0}))
        .record(37, EmfWriter::ints({0x7FFFFFFF}))
        .record(75, EmfWriter::ints({0x7FFFFFF0, 5}))
        .handles(0xFFFF);
    MetaBytes emfTooLong = emf.bytes(100, 100);
    emfTooLong[88 + 4] = 0xFF;   // the first record's size past the end

    // The last case is the file left as it was and must draw red: it shows that the blank results
    // of the others come from the damage and not from the drawing itself.
    struct Case {
        const char* name;
        MetaBytes bytes;
        bool drawsRed;
    } cases[] = {
        {"record size 0", withRecordSize(0), false},
        {"record past the end", withRecordSize(0x7FFFFFFF), false},
        {"truncated", MetaBytes(good.begin(), good.begin() + 30), false},
        {"huge DIB", dibWriter.bytes(), false},
        {"huge counts", counts.bytes(), false},
        {"EMF huge counts and offsets", emf.bytes(100, 100), false},
        {"EMF record past the end", emfTooLong, false},
        {"header only", MetaBytes(good.begin(), good.begin() + 18), false},
        {"unchanged", good, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = MetafileImage(c.bytes, QSize(100, 100)).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(image.pixel(50, 50) == qRgb(255, 0, 0), c.drawsRed);
    }
}

// Records that each fill the whole picture: their work is their count
// times the picture's pixels, so a large drawing of many is made smaller,
// by a factor the records decide, and still shows what they draw.
TEST(MetafilePlayer, ManyWholePictureRecordsDrawSmallerNotBlank)
{
    const auto metafile = [](int records) {
        WmfWriter w;
        w.window(0, 0, 100, 100).brush(0, kGreen).select(0).pen(5, 0, 0).select(1);
        for (int i = 0; i < records; ++i)
            w.rectangle(0, 0, 100, 100);
        // The brush is the third object made, hence 2. This last record paints the left half red
        // over the green, so red there shows that the playing reached the end of the list.
        w.brush(0, kRed).select(2).rectangle(0, 0, 50, 100);
        return w.bytes();
    };
    const QSize size(512, 512);
    const MetaBytes few = metafile(10);
    const MetaBytes many = metafile(2000);
    // 10 whole pictures and a half are within the limit, so the scale is exactly 1 and not merely
    // near it.
    EXPECT_EQ(MetafileDrawScale(few, size), 1.0);

    const MetafileWork work = MeasureMetafile(many, size);
    // 2000 whole rectangles and the red half make 2000.5 pictures of 262,144 pixels, about 524
    // million.
    EXPECT_DOUBLE_EQ(work.area, 2000.5 * 512 * 512);
    EXPECT_EQ(work.stroked, 0.0);
    const double scale = MetafileDrawScale(many, size);
    // Work falls with the square of the scale, so the scale that just meets the limit is the
    // square root of limit over area.
    EXPECT_NEAR(scale, std::sqrt(kMaxMetafileWork / work.area), 1e-9);
    EXPECT_LT(scale, 0.6);

    for (const MetaBytes& bytes : {few, many}) {
        const QImage image = MetafileImage(bytes, size).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), size);
        // The colours meet at x = 256. A drawing made smaller and enlarged again may blend them
        // there, so the nearest probes, 240 and 272, keep 16 pixels away.
        for (const QPoint p : {QPoint(10, 10), QPoint(128, 256), QPoint(240, 500)})
            EXPECT_EQ(hex(image.pixel(p)), hex(qRgb(255, 0, 0))) << p.x() << "," << p.y();
        for (const QPoint p : {QPoint(272, 10), QPoint(384, 256), QPoint(500, 500)})
            EXPECT_EQ(hex(image.pixel(p)), hex(qRgb(0, 255, 0))) << p.x() << "," << p.y();
    }
}

TEST(MetafileDib, DecodesOnlyWhatIsDrawn)
{
    // 2000 x 2000 one-bit pixels (rows of 252 bytes) shown in 200 x 100 pixels.
    MetaBytes dib;
    // The 40-byte header: its own size, width, height, planes, bits per pixel and six zero fields.
    // Two palette entries follow, black for bit 0 and white for bit 1.
    put32(dib, 40);
    put32(dib, 2000);
    put32(dib, 2000);
    put16(dib, 1);
    put16(dib, 1);
    for (int i = 0; i < 6; ++i)
        put32(dib, 0);
    put32(dib, 0x000000);
    put32(dib, 0xFFFFFF);
    // 2000 bits are 250 bytes, rounded up to a multiple of four. With each bit set, the picture is
    // white throughout.
    dib.resize(dib.size() + 252 * 2000, 0xFF);
    // Spans do not own their bytes, so dib must stay alive and keep its size while they are used.
    std::span<const std::uint8_t> info, bits;
    ASSERT_TRUE(SplitPackedDib(dib, info, bits));
    EXPECT_EQ(DibSize(info), QSize(2000, 2000));
    const QImage image = DecodeDib(info, bits, QRect(), QSize(200, 100));
    EXPECT_EQ(image.size(), QSize(200, 100));
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255));
    // Rows missing: nothing.
    EXPECT_TRUE(DecodeDib(info, bits.first(bits.size() - 1), QRect(), QSize(200, 100)).isNull());
}
