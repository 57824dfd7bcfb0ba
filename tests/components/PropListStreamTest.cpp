/*
 * Fixes the byte format of property lists: a four-byte count, then text lines that alternate
 * between name and value. The tests read streams made by hand, let the count and the lines
 * disagree, cut a stream at each byte, and write lists to read them back. Reading puts up with odd
 * text but refuses a stream too short for its count; writing refuses a line that reading would
 * split, and so a round trip keeps the same bytes.
 */
#include "components/u3propList.h"

#include <gmock/gmock.h>
#include "tests/support/ListStreamBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace kq {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Pair;

using kq::test::listStream;

TEST(PropListStream, LineBreaks)
{
    struct Case {
        std::string_view text;
        std::vector<std::string> lines;
    };
    // The explicit lengths 9 and 2 carry the NUL into the view; made from the bare literal, the
    // view would stop in front of it.
    const std::vector<Case> cases = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},           // last line without its break
        {"a\rb\nc", {"a", "b", "c"}},     // lone CR and lone LF end lines too
        {"\r\n", {""}},                   // a final break adds no empty line
        {"a\r\n\r\n", {"a", ""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},       // LF CR is two breaks
        {std::string_view("a\r\nb\0c\r\nd", 9), {"a", "b"}}, // NUL ends the text
        {std::string_view("\0a", 2), {}},
        {"caf\xE8 \xAB\xBB", {"caf\xE8 \xAB\xBB"}}, // bytes kept as stored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        // The count 7 is more than the lines of any case, so the text alone decides how many come
        // out, while count still reports the stored 7.
        const PropListLines in = readPropListStream(listStream(7, c.text));
        EXPECT_EQ(in.count, 7);
        EXPECT_EQ(in.lines, c.lines);
    }
}

TEST(PropListStream, PairsUseTheSmallerOfCountAndLines)
{
    struct Case {
        std::int32_t count;
        std::string_view text;
        size_t pairs;
    };
    // Pairs are half the smaller number, rounded down: count 3 over four lines keeps three lines
    // and makes one pair. A negative count acts as zero, and the largest one must not wrap round
    // when compared with the two lines present.
    const std::vector<Case> cases = {
        {4, "a\r\n1\r\nb\r\n2\r\n", 2},
        {5, "a\r\n1\r\nb\r\n2\r\nc\r\n", 2}, // trailing odd line ignored
        {10, "a\r\n1\r\nb\r\n2\r\n", 2},     // count beyond the lines present
        {3, "a\r\n1\r\nb\r\n2\r\n", 1},      // count below them
        {0, "a\r\n1\r\n", 0},
        {-2, "a\r\n1\r\n", 0},
        {std::numeric_limits<std::int32_t>::min(), "a\r\n1\r\n", 0},
        {std::numeric_limits<std::int32_t>::max(), "a\r\n1\r\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(readPropListStream(listStream(c.count, c.text)).pairCount(), c.pairs);
    }
    // Lines past the count are not kept.
    EXPECT_THAT(readPropListStream(listStream(3, "a\r\nb\r\nc\r\nd\r\n")).lines, ElementsAre("a", "b", "c"));
    EXPECT_THAT(readPropListStream(listStream(-1, "a\r\nb\r\n")).lines, IsEmpty());
}

TEST(PropListStream, TooShortForTheCountIsRefused)
{
    // Fewer than four bytes hold no count. All three readers must throw then, even for an empty
    // buffer, and not answer with an empty list.
    for (size_t n = 0; n < 4; ++n) {
        std::vector<std::uint8_t> bytes(n, 0);
        EXPECT_THROW(readPropListStream(bytes), PropListStreamError) << n;
        EXPECT_THROW(readPropDefinitions(bytes), PropListStreamError) << n;
        EXPECT_THROW(readPropValues(bytes), PropListStreamError) << n;
    }
}

TEST(PropListStream, EveryPrefixReadsOnlyWhatItHolds)
{
    const std::vector<std::string> lines = {"titolo", "Benvenuti", "colore", "#FF0000", "pagina", "16777217"};
    const std::vector<std::uint8_t> full = writePropListStream(lines);
    // The stored count stays 6 at each cut from four bytes on, so the lines present set the number
    // of pairs. A cut after "titolo", its break and "Ben" leaves two lines: one pair, with the
    // value "Ben".
    for (size_t n = 0; n <= full.size(); ++n) {
        SCOPED_TRACE(n);
        std::vector<std::uint8_t> prefix(full.begin(), full.begin() + std::ptrdiff_t(n));
        if (n < 4) {
            EXPECT_THROW(readPropValues(prefix), PropListStreamError);
            continue;
        }
        const auto pairs = readPropValues(prefix);
        ASSERT_LE(pairs.size(), 3u);
        for (size_t i = 0; i < pairs.size(); ++i) {
            // A pair exists only once its value line has begun, so the name in front of it is
            // whole wherever the cut falls.
            EXPECT_EQ(pairs[i].first, lines[2 * i]);
            // Only the last value can be cut short.
            if (i + 1 < pairs.size())
                EXPECT_EQ(pairs[i].second, lines[2 * i + 1]);
            else
                EXPECT_EQ(lines[2 * i + 1].rfind(pairs[i].second, 0), 0u);
        }
    }
    EXPECT_EQ(readPropValues(full).size(), 3u);
}

TEST(PropListStream, TypeNumbers)
{
    struct Case {
        std::string_view line;
        int number;
    };
    // Leading blanks, a sign and leading zeros are accepted, but one character after the digits,
    // even a blank, turns the whole line into 0. So does a number out of range: 2147483647 is
    // kept, 2147483648 gives 0.
    const std::vector<Case> cases = {
        {"1", 1}, {"9", 9}, {"300", 300}, {"-1", -1}, {"+5", 5}, {"  7", 7}, {"007", 7},
        {"x", 0}, {"", 0}, {"-", 0}, {"7 ", 0}, {"3x", 0}, {"0x10", 0},
        {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<int>::min()},
        {"2147483648", 0}, {"99999999999999999999", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PropTypeNumber(c.line), c.number) << c.line;
}

TEST(PropListStream, DefinitionsKeepNameAndTakeTheNumber)
{
    const auto defs = readPropDefinitions(listStream(6, "Titolo\r\n1\r\nSfondo\r\n3\r\nstrano\r\nx\r\n"));
    // A type line that is no number, here "x", does not drop the entry: it stays with type 0.
    // Values are empty because definitions carry none.
    EXPECT_THAT(defs, ElementsAre(TProp{1, "Titolo", ""}, TProp{3, "Sfondo", ""}, TProp{0, "strano", ""}));
    // The type is neither narrowed to a byte nor held to the kinds that have a name.
    EXPECT_EQ(readPropDefinitions(listStream(2, "big\r\n300\r\n"))[0].type, 300);
}

TEST(PropListStream, ValuesInStreamOrder)
{
    // b stays ahead of a, so nothing sorts by name, and the empty line after a is an empty value,
    // not a missing one.
    EXPECT_THAT(readPropValues(listStream(4, "b\r\ndue\r\na\r\n\r\n")), ElementsAre(Pair("b", "due"), Pair("a", "")));
}

TEST(PropListStream, SavingTwoValuesWritesCountFourAndFourLines)
{
    const std::vector<TProp> rows = {{1, "Titolo", "Ciao"}, {3, "SFONDO", "#00FF00"}};
    // Names are lowered on the way out, values keep their case and the type is not written.
    EXPECT_EQ(writePropValues(rows), listStream(4, "titolo\r\nCiao\r\nsfondo\r\n#00FF00\r\n"));
    EXPECT_EQ(writePropValues({}), listStream(0, ""));
}

TEST(PropListStream, RoundTripsByteIdentical)
{
    // These functions work on lines and know nothing of pairs, so a single line must survive, as
    // must empty lines and bytes beyond ASCII.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"titolo", "1"},
        {"a", "", "", "x", "c\xE0", "\xFF spazi  finali "},
        {"odd"},
    };
    for (const auto& lines : cases) {
        const auto bytes = writePropListStream(lines);
        const PropListLines in = readPropListStream(bytes);
        EXPECT_EQ(in.count, std::int32_t(lines.size()));
        EXPECT_THAT(in.lines, ElementsAreArray(lines));
        EXPECT_EQ(writePropListStream(in.lines), bytes);
    }
}

TEST(PropListStream, LinesThatWouldSplitAreRefused)
{
    // Inside a value, a CR or LF would become an extra line and shift the names and values after
    // it, and a NUL would end the text. The length 3 keeps the NUL in the last string.
    for (std::string bad : {std::string("a\r\nb"), std::string("a\rb"), std::string("a\nb"), std::string("a\0b", 3)}) {
        const std::vector<std::string> lines = {"nome", bad};
        EXPECT_THROW(writePropListStream(lines), PropListStreamError);
        const std::vector<TProp> rows = {{1, "nome", bad}};
        EXPECT_THROW(writePropValues(rows), PropListStreamError);
    }
}

TEST(PropListStream, KindNamesAndKeys)
{
    const std::vector<std::string_view> names = {"Stringa", "Numero", "Colore", "Nome font", "Stile font", "Pagina",
                                                 "Immagine", "File nell'album interno", "File esterni o http://"};
    // Kinds count from 1, so kind t is at names[t - 1]; 0, 10 and -1 lie outside and have an empty
    // name.
    for (int t = 1; t <= PropKindCount; ++t)
        EXPECT_EQ(PropKindName(t), names[size_t(t - 1)]);
    EXPECT_THAT(PropKindName(0), IsEmpty());
    EXPECT_THAT(PropKindName(10), IsEmpty());
    EXPECT_THAT(PropKindName(-1), IsEmpty());

    EXPECT_EQ(PropKey("Titolo"), "titolo");
    EXPECT_EQ(PropKey("Nome_2X"), "nome_2x");
    EXPECT_EQ(PropKey("\xC0Z"), "\xC0z"); // only A-Z are lowered
}

} // namespace
} // namespace kq
