/*
 * Checks the arithmetic that turns margins, picture scales and screen pixels into printer pixels.
 * A PrintSetup holds margins in hundredths of a millimetre and a factor per axis; PrintContext
 * combines it with the sheet's size in printer pixels and refuses a setup that leaves no room. The
 * last test covers the step before that, reading a PrintSetup from the page setup dialog.
 */
#include "printing/PrintContext.h"

#include "components/qt/TPageSetupDialog.h"
#include "model/MessageBoxRecorder.h"
#include "model/uConvert.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

PrintSetup EqualMargins(std::int32_t margin, float factor)
{
    return PrintSetup{margin, margin, margin, margin, factor, factor};
}

TEST(PrintContext, PrintableAreaAndOriginFromTheMargins)
{
    // An A4 sheet 4960 printer pixels and 210 mm wide, 25 mm margins.
    const PrintContext context(EqualMargins(2500, 4960.0f / 21000), QSize(4960, 7016));
    // The factor is 0.23619. Both margins together take 5000 × 0.23619 = 1180.95, rounded to 1181,
    // and 4960 - 1181 = 3779. The origin rounds one margin alone, 590.48 to 590, so the total is
    // not twice the origin.
    EXPECT_EQ(context.PrintableWidth(), 3779);
    EXPECT_EQ(context.OriginX(), 590);
    EXPECT_EQ(context.PrintableHeight(), 7016 - 1181);
}

TEST(PrintContext, PictureScaleAtSixHundredDots)
{
    const PrintContext context(EqualMargins(0, 0.2362f), QSize(100, 100));
    EXPECT_EQ(context.HorzPictureScale(2500), 591);
    EXPECT_EQ(context.VertPictureScale(2500), 591);
    // 20 × 0.2362 = 4.72, rounded to 5.
    EXPECT_EQ(context.HorzPictureScale(20), 5);
}

TEST(PrintContext, ScreenPixelsToPrinterPixels)
{
    // The unit conversion is set up before the screen resolution is read; the expected values hold
    // for 96 dots per inch.
    InitConvertUnit();
    ASSERT_EQ(ScreenResolution(), 96);
    // 96 screen pixels are an inch: 600 printer pixels at 600 dpi.
    const PrintContext context(EqualMargins(0, 600.0f / 2540), QSize(100, 100));
    EXPECT_NEAR(context.ScreenToPrinterX(96), 600, 1);
    EXPECT_NEAR(context.ScreenToPrinterY(48), 300, 1);
    EXPECT_EQ(context.ScreenToPrinterX(0), 0);
}

TEST(PrintContext, MarginsLeavingNoRoomAreRefused)
{
    // At this factor two margins of 105 mm come to 4961 pixels, exactly the sheet's width, so a
    // remainder of zero is refused just like a negative one.
    const float f = 600.0f / 2540;
    struct Case {
        PrintSetup setup;
        QSize sheet;
    } cases[] = {
        {{10500, 0, 10500, 0, f, f}, QSize(4961, 7016)},   // as wide as the page
        {{0, 15000, 0, 15000, f, f}, QSize(4961, 7016)},   // as tall as the page
        {{20000, 0, 20000, 0, f, f}, QSize(4961, 7016)},   // wider still
        {{0, 0, 0, 0, f, f}, QSize(0, 7016)},
    };
    for (const Case& c : cases) {
        try {
            PrintContext context(c.setup, c.sheet);
            // Reached only if the constructor returns without throwing.
            ADD_FAILURE() << "accepted " << c.setup.marginLeft;
        } catch (const PrintAreaError& e) {
            EXPECT_STREQ(e.what(), "I margini non lasciano spazio per la stampa.");
        }
    }
}

TEST(PrintContext, SetupOfTheDialogInHundredthsOfMillimetres)
{
    MessageBoxRecorder boxes;
    TPageSetupDialog dialog(boxes);
    dialog.SetMarginLeft(2000);
    dialog.SetMarginTop(1000);
    PrintSetup setup = PrintSetupOf(dialog);
    EXPECT_EQ(setup.marginLeft, 2000);
    EXPECT_EQ(setup.marginTop, 1000);
    EXPECT_EQ(setup.factorX, dialog.HorizontalFactor());
    EXPECT_GT(setup.factorY, 0.0f);

    // The dialog now counts in thousandths of an inch, but PrintSetupOf still gives hundredths of
    // a millimetre: 1000 becomes 2540.
    dialog.SetOptions(dialog.Options() | TPageSetupFlags::poThousandthsOfInches);
    dialog.SetMarginLeft(1000); // an inch
    EXPECT_EQ(PrintSetupOf(dialog).marginLeft, 2540);
}

} // namespace
} // namespace kq
