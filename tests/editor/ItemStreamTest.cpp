/*
 * Reads and writes lists as lines of text, three to an item: the text shown, the value and a mark
 * that tells whether it is selected. The tests take whole streams, streams cut short, single marks
 * and single values in turn, and end by writing items and reading them back. Reading a whole list
 * and fetching one value differ in how they treat a missing LF and a carriage return.
 */
#include "editor/ItemStream.h"

#include <gtest/gtest.h>

#include <string_view>

using namespace kq;

namespace {

// A view without a copy: the characters must outlive the span, as string literals do.
std::span<const std::uint8_t> bytes(std::string_view s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(ItemStream, ItemsTakeThreeLinesAndTheMarkSelects)
{
    const std::vector<ListItem> items = ReadItemStream(bytes("Uno\nu\nn\nDue\nd\ns\n"));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, "Uno");
    EXPECT_EQ(items[0].value, "u");
    EXPECT_FALSE(items[0].selected);
    EXPECT_EQ(items[1].text, "Due");
    EXPECT_TRUE(items[1].selected);
}

TEST(ItemStream, IncompleteItemsAndCarriageReturns)
{
    struct Case {
        const char* name;
        std::string_view stream;
        size_t count;
        std::string lastValue;
    };
    // An item counts only when all three lines end in LF. In the second case the closing "s" has
    // none, so item B is dropped and the last value is "a".
    const Case cases[] = {
        {"empty", "", 0, ""},
        {"last line without LF", "A\na\nn\nB\nb\ns", 1, "a"},
        {"two lines only", "A\na\n", 0, ""},
        {"CR stays part of the line", "A\r\na\r\nN\r\n", 1, "a\r"},
    };
    for (const Case& c : cases) {
        const auto items = ReadItemStream(bytes(c.stream));
        ASSERT_EQ(items.size(), c.count) << c.name;
        // back() on an empty vector is undefined, so the value is compared only when items are
        // expected.
        if (c.count) {
            EXPECT_EQ(items.back().value, c.lastValue) << c.name;
        }
    }
}

TEST(ItemStream, MarksThatDoNotSelect)
{
    for (const char* mark : {"", "n", "N"})
        EXPECT_FALSE(ItemMarkSelects(mark)) << mark;
    // The whole mark is compared, not its first letter: "nn" selects although "n" does not, and so
    // does a blank.
    for (const char* mark : {"s", "S", "y", "nn", " "})
        EXPECT_TRUE(ItemMarkSelects(mark)) << mark;
}

TEST(ItemStream, ValueOfAnItemOrEmptyWithoutTheLine)
{
    const auto stream = bytes("Uno\nu\nn\nDue\r\nd\r\ns\r\n");
    EXPECT_EQ(GetListItemValue(stream, 0), "u");
    // The value line is "d\r", yet "d" comes back: the carriage return is removed here, unlike in
    // ReadItemStream.
    EXPECT_EQ(GetListItemValue(stream, 1), "d");
    EXPECT_EQ(GetListItemValue(stream, 2), "");
    EXPECT_EQ(GetListItemValue(stream, -1), "");
    // Three lines per item would take this index past the range of a 32-bit int; it must give an
    // empty value like other indexes beyond the end.
    EXPECT_EQ(GetListItemValue(stream, 0x7FFFFFFF), "");
    EXPECT_EQ(GetListItemValue(bytes(""), 0), "");
    // A value line without its LF still counts.
    EXPECT_EQ(GetListItemValue(bytes("A\nlast"), 0), "last");
}

TEST(ItemStream, WrittenItemsReadBack)
{
    const std::vector<ListItem> items{{"Lettura", "L", false}, {"Scrittura", "S", true}, {"", "", false}};
    const std::vector<std::uint8_t> stream = WriteItemStream(items);
    // The empty third item still takes its three lines, "\n\nn\n"; without them the lines of a
    // following item would shift.
    EXPECT_EQ(std::string(stream.begin(), stream.end()), "Lettura\nL\nn\nScrittura\nS\ns\n\n\nn\n");
    const std::vector<ListItem> back = ReadItemStream(stream);
    ASSERT_EQ(back.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(back[i].text, items[i].text);
        EXPECT_EQ(back[i].value, items[i].value);
        EXPECT_EQ(back[i].selected, items[i].selected);
    }
    // A line feed inside a text would read back as an extra line and shift what follows, so
    // writing refuses it.
    EXPECT_THROW(WriteItemStream({{"a\nb", "v", false}}), std::invalid_argument);
}

} // namespace
