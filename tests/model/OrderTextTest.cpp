/*
 * Feeds small order texts through the reader and the writer and compares lines, error counts and
 * bytes. A line is "a", a level, a code and a caption, parted by commas, as in "a1,-3,cap". The
 * helpers turn strings into the byte vectors the model works on and back, so a case can be written
 * as plain text. Reading is checked first, then writing as its inverse, then odd fields, bad lines
 * and limits.
 */
#include "model/OrderText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kq {
namespace {

std::vector<std::uint8_t> bytesOrderText(const std::string& text) { return {text.begin(), text.end()}; }

OrderTextRead read(const std::string& text)
{
    const auto b = bytesOrderText(text);
    return ReadOrderText(b);
}

std::string write(const std::vector<OrderLine>& lines)
{
    std::vector<std::uint8_t> out;
    WriteOrderText(lines, out);
    return {out.begin(), out.end()};
}

TEST(OrderText, ReadsLevelsCodesAndCaptions)
{
    // The caption is whatever follows the second comma, so "Capitolo, primo" keeps its own comma.
    // A level may stay, fall, or rise by one from line to line.
    const OrderTextRead r = read("a0,-2,libro.xbk\r\na1,-3,Capitolo, primo\r\na2,5,x\r\na1,7,x\r\na0,-1,\xE8 fine\r\n");
    EXPECT_EQ(r.decodeErrors, 0);
    EXPECT_EQ(r.levelErrors, 0);
    const std::vector<OrderLine> expected{{0, -2, "libro.xbk"},
                                          {1, -3, "Capitolo, primo"},
                                          {2, 5, "x"},
                                          {1, 7, "x"},
                                          {0, -1, "\xE8 fine"}};
    EXPECT_EQ(r.lines, expected);
}

TEST(OrderText, WriteReadsBackByteIdentical)
{
    // An empty caption still needs its second comma, and the bytes 0x80 and 0xFF must pass through
    // without any change of encoding.
    const std::string text = "a0,-2,libro.xbk\r\na1,-3,Capitolo, primo\r\na2,5,x\r\na2,201326593,x\r\na1,-1,\x80\xFF\r\na0,-3,\r\n";
    EXPECT_EQ(write(read(text).lines), text);
}

TEST(OrderText, LineEndsOfEveryKind)
{
    // A "\r\n" must count as one end: taken as two it would leave an empty line, which is a decode
    // error. The last line has no end at all and still counts.
    const OrderTextRead r = read("a0,-2,a\na1,1,x\ra1,2,x\r\na1,3,x");
    EXPECT_EQ(r.decodeErrors, 0);
    ASSERT_EQ(r.lines.size(), 4u);
    EXPECT_EQ(r.lines[3], (OrderLine{1, 3, "x"}));
}

TEST(OrderText, FieldsThatAreNoNumberCountAsOne)
{
    struct Case {
        const char* line;
        int level;
        std::int32_t code;
        const char* caption;
    };
    // The first line is top level whatever its number, so each case follows a root.
    const Case cases[] = {
        {"a1,,x", 1, 1, "x"},
        {"a,5,x", 1, 5, "x"},
        {"a1,abc,cap", 1, 1, "cap"},
        {"a1,2147483647,x", 1, 2147483647, "x"},
        {"a1,-2147483648,x", 1, -2147483647 - 1, "x"},
        {"a1,2147483648,x", 1, 1, "x"},
        {"a1,99999999999999999999,x", 1, 1, "x"},
        {"a1,+7,x", 1, 7, "x"},
        {"a1,7 ,x", 1, 1, "x"},
        {"a99999999999,3,x", 1, 3, "x"},
        {"a1", 1, 1, ""},
        {"a1,4", 1, 4, ""},
    };
    // The fallback level 1 is valid right below the root, so a bad number costs no line.
    // 2147483648 is one past the largest code and gives 1 instead of wrapping round.
    for (const Case& c : cases) {
        const OrderTextRead r = read(std::string("a0,-2,root\r\n") + c.line + "\r\n");
        ASSERT_EQ(r.lines.size(), 2u) << c.line;
        EXPECT_EQ(r.lines[1], (OrderLine{c.level, c.code, c.caption})) << c.line;
    }
}

TEST(OrderText, FirstLineIsTopLevel)
{
    const OrderTextRead r = read("a3,-3,cap\r\na1,4,x\r\n");
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0].level, 0);
    EXPECT_EQ(r.lines[1].level, 1);
}

TEST(OrderText, BadLinesAreSkippedAndCounted)
{
    // "a-1" does parse as a number, so it counts as a level error; "b1" and the empty line are the
    // two decode errors.
    const OrderTextRead r = read("a0,-2,root\r\n"
                                 "b1,3,x\r\n"      // no leading "a"
                                 "\r\n"            // empty
                                 "a3,4,x\r\n"      // jump of two levels
                                 "a-1,4,x\r\n"     // negative level
                                 "a1,-3,cap\r\n"
                                 "a2,6,x\r\n");
    EXPECT_EQ(r.decodeErrors, 2);
    EXPECT_EQ(r.levelErrors, 2);
    const std::vector<OrderLine> expected{{0, -2, "root"}, {1, -3, "cap"}, {2, 6, "x"}};
    EXPECT_EQ(r.lines, expected);
}

TEST(OrderText, DeepChainIsCutAtTheLevelLimit)
{
    std::string text;
    for (int level = 0; level < 10000; ++level)
        text += "a" + std::to_string(level) + ",-3,c\r\n";
    // Level by level the chain is valid, so just the limit can reject a line: levels 0 to
    // kMaxOrderLevel stay, and the remainder are level errors.
    const OrderTextRead r = read(text);
    EXPECT_EQ(r.lines.size(), std::size_t(kMaxOrderLevel + 1));
    EXPECT_EQ(r.lines.back().level, kMaxOrderLevel);
    EXPECT_EQ(r.levelErrors, 10000 - kMaxOrderLevel - 1);
}

TEST(OrderText, LineBreaksInCaptionsBecomeSpaces)
{
    // Both characters of "\r\n" become a blank, hence two blanks. Written raw, they would split
    // the line when it is read back.
    EXPECT_EQ(write({{0, -3, "a\r\nb"}}), "a0,-3,a  b\r\n");
}

TEST(OrderText, EmptyInputReadsNothing)
{
    const OrderTextRead r = read("");
    EXPECT_TRUE(r.lines.empty());
    EXPECT_EQ(r.decodeErrors + r.levelErrors, 0);
    EXPECT_EQ(write({}), "");
}

} // namespace
} // namespace kq
