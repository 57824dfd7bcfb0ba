/*
 * Checks the small text functions as tables of input and expected output: clean-up and encoding of
 * strings, shortening, recognising media extensions and e-mail addresses. The last test pins
 * entries of the constant tables that other code reaches by index. Inputs hold single bytes above
 * 0x7F to show which functions keep accented letters and which replace them.
 */
#include "model/u3UtilsConst.h"
#include "model/u3UtilsText.h"

#include <gtest/gtest.h>

#include <functional>

namespace kq {
namespace {

struct MapCase {
    // Printed on failure, since a std::function cannot tell which function it holds.
    const char* name;
    std::function<std::string(std::string_view)> f;
    std::string_view in;
    std::string_view out;
};

// CutPathLevels keeps the text up to the fourth backslash from the end. The first path has six, so
// it ends after the third, c:\a\b\; a path with only three comes back unchanged.
TEST(TextCleanUp, Table)
{
    // Some literals are split because a \x escape swallows all hex digits after it, and the letter
    // a would be one of them. The last row gives its length so that the NUL in the middle is kept.
    const MapCase cases[] = {
        {"CollapseBlanks", CollapseBlanks, "   a  b ", "a b"},
        {"CollapseBlanks", CollapseBlanks, "a\t\tb", "a\t\tb"},
        {"CollapseBlanks", CollapseBlanks, "    ", ""},
        {"StripControlChars", StripControlChars, "a\x01\tb\x1F\x7F\xE9", "ab\x7F\xE9"},
        {"ScriptSafeText", ScriptSafeText, "\"a'#$%&<>\x7F\x01=?\xE9", "\x94" "a\x92" "        =?\xE9"},
        {"FilterNameChars", FilterNameChars, " !\"09?AZ[_`az{~\x7F\x80", " !   ?AZ   az{~ \x80"},
        {"AlnumOnly", AlnumOnly, "a-Z_9\xE9", "a Z 9 "},
        {"UnderscoreUnsafe", UnderscoreUnsafe, "a b<=>?\x7F\x01/\\:*|", "a_b______/\\:*|"},
        {"DoubleQuotes", DoubleQuotes, "a\"b\"\"", "a\"\"b\"\"\"\""},
        {"TextToHtml", TextToHtml, "a\t<b>&\"", "a        &lt;b&gt;&amp;\""},
        {"StripBracePrefix", StripBracePrefix, "{abc}def", "def"},
        {"StripBracePrefix", StripBracePrefix, "{abc", "{abc"},
        {"StripBracePrefix", StripBracePrefix, "x{abc}def", "x{abc}def"},
        {"StripBracePrefix", StripBracePrefix, "", ""},
        {"CutPathLevels", CutPathLevels, "c:\\a\\b\\c\\d\\e\\prog.exe", "c:\\a\\b\\"},
        {"CutPathLevels", CutPathLevels, "a\\b\\c\\d", "a\\b\\c\\d"},
        {"CutPathLevels", CutPathLevels, "\\a\\b\\c\\", "\\"},
        {"BackslashToSlash", BackslashToSlash, "a\\b/c", "a/b/c"},
        {"SlashToBackslash", SlashToBackslash, "a\\b/c", "a\\b\\c"},
        {"AddBackslash", AddBackslash, "c:\\x", "c:\\x\\"},
        {"AddBackslash", AddBackslash, "c:\\x\\", "c:\\x\\"},
        {"AddBackslash", AddBackslash, "", ""},
        {"UrlEncode", UrlEncode, "a b&c", "a+b%26c"},
        {"UrlEncode", UrlEncode, "\xE9", "%e9"},
        {"UrlEncode", UrlEncode, "!$'()*-.@_azAZ09", "!$'()*-.@_azAZ09"},
        {"UrlEncode", UrlEncode, std::string_view("\x7F\n\0/~", 5), "%7f%0a%00%2f%7e"},
    };
    for (const MapCase& c : cases)
        EXPECT_EQ(c.f(c.in), c.out) << c.name << "(\"" << c.in << "\")";
}

TEST(ShortenMiddle, KeepsHeadAndTail)
{
    const std::string twenty = "abcdefghijklmnopqrst";
    // A limit of 10 leaves a tail of 6 and a limit of 4 leaves none. The result has 12 characters
    // here, so the limit decides when to shorten and how long the tail is, not the final length.
    EXPECT_EQ(ShortenMiddle(twenty, 10), "abc...opqrst");
    EXPECT_EQ(ShortenMiddle(twenty, 20), twenty);
    EXPECT_EQ(ShortenMiddle("abc", 10), "abc");
    // Too small a limit leaves no tail rather than a negative one.
    EXPECT_EQ(ShortenMiddle(twenty, 3), "abc...");
    EXPECT_EQ(ShortenMiddle(twenty, 4), "abc...");
    EXPECT_EQ(ShortenMiddle(twenty, 0), "abc...");
    // A text shorter than the head is kept whole, and the dots still follow because 2 exceeds the
    // limit of 1.
    EXPECT_EQ(ShortenMiddle("ab", 1), "ab...");
}

TEST(IndexOfExt, FindsMediaExtensionsWithoutRegardToCase)
{
    struct Case { std::string_view file; int index; };
    // Index 4 stands for everything unknown, also for a dot that belongs to a folder name, as in
    // cartella.wav\file.
    const Case cases[] = {
        {"suono.wav", 0}, {"c:\\x\\BRANO.Mid", 1}, {"film.avi", 2}, {"film.mov", 3},
        {"immagine.gif", 4}, {"senza", 4}, {"cartella.wav\\file", 4}, {"x.???", 4}, {"", 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IndexOfExt(c.file), c.index) << c.file;
    EXPECT_EQ(MediaExtensions[size_t(IndexOfExt("x.gif"))], ".???");
}

TEST(IsEmailAddress, PlausibilityRule)
{
    struct Case { std::string_view text; bool ok; };
    const Case cases[] = {
        {"a@b.c", false},       // too short
        {"ab@cd.ef", true},     // at sign third, dot sixth
        {"@abcd.ef", false},    // at sign first
        {"ab.c@def", false},    // first dot too early, only one
        {"a.b@c.de", true},     // two dots
        {"abcdefgh", false},
        {"abc@defg", false},    // no dot
        {"abcd@e.f", true},
        {"ab@c.d", false},      // six characters are not enough
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsEmailAddress(c.text), c.ok) << c.text;
}

TEST(ConstantTables, Shapes)
{
    // Positions matter as much as the words, because a new entry in the middle shifts all later
    // ones. The space after _blank and the open quote in the link text belong to the stored
    // strings.
    EXPECT_EQ(LengthUnitNames[4], "pc");
    EXPECT_EQ(HtmlTargetNames[3], "_blank ");
    EXPECT_EQ(HtmlFormMethodNames[2], "POST");
    EXPECT_EQ(LinkActionTexts[1], "rimpiazza la cornice \"");
    EXPECT_EQ(PlaceholderTexts[2], "Qui verr\xE0 riportato tutto il testo della pagina:");
    EXPECT_EQ(ReferencePlaceTexts[4], "come intestazione o pi\xE8 di pagina");
    EXPECT_EQ(ReferencePlaceTexts[12], "in oggetto \"lancia finestra\"");
    EXPECT_EQ(ReferencePlaceTexts[16], "in oggetto DB locale");
}

} // namespace
} // namespace kq
