/*
 * Checks how a property list is read from byte streams made by listStream: a leading number
 * followed by the text of its lines. LoadDefinitions builds the list from pairs of name and type
 * lines, and LoadValues then fills in values by name, so definitions have to be loaded first.
 * entries() flattens the loader into rows that compare in one step. The later tests cut streams
 * short at each length and pick the definitions out of a longer prototype stream.
 */
#include "model/u3propLoader.h"

#include <gmock/gmock.h>
#include "tests/support/ListStreamBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace kq {
namespace {

using kq::test::listStream;

// Pairs a property with its lookup key, which may differ in case from the name. The stream
// operator lets gtest print readable rows when a comparison fails.
struct Entry {
    std::string key;
    int type;
    std::string name;
    std::string value;
    bool operator==(const Entry&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Entry& e)
    {
        return os << e.key << "=" << e.type << "/" << e.name << "/" << e.value;
    }
};

std::vector<Entry> entries(const TOzPropLoader& l)
{
    std::vector<Entry> out;
    for (size_t i = 0; i < l.count(); ++i)
        out.push_back({l.key(i), l.prop(i).type, l.prop(i).name, l.prop(i).value});
    return out;
}

TEST(PropLoader, Definitions)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::vector<Entry> expected;
    };
    // The leading number counts lines, not pairs: 4 gives two entries, and 5 leaves the fifth line
    // without a partner. A type keeps its low byte, so 300 becomes 300 - 256 = 44 and -1 becomes
    // 255, while text that is no number gives 0.
    const std::vector<Case> cases = {
        {"pairs in order, keys lowered", listStream(4, "Titolo\r\n1\r\nSfondo\r\n3\r\n"),
         {{"titolo", 1, "Titolo", ""}, {"sfondo", 3, "Sfondo", ""}}},
        {"odd fifth line ignored", listStream(5, "a\r\n1\r\nb\r\n2\r\nc\r\n"), {{"a", 1, "a", ""}, {"b", 2, "b", ""}}},
        {"count beyond the lines", listStream(10, "a\r\n1\r\nb\r\n2\r\n"), {{"a", 1, "a", ""}, {"b", 2, "b", ""}}},
        {"type is the low byte", listStream(6, "a\r\n300\r\nb\r\n-1\r\nc\r\nx\r\n"),
         {{"a", 44, "a", ""}, {"b", 255, "b", ""}, {"c", 0, "c", ""}}},
        {"duplicates kept", listStream(4, "Nome\r\n1\r\nNOME\r\n2\r\n"), {{"nome", 1, "Nome", ""}, {"nome", 2, "NOME", ""}}},
        {"accents not lowered in the key", listStream(2, "CITT\xC0\r\n1\r\n"), {{"citt\xC0", 1, "CITT\xC0", ""}}},
        {"negative count clears", listStream(-4, "a\r\n1\r\n"), {}},
        {"count only clears", listStream(0, ""), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TOzPropLoader l;
        // The old entry proves that a load replaces the list. Without it the two clearing cases
        // would pass even if the loader did nothing.
        l.LoadDefinitions(listStream(2, "vecchio\r\n1\r\n"));
        l.LoadDefinitions(c.bytes);
        EXPECT_EQ(entries(l), c.expected);
    }
}

TEST(PropLoader, ValuesFillDefinedPropertiesOnly)
{
    TOzPropLoader l;
    l.LoadDefinitions(listStream(6, "Titolo\r\n1\r\nTitolo\r\n1\r\nSfondo\r\n3\r\n"));
    // Names match whatever their case, and the pair for "ignoto" is dropped without adding an
    // entry, since no definition has that name.
    l.LoadValues(listStream(6, "TITOLO\r\nCiao\r\nignoto\r\nnulla\r\ntitolo\r\nDi nuovo\r\n"));
    // Both value lines for the duplicated name reach the first entry; the last wins.
    EXPECT_EQ(entries(l), (std::vector<Entry>{{"titolo", 1, "Titolo", "Di nuovo"},
                                              {"titolo", 1, "Titolo", ""},
                                              {"sfondo", 3, "Sfondo", ""}}));

    // Values are not cleared first.
    l.LoadValues(listStream(2, "sfondo\r\n#FF0000\r\n"));
    EXPECT_EQ(l.FindProp("titolo")->value, "Di nuovo");
    EXPECT_EQ(l.FindProp("sfondo")->value, "#FF0000");

    // A property without its value line keeps what it had.
    l.LoadValues(listStream(4, "sfondo\r\n#00FF00\r\ntitolo\r\n"));
    // The count promises four lines but three arrive: the pair for "sfondo" is whole and applies,
    // the one for "titolo" has no value to apply.
    EXPECT_EQ(l.FindProp("titolo")->value, "Di nuovo");
    EXPECT_EQ(l.FindProp("sfondo")->value, "#00FF00");
}

TEST(PropLoader, FindPropIgnoresCaseAccentsIncluded)
{
    TOzPropLoader l;
    l.LoadDefinitions(listStream(4, "Titolo\r\n1\r\nCitt\xE0\r\n2\r\n"));
    ASSERT_NE(l.FindProp("TITOLO"), nullptr);
    EXPECT_EQ(l.FindProp("TITOLO")->name, "Titolo");
    // 0xE0 and 0xC0 are the small and capital accented a of Windows-1252. The stored key does not
    // fold them, so the lookup has to do it itself.
    ASSERT_NE(l.FindProp("CITT\xC0"), nullptr);
    EXPECT_EQ(l.FindProp("CITT\xC0")->type, 2);
    // The whole name has to match; a prefix or an empty name finds nothing.
    EXPECT_EQ(l.FindProp("Titol"), nullptr);
    EXPECT_EQ(l.FindProp(""), nullptr);
}

TEST(PropLoader, FewerThanFourBytesChangeNothing)
{
    for (size_t n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        TOzPropLoader l;
        l.LoadDefinitions(listStream(2, "a\r\n1\r\n"));
        l.LoadValues(listStream(2, "a\r\nuno\r\n"));
        // Parentheses matter here: they make n bytes of value 2, where braces would make a list of
        // the two numbers.
        const std::vector<std::uint8_t> shortStream(n, 2);
        // A stream too short for its leading number leaves the list as it was, unlike a complete
        // count of zero, which clears it.
        l.LoadDefinitions(shortStream);
        l.LoadValues(shortStream);
        EXPECT_EQ(entries(l), (std::vector<Entry>{{"a", 1, "a", "uno"}}));
    }
}

TEST(PropLoader, EveryPrefixOfAValuesStreamIsSafe)
{
    const auto defs = listStream(4, "titolo\r\n1\r\nsfondo\r\n3\r\n");
    const auto values = writePropValues(std::vector<TProp>{{1, "titolo", "Ciao"}, {3, "sfondo", "#123456"}});
    for (size_t n = 0; n <= values.size(); ++n) {
        SCOPED_TRACE(n);
        TOzPropLoader l;
        l.LoadDefinitions(defs);
        l.LoadValues(std::span(values).first(n));
        ASSERT_EQ(l.count(), 2u);
        // rfind at position 0 asks whether the loaded value is a prefix of the full one, so an
        // empty or cut value passes but stray bytes do not.
        EXPECT_EQ(std::string("Ciao").rfind(l.prop(0).value, 0), 0u);
        EXPECT_EQ(std::string("#123456").rfind(l.prop(1).value, 0), 0u);
    }
    for (size_t n = 0; n <= defs.size(); ++n) {
        TOzPropLoader l;
        l.LoadDefinitions(std::span(defs).first(n));
        EXPECT_LE(l.count(), 2u);
    }
}

TEST(PropLoader, definitionsOfAPrototype)
{
    // Builds a prototype stream: a length, filler bytes, then the list. The length is passed apart
    // from the real filler size so that the two can disagree.
    auto content = [](std::int32_t refs, size_t refBytes, std::string_view list) {
        std::vector<std::uint8_t> c = listStream(refs, std::string(refBytes, '\xAB') + std::string(list));
        return c;
    };
    const auto listBytes = listStream(2, "a\r\n1\r\n");
    const std::string list(listBytes.begin(), listBytes.end());

    // The declared 8 bytes are skipped after the number, and what follows is the list, returned
    // unchanged.
    auto c = content(8, 8, list);
    auto defs = TOzPropLoader::definitionsOf(c);
    EXPECT_EQ(std::string(defs.begin(), defs.end()), list);

    c = content(0, 0, list);
    defs = TOzPropLoader::definitionsOf(c);
    EXPECT_EQ(std::string(defs.begin(), defs.end()), list);

    c = content(4, 4, "");
    EXPECT_TRUE(TOzPropLoader::definitionsOf(c).empty()); // no list: nothing to load

    const std::vector<std::uint8_t> tiny = {1, 0};
    EXPECT_TRUE(TOzPropLoader::definitionsOf(tiny).empty());

    // A declared length must lie within the data: 12 with 8 bytes present throws, as do a negative
    // one and one so large that adding to it would overflow 32 bits. A stream too short for the
    // number itself gives an empty result instead.
    c = content(12, 8, "");
    EXPECT_THROW(TOzPropLoader::definitionsOf(c), PropListStreamError);
    c = content(-4, 8, list);
    EXPECT_THROW(TOzPropLoader::definitionsOf(c), PropListStreamError);
    c = content(std::numeric_limits<std::int32_t>::max(), 8, list);
    EXPECT_THROW(TOzPropLoader::definitionsOf(c), PropListStreamError);

    TOzPropLoader l;
    c = content(4, 4, list);
    l.LoadDefinitions(TOzPropLoader::definitionsOf(c));
    ASSERT_EQ(l.count(), 1u);
    EXPECT_EQ(l.prop(0).type, 1);
}

} // namespace
} // namespace kq
