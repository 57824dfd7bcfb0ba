/*
 * Checks how pictures are sized and painted on paper, down to single pixels. A scale is the number
 * of printer pixels for 100 picture pixels; PrintContext derives it, the size functions apply it
 * and limit it to the printable area, and the print functions paint the result. The fixture opens
 * a job on an in-memory device, the tests paint through its painter, and Sheet() ends the job to
 * give the image to probe. Painting must therefore be done before Sheet() is called.
 */
#include "printing/PrintPictures.h"

#include "platform/Picture.h"
#include "printing/ImagePrintDevice.h"
#include "printing/PrintContext.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace kq {
namespace {

constexpr float k600Dpi = 600.0f / 2540; // printer pixels per hundredth of a millimetre
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);

QImage Filled(QSize size, QRgb colour)
{
    // This format has no alpha channel, so the pictures made here are fully opaque.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A 100 mm square sheet at 600 dpi (2362 printer pixels a side).
class PrintPictures : public ::testing::Test {
protected:
    // The context is built from the device's sheet size, which works because device is declared
    // before context and so is constructed first. Swapping the two members would read a device
    // that does not exist yet.
    explicit PrintPictures(std::int32_t margin = 0)
        : context(PrintSetup{margin, margin, margin, margin, k600Dpi, k600Dpi}, device.SheetPixels())
    {
        device.BeginJob("test");
    }
    // Sheet() may already have ended the job, so EndJob has to accept a second call.
    ~PrintPictures() override { device.EndJob(); }

    QPainter& Painter() { return device.Painter(); }
    // Ends the job and gives its sheet.
    const QImage& Sheet()
    {
        device.EndJob();
        // The reference points into the device's list of sheets, so it should not be used after
        // another sheet is added.
        return device.Sheets().back();
    }
    // Where a row of the sheet stops being `colour`, from x = 0.
    int RunLength(const QImage& sheet, int y, QRgb colour)
    {
        // Gives 0 if the first pixel already has another colour, and the full width if the row
        // never changes.
        int x = 0;
        while (x < sheet.width() && sheet.pixel(x, y) == colour)
            ++x;
        return x;
    }

    ImagePrintDevice device = ImagePrintDevice::AtResolution(QSizeF(100, 100), 600);
    PrintContext context;
};

class ClampedPictures : public PrintPictures {
protected:
    ClampedPictures() : PrintPictures(2500) {} // 25 mm: 1181 printer pixels each side
};

TEST_F(PrintPictures, HundredPixelsAtTheDefaultScaleAreTwentyFiveMillimetres)
{
    const std::int32_t hps = context.HorzPictureScale(2500);
    ASSERT_EQ(hps, 591);
    PrintBitmapScaled(context, Painter(), QPoint(0, 0), Filled(QSize(100, 10), kRed), {hps, hps});
    const QImage& sheet = Sheet();
    EXPECT_EQ(RunLength(sheet, 5, kRed), 591);
    EXPECT_EQ(sheet.pixel(5, 58), kRed); // 10 × 591 / 100 = 59 rows
    EXPECT_EQ(sheet.pixel(5, 59), kWhite);
}

TEST_F(PrintPictures, PlacedPictureShownAtHalfSize)
{
    const auto scale = PlacedPictureScale(QSize(200, 100), QSize(100, 50), 591, 591);
    ASSERT_TRUE(scale);
    // 591 × 100 / 200 = 295.5 is cut to 295, not rounded up, so 200 pixels print 590 wide below.
    EXPECT_EQ(scale->x, 295);
    EXPECT_EQ(scale->y, 295);
    PrintBitmapScaled(context, Painter(), QPoint(0, 0), Filled(QSize(200, 100), kBlue), *scale);
    const QImage& sheet = Sheet();
    EXPECT_EQ(RunLength(sheet, 0, kBlue), 590);
    // A natural width of zero gives no scale, as there is nothing to divide by.
    EXPECT_FALSE(PlacedPictureScale(QSize(0, 100), QSize(100, 50), 591, 591));
}

TEST_F(ClampedPictures, WideAndTallPicturesKeepToThePrintableArea)
{
    // The two 25 mm margins together take 5000 × 600 / 2540 = 1181 pixels of the 2362.
    ASSERT_EQ(context.PrintableWidth(), 2362 - 1181);
    ASSERT_EQ(context.PrintableHeight(), 2362 - 1181);
    struct Case {
        QSize bitmap;
        QSize printed;
    } cases[] = {
        {QSize(100, 10), QSize(591, 59)},      // fits
        {QSize(2000, 100), QSize(1181, 59)},   // as wide as the printable width
        {QSize(10, 2000), QSize(6, 1181)},     // as tall as the printable height
        {QSize(4000, 4000), QSize(1181, 1181)},
    };
    // At 591 the second bitmap would print 11820 wide, so it is cut to 1181 and its height follows
    // in proportion: 1181 × 100 / 2000 = 59. The third is limited by its height, and its width
    // becomes 1181 × 10 / 2000 = 5.9, rounded to 6.
    for (const Case& c : cases)
        EXPECT_EQ(PrintedBitmapSize(context, c.bitmap, {591, 591}), c.printed) << c.bitmap.width();

    PrintBitmapScaled(context, Painter(), QPoint(context.OriginX(), 0), Filled(QSize(2000, 100), kRed),
                      {591, 591});
    const QImage& sheet = Sheet();
    // The four probes sit on both sides of each edge: the picture fills exactly 1181 columns, from
    // the origin to origin + 1180.
    EXPECT_EQ(sheet.pixel(context.OriginX() - 1, 10), kWhite);
    EXPECT_EQ(sheet.pixel(context.OriginX(), 10), kRed);
    EXPECT_EQ(sheet.pixel(context.OriginX() + 1180, 10), kRed);
    EXPECT_EQ(sheet.pixel(context.OriginX() + 1181, 10), kWhite);
}

TEST_F(PrintPictures, TwentyPixelTilesFollowEachOtherWithoutGapOrOverlap)
{
    // 20 × 591 / 100 = 118.2, rounded to 118.
    ASSERT_EQ(TileSize(QSize(20, 20), 591, 591), QSize(118, 118));
    // A picture with a red first column and row, so every tile's edge shows.
    QImage picture = Filled(QSize(20, 20), kBlue);
    for (int i = 0; i < 20; ++i) {
        picture.setPixel(0, i, kRed);
        picture.setPixel(i, 0, kRed);
    }
    const QRect area(100, 200, 1000, 700);
    const QPoint phase(30, 7); // a cell's place in its table
    // Small tiles, and tiles too big to prepare at their printed size.
    for (const QSize tileSize : {QSize(118, 118), QSize(2100, 2100)}) {
        // Each tile size gets its own device of the same dimensions, so the second pass starts on
        // a white sheet and the fixture's open job is left alone.
        ImagePrintDevice sheets(device.SheetPixels(), device.SheetMillimetres());
        sheets.BeginJob("tiles");
        PrintTiles(context, sheets.Painter(), area, picture, tileSize, phase);
        sheets.EndJob();
        const QImage& sheet = sheets.Sheets().back();
        // The expected pixels come from scaling one whole tile the same plain way, so the
        // comparison can be exact.
        const QImage tile = picture.scaled(tileSize);
        const int tw = tileSize.width(), th = tileSize.height();
        // Rows 200 and 899 are the first and last of the area. The pattern counts from the sheet's
        // corner shifted by the phase, not from the area's corner: with 118 pixel tiles, x = 100
        // shows tile column (100 + 30) % 118 = 12.
        for (int y : {200, 260, 500, 899})
            for (int x = 100; x < 1100; ++x)
                ASSERT_EQ(sheet.pixel(x, y), tile.pixel((x + 30) % tw, (y + 7) % th)) << x << ',' << y << " tile " << tw;
        // Nothing outside the area.
        EXPECT_EQ(sheet.pixel(99, 300), kWhite);
        EXPECT_EQ(sheet.pixel(1100, 300), kWhite);
        EXPECT_EQ(sheet.pixel(300, 199), kWhite);
        EXPECT_EQ(sheet.pixel(300, 900), kWhite);
    }
}

TEST_F(PrintPictures, OnePixelTileAtTheSmallestScaleStillCoversTheSheet)
{
    const std::int32_t hps = context.HorzPictureScale(20);
    ASSERT_EQ(hps, 5);
    const QSize tileSize = TileSize(QSize(1, 1), hps, hps);
    // 1 × 5 / 100 would round to zero, and tiles of no size could never fill an area, so the size
    // is held at one pixel at least.
    EXPECT_EQ(tileSize, QSize(1, 1));
    PrintTiles(context, Painter(), QRect(QPoint(0, 0), device.SheetPixels()), Filled(QSize(1, 1), kRed), tileSize);
    const QImage& sheet = Sheet();
    EXPECT_EQ(sheet.pixel(0, 0), kRed);
    // The sheet is 2362 pixels a side, so this is its last pixel.
    EXPECT_EQ(sheet.pixel(2361, 2361), kRed);
}

TEST_F(PrintPictures, TransparentGifPrintsWhite)
{
    GifImage gif;
    gif.width = 2;
    gif.height = 1;
    gif.palette = {rgba(255, 0, 0), rgba(0, 0, 255)};
    GifFrame frame;
    frame.width = 2;
    frame.height = 1;
    frame.indices = {0, 1};
    frame.control = GifControl{};
    // Index 1, the blue right-hand pixel, is marked transparent. Blue on the sheet would mean that
    // the marking was lost.
    frame.control->transparent = true;
    frame.control->transparentIndex = 1;
    gif.frames.push_back(frame);
    const Picture picture = Picture::fromGif(gif);
    ASSERT_FALSE(picture.frames().empty());
    const QImage image = PrintImageOf(picture);
    // The image must still carry the transparency at this point, otherwise the white found later
    // would prove nothing about the print functions.
    ASSERT_EQ(qAlpha(image.pixel(1, 0)), 0);

    // A scale of 10000 makes each picture pixel 100 printer pixels wide, so the image covers 200 ×
    // 100: x = 50 falls in the red pixel and x = 150 in the transparent one.
    PrintGraphicOnWhite(context, Painter(), QPoint(0, 0), image, {10000, 10000});
    // As a background tile too.
    PrintTiles(context, Painter(), QRect(0, 500, 400, 100), image, QSize(200, 100));
    // A bitmap with a transparent colour.
    PrintBitmapTransparent(context, Painter(), QPoint(0, 1000), Filled(QSize(2, 1), kBlue).copy(),
                           {10000, 10000}, kBlue);
    const QImage& sheet = Sheet();
    EXPECT_EQ(sheet.pixel(50, 50), kRed);
    EXPECT_EQ(sheet.pixel(150, 50), kWhite);
    EXPECT_EQ(sheet.pixel(50, 550), kRed);
    EXPECT_EQ(sheet.pixel(150, 550), kWhite);
    EXPECT_EQ(sheet.pixel(350, 550), kWhite);
    // The area is two tiles of 200 wide, so red returns at 250 and white at 350.
    EXPECT_EQ(sheet.pixel(250, 550), kRed);
    // The whole bitmap has the transparent colour, so nothing of it is seen.
    EXPECT_EQ(sheet.pixel(50, 1050), kWhite);
}

TEST_F(PrintPictures, OpaquePictureDrawnAsItIs)
{
    // At 1000 per 100 each pixel prints 10 wide, so three pixels from 10 on cover 10 to 39, and 40
    // is white again.
    PrintGraphic(context, Painter(), QPoint(10, 10), Filled(QSize(3, 3), kBlue), {1000, 1000});
    // A picture with no content gives a null image, which callers can test for.
    EXPECT_TRUE(PrintImageOf(Picture()).isNull());
    const QImage& sheet = Sheet();
    EXPECT_EQ(sheet.pixel(10, 10), kBlue);
    EXPECT_EQ(sheet.pixel(39, 39), kBlue);
    EXPECT_EQ(sheet.pixel(40, 40), kWhite);
}

} // namespace
} // namespace kq
