/*
 * Pins down the text format of localized strings: a key line "*section*ident", then a value line
 * whose first character is a separator. The tests go from decoding, trimming and number reading to
 * finding keys, splitting the text into lines and gathering string lists from their count and item
 * keys. Those that need a table build it from a literal of their own, so they share nothing.
 */
#include "components/LocalizationTable.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kq {
namespace {

using ::testing::ElementsAre;
using ::testing::Optional;

TEST(LocalizationTable, DecodesEscapes)
{
    struct Case {
        std::string line;
        std::string value;
    };
    // The separator goes first, then the rest is decoded from left to right. In " '''" the first
    // two apostrophes become one and the third stays, which gives "''". In " \xA7\xA7!" the pair
    // is used up as one sign, so the "!" after it is plain text and no line break.
    const std::vector<Case> cases = {
        {"", ""},
        {" ", ""},                       // only the separator: empty value
        {" Cerca", "Cerca"},
        {"xCerca", "Cerca"},              // whatever the separator is, it is dropped
        {" L''HTML", "L'HTML"},
        {" L'HTML", "L'HTML"},            // a single apostrophe stays one
        {" '''", "''"},
        {" Riga 1\xA7!Riga 2", "Riga 1\r\nRiga 2"},
        {" 100\xA7\xA7", "100\xA7"},
        {" a\xA7x", "ax"},                // "§" before anything else is dropped
        {" a\xA7", "a"},                  // ...and at the end too
        {" \xA7''", "'"},                 // the character after it is read normally
        {" \xA7\xA7!", "\xA7!"},
        {"  blanks kept  ", " blanks kept  "},
        {" caf\xE8", "caf\xE8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeLocalizedValue(c.line), c.value) << c.line;
}

TEST(LocalizationTable, Trims)
{
    // The control character \x01 is cut off like a blank, but only at the ends: the blank between
    // a and b stays.
    EXPECT_EQ(TrimLocalized(" \t a b\r\n\x01"), "a b");
    EXPECT_EQ(TrimLocalized("\xA0x\xA0"), "\xA0x\xA0"); // not blanks in the code page's sense
    EXPECT_EQ(TrimLocalized("   "), "");
}

TEST(LocalizationTable, ReadsNumbers)
{
    EXPECT_EQ(LocalizedInt(" 3 "), 3);
    EXPECT_EQ(LocalizedInt("-2"), -2);
    EXPECT_EQ(LocalizedInt("+7"), 7);
    // A text that is not wholly a number gives the fallback, 0 unless the caller passes one; so
    // does a number too large, such as 99999999999.
    EXPECT_EQ(LocalizedInt("3x"), 0);
    EXPECT_EQ(LocalizedInt(""), 0);
    EXPECT_EQ(LocalizedInt("99999999999"), 0);
    EXPECT_EQ(LocalizedInt("abc", 5), 5);
}

TEST(LocalizationTable, FindsFirstWholeLineMatchIgnoringCase)
{
    const LocalizationTable table("*_*fscegliPag_caption\r\n Scegli\r\n"
                                  "*_*bok_caption\r\n OK\r\n"
                                  "*_*BOK_CAPTION\r\n second\r\n"
                                  "*_*bok_captionx\r\n longer\r\n"
                                  "*_*last_caption");
    EXPECT_THAT(table.find("_", "fscegliPag_caption"), Optional(std::string("Scegli")));
    EXPECT_THAT(table.find("_", "fsceglipag_caption"), Optional(std::string("Scegli")));
    EXPECT_THAT(table.find("_", "bok_caption"), Optional(std::string("OK")));
    EXPECT_EQ(table.find("_", "bok"), std::nullopt);           // whole lines only
    EXPECT_EQ(table.find("_", "last_caption"), std::nullopt); // a key on the last line has no value
    EXPECT_EQ(table.find("_", "none_caption"), std::nullopt);
}

TEST(LocalizationTable, SplitsLinesLikeStringLists)
{
    // The size less one leaves out the literal's closing NUL but keeps the one after d, so the
    // table is given the key behind it and the test can show that it is not found.
    static constexpr char kText[] = "a\rb\nc\r\nd\0*_*e_caption\r\n x";
    const LocalizationTable table(std::string_view(kText, sizeof kText - 1));
    EXPECT_THAT(table.lines(), ElementsAre("a", "b", "c", "d")); // a NUL ends the text
    EXPECT_EQ(table.find("_", "e_caption"), std::nullopt);
    // A key in any case, with its value after a lone LF.
    EXPECT_THAT(LocalizationTable("*_*A_B\n\x01v ").findTrimmed("_", "a_b"), Optional(std::string("v")));
}

TEST(LocalizationTable, ReadsStringLists)
{
    const LocalizationTable table("*_.lb_items*count\r\n 3 \r\n"
                                  "*_.lb_items*item0\r\n  uno \r\n"
                                  "*_.lb_items*item2\r\n tre\r\n"
                                  "*_.neg_items*count\r\n -1\r\n"
                                  "*_.nan_items*count\r\n tre\r\n"
                                  "*_.big_items*count\r\n 2000000000\r\n");
    // The count is 3 but item1 has no key: it becomes an empty line, so the later items keep their
    // places.
    EXPECT_THAT(table.list("_.lb_items"), Optional(ElementsAre(" uno ", "", "tre"))); // lines untrimmed
    EXPECT_EQ(table.list("_.neg_items"), std::nullopt);
    EXPECT_EQ(table.list("_.nan_items"), std::nullopt);
    EXPECT_EQ(table.list("_.missing_items"), std::nullopt);
    // The text claims 2000000000 lines; listCount answers its cap, since a list sized from the raw
    // number could exhaust memory.
    EXPECT_EQ(table.listCount("_.big_items"), kMaxLocalizedListLines);
}

TEST(LocalizationTable, BuildsKeys)
{
    EXPECT_EQ(StringPropertyIdent("bok", "caption"), "bok_caption");
    EXPECT_EQ(ListSection("lvpages", "columns"), "_.lvpages_columns");
    EXPECT_EQ(ListItemIdent(12), "item12");
    EXPECT_EQ(CollectionItemIdent(0, "caption"), "item0_caption");
}

} // namespace
} // namespace kq
