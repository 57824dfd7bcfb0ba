/*
 * Checks conversion between inches, centimetres, millimetres, points, picas and pixels. Pixel
 * conversions depend on the screen resolution that InitConvertUnit reads and keeps, so it has to
 * run before ConvertUnit and again whenever the resolution changes.
 */
#include "model/uConvert.h"

#include "model/u3UtilsConst.h"
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kq {
namespace {

struct Case { std::uint8_t from; std::uint8_t to; float value; float expected; };

TEST(ConvertUnit, KnownLengthsAt96Dpi)
{
    InitConvertUnit();
    // The pixel rows hold only at 96 dots per inch, so another resolution stops the test here
    // instead of failing row by row.
    ASSERT_EQ(ScreenResolution(), 96);
    // Expected values follow from 1 inch = 2.54 cm = 72 points = 6 picas. For example, 12 points
    // are 12 / 72 * 96 = 16 pixels.
    const Case cases[] = {
        {UnitInch, UnitCentimeter, 1.0f, 2.54f},
        {UnitCentimeter, UnitInch, 2.54f, 1.0f},
        {UnitPica, UnitPoint, 1.0f, 12.0f},
        {UnitPoint, UnitPica, 72.0f, 6.0f},
        {UnitInch, UnitPica, 1.0f, 6.0f},
        {UnitMillimeter, UnitCentimeter, 10.0f, 1.0f},
        {UnitCentimeter, UnitPoint, 1.0f, 28.346457f},
        {UnitPixel, UnitInch, 96.0f, 1.0f},
        {UnitInch, UnitPixel, 1.0f, 96.0f},
        {UnitPoint, UnitPixel, 12.0f, 16.0f},
        {UnitPixel, UnitPoint, 16.0f, 12.0f},
        {UnitPixel, UnitMillimeter, 96.0f, 25.4f},
        {UnitPixel, UnitCentimeter, 96.0f, 2.54f},
        {UnitPixel, UnitPica, 96.0f, 6.0f},
        {UnitMillimeter, UnitPixel, 25.4f, 96.0f},
        {UnitCentimeter, UnitMillimeter, 1.5f, 15.0f},
        {UnitPica, UnitMillimeter, 6.0f, 25.4f},
        {UnitInch, UnitPoint, 2.0f, 144.0f},
        {UnitMillimeter, UnitPica, 25.4f, 6.0f},
    };
    for (const Case& c : cases) {
        const float got = ConvertUnit(c.from, c.to, c.value);
        // The tolerance grows with the value, 0.00144 for 144 points, since a float has a fixed
        // number of digits.
        EXPECT_NEAR(got, c.expected, std::fabs(c.expected) * 1e-5f)
            << c.value << LengthUnitNames[c.from] << " -> " << LengthUnitNames[c.to];
    }
}

TEST(ConvertUnit, SameOrUnknownUnitLeavesValue)
{
    // Compared exactly: the value must come back untouched, not converted there and back with
    // rounding.
    for (std::uint8_t u = 0; u < 6; ++u)
        EXPECT_EQ(ConvertUnit(u, u, 3.3f), 3.3f);
    EXPECT_EQ(ConvertUnit(UnitInch, 6, 3.3f), 3.3f);
    EXPECT_EQ(ConvertUnit(200, UnitInch, 3.3f), 3.3f);
}

TEST(ConvertUnit, ResolutionIsTakenWhenInitialised)
{
    SystemInfo info = systemInfo();
    info.pixelsPerInch = 120;
    {
        SystemInfoOverride guard(info);
        InitConvertUnit();
        EXPECT_NEAR(ConvertUnit(UnitInch, UnitPixel, 1.0f), 120.0f, 1e-3f);
    }
    // Kept until the next initialisation, as for a whole run.
    EXPECT_NEAR(ConvertUnit(UnitInch, UnitPixel, 1.0f), 120.0f, 1e-3f);
    // The resolution outlives the guard, so it is read again to give later tests the usual one.
    InitConvertUnit();
    EXPECT_NEAR(ConvertUnit(UnitInch, UnitPixel, 1.0f), 96.0f, 1e-3f);
}

} // namespace
} // namespace kq
