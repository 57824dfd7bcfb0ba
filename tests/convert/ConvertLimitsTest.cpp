// The limits importers apply to outside data.
#include "convert/ConvertLimits.h"

#include <gtest/gtest.h>

using namespace kq;

namespace {

TEST(ConvertLimits, MarkupSafeNames)
{
    EXPECT_EQ(MarkupSafeName("Times New Roman"), "Times New Roman");
    // Quotes, angle brackets, ampersand, tab and 0x7F are dropped, not replaced, while the high
    // byte 0xE9 stays.
    EXPECT_EQ(MarkupSafeName("a\"b<c>d&e\tf\x7Fg\xE9"), "abcdefg\xE9");
    EXPECT_EQ(MarkupSafeName("\"\"><"), "");
}

TEST(ConvertLimits, SaturatingNumbers)
{
    struct Case {
        std::string text;
        bool ok;
        std::int32_t value;
        std::size_t end;
    };
    // The last field is where pos must stop: after the last digit even when the value saturates,
    // so all 20 digits of the long number are consumed. A sign without digits fails and leaves pos
    // at 0.
    const Case cases[] = {
        {"123x", true, 123, 3},
        {"-45", true, -45, 3},
        {"+7 ", true, 7, 2},
        {"99999999999999999999", true, 2147483647, 20},
        {"-99999999999999999999", true, -2147483647 - 1, 21},
        {"-", false, 0, 0},
        {"x1", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        std::size_t pos = 0;
        std::int32_t value = 0;
        EXPECT_EQ(ParseSaturated(c.text, pos, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(pos, c.end) << c.text;
    }
}

TEST(ConvertLimits, RecordClamps)
{
    EXPECT_EQ(ClampInt16(40000), 32767);
    EXPECT_EQ(ClampInt16(-40000), -32768);
    EXPECT_EQ(ClampInt16(-5), -5);
    // Values outside a range move to its nearer end: 1 to 50 for columns, 1 to 255 for rows.
    EXPECT_EQ(ClampTableColumns(0), 1);
    EXPECT_EQ(ClampTableColumns(51), 50);
    EXPECT_EQ(ClampTableRows(-3), 1);
    EXPECT_EQ(ClampTableRows(1000), 255);
    EXPECT_EQ(ClampTableRows(17), 17);
}

} // namespace
