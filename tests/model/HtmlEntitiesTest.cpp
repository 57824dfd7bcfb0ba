#include "model/HtmlEntities.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

struct DecodeCase {
    std::string_view text;
    char expected;
    size_t consumed;
};

TEST(DecodeEntity, GivesCharacterAndMovesPastEntity)
{
    const DecodeCase cases[] = {
        {"&amp;", '&', 5},
        {"&amp", '&', 4},
        {"&amp x", '&', 4},
        {"&lt;&gt;", '<', 4},
        {"&#233;", '\xE9', 6},
        {"&#9;", '\t', 4},
        {"&#65", 'A', 4},
        {"&#12a;", 'A', 6},        // three characters, not a number
        {"&#;", 'A', 3},
        {"&#", 'A', 2},
        {"&#255;", '\xFF', 6},
        {"&#0065;", 'A', 7},       // a long number is read whole
        {"&#256;", '?', 6},        // no byte holds it
        {"&#1234;", '?', 7},
        {"&#8217;x", '\x92', 7},  // through the code page
        {"&#x20AC;", '\x80', 8},
        {"&#X2019", '\x92', 7},
        {"&#x3B1;", '?', 7},
        {"&#xFFFFFFFFFF;", '?', 14},
        {"&rsquo;", '\x92', 7},
        {"&euro;", '\x80', 6},
        {"&hellip;", '\x85', 8},
        {"&alpha;", '?', 7},
        {"&not;", '\xAC', 5},
        {"&eurox;", ' ', 1},     // no name: as before
        {"&#99999999999999999999;", '?', 23},
        {"&QUOT;", '"', 6},
        {"&quot;", '"', 6},
        {"&Quot;", ' ', 1},        // names are case-sensitive
        {"&notin;", '?', 7},       // an HTML 4 name whole, not "not" as a prefix
        {"&notx", '\xAC', 4},      // the old names still match as a prefix
        {"&hibar;", '\xAF', 7},
        {"&macr;", '\xAF', 6},     // HTML 4's name of the byte "hibar" names
        {"&foo", ' ', 1},
        {"&", ' ', 1},
        {"&agrave;", '\xE0', 8},
        {"&yuml;", '\xFF', 6},
        {"&&x;", '&', 4},          // the doubled ampersand takes the character after it
        {"&&", '&', 2},            // ... but never runs past the end
        {std::string_view("&&\0z", 4), '&', 2},
    };
    for (const DecodeCase& c : cases) {
        size_t pos = 0;
        EXPECT_EQ(DecodeEntity(c.text, pos), c.expected) << c.text;
        EXPECT_EQ(pos, c.consumed) << c.text;
    }
}

TEST(DecodeEntity, StopsAtTheEndOfTheView)
{
    // The view ends inside the buffer: nothing after it is looked at.
    const std::string buffer = "&#12345;&amp;";
    size_t pos = 0;
    EXPECT_EQ(DecodeEntity(std::string_view(buffer).substr(0, 4), pos), '\x0C');
    EXPECT_EQ(pos, 4u);
    pos = 0;
    EXPECT_EQ(DecodeEntity(std::string_view(buffer).substr(8, 3), pos), ' ');
    EXPECT_EQ(pos, 1u);
}

TEST(DecodeEntities, DecodesInOnePassLeavingTheRest)
{
    EXPECT_EQ(DecodeEntities("a&lt;b&amp;c"), "a<b&c");
    EXPECT_EQ(DecodeEntities("&notin;"), "?");
    EXPECT_EQ(DecodeEntities("&notin"), "\xAC" "in");
    EXPECT_EQ(DecodeEntities("&macr;"), "\xAF");
    EXPECT_EQ(DecodeEntities("l&#8217;uovo 5&#8364; &#x20AC; &rsquo; &euro; &hellip;"),
              "l\x92uovo 5\x80 \x80 \x92 \x80 \x85");
    EXPECT_EQ(DecodeEntities("perch&eacute; &#232;"), "perch\xE9 \xE8");
    EXPECT_EQ(DecodeEntities("&#1234;5"), "?5");
    EXPECT_EQ(DecodeEntities("x&&"), "x&");
    EXPECT_EQ(DecodeEntities(std::string_view("a\0&amp;b", 8)), std::string("a\0&b", 4));
}

TEST(CharToEntity, WritesNamesForTheUpperHalfOnly)
{
    struct Case { char c; std::string_view html; };
    const Case cases[] = {
        {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "\""}, {'a', "a"},
        {'\xA0', "&nbsp;"}, {'\xAF', "&hibar;"}, {'\xE9', "&eacute;"}, {'\xFB', "&ucirc;"},
        {'\xFC', "\xFC"}, {'\xFF', "\xFF"}, {'\x80', "\x80"}, {'\x9F', "\x9F"}, {'\x7F', "\x7F"},
        {'\t', ""}, {'\x1F', ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharToEntity(c.c), c.html) << int(static_cast<unsigned char>(c.c));
    EXPECT_EQ(CharToEntity('\0'), std::string(1, '\0'));
}

TEST(EntityNames, TableShape)
{
    EXPECT_EQ(EntityNames[1], "amp");
    EXPECT_EQ(EntityNames[8], "nbsp");
    EXPECT_EQ(EntityNames[103], "yuml");
    EXPECT_EQ(EntityNameChar(5), '&');
    for (size_t k = 8; k < EntityNames.size(); ++k) {
        EXPECT_LE(EntityNames[k].size(), 6u);
        // Each name decodes to its own character.
        size_t pos = 0;
        const std::string text = "&" + std::string(EntityNames[k]) + ";";
        EXPECT_EQ(static_cast<unsigned char>(DecodeEntity(text, pos)), 152 + k) << text;
        EXPECT_EQ(pos, text.size());
    }
}

TEST(EntityRoundTrip, EveryPrintableByteSurvivesEncodeThenDecode)
{
    std::string text, html;
    for (int c = 32; c <= 255; ++c) {
        text += char(c);
        html += CharToEntity(char(c));
    }
    EXPECT_EQ(DecodeEntities(html), text);

    // Control characters are dropped on the way.
    std::string withControls = "a\tb\x01" "c";
    std::string encoded;
    for (char c : withControls)
        encoded += CharToEntity(c);
    EXPECT_EQ(DecodeEntities(encoded), "abc");
}

} // namespace
} // namespace kq
