// Declarations and style sheets read into paragraph styles.
#include "convert/HtmlStyleSheetReader.h"
#include "convert/THt2State.h"
#include "model/uConvert.h"
#include "tests/convert/ConvertTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kq;
using namespace kq::test;

namespace {

// Expected margins come from the same ConvertUnit as the program uses, rounded to the nearest
// pixel. The cases therefore test which unit and number are read from the text, not the conversion
// factor.
std::int16_t pixelsOf(std::uint8_t unit, float value) { return std::int16_t(std::lround(ConvertUnit(unit, UnitPixel, value))); }

TEST(HtmlDeclarations, SizesLengthsColoursAndWords)
{
    struct Case {
        const char* declarations;
        int size;
        int leftMargin;
        int bits;
        int alignment;
        int numbering;
    };
    THt2State base;
    base.Reset();
    // A declaration that does not name the margin must leave the default, so those rows expect
    // this value.
    const int baseMargin = base.Style().LeftMargin();
    // 10.5pt rounds up to 11, and 12px become 9 points, three quarters. A word such as large
    // leaves the size at 12. A margin without a unit counts as millimetres, a comma works as
    // decimal point, and 99999in stops at 32767, the top of a 16-bit value. Style bits add up:
    // bold 1 and italic 2 give 3, underline is 4. Justify has no alignment value of its own here
    // and gives 0.
    const Case cases[] = {
        {"font-size:12pt", 12, baseMargin, 0, 0, 0},
        {"font-size:10.5pt", 11, baseMargin, 0, 0, 0},
        {"font-size:12px", 9, baseMargin, 0, 0, 0},
        {"font-size:large", 12, baseMargin, 0, 0, 0},
        {"margin-left:5mm", 12, pixelsOf(UnitMillimeter, 5), 0, 0, 0},
        {"margin-left:5", 12, pixelsOf(UnitMillimeter, 5), 0, 0, 0},
        {"margin-left: 1,5cm", 12, pixelsOf(UnitCentimeter, 1.5f), 0, 0, 0},
        {"margin-left:12px", 12, 12, 0, 0, 0},
        {"MARGIN-LEFT : 99999in", 12, 32767, 0, 0, 0},
        {"font-weight:bold; font-style:italic", 12, baseMargin, 3, 0, 0},
        {"text-decoration:underline", 12, baseMargin, 4, 0, 0},
        {"text-decoration:none", 12, baseMargin, 0, 0, 0},
        {"text-align:center;list-style-type:disc", 12, baseMargin, 0, 2, 10},
        {"text-align:justify;list-style-type:decimal", 12, baseMargin, 0, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declarations);
        THt2State state;
        state.Reset();
        // The last argument false sends the declarations to the text fields; true, as in the next
        // test, sends them to the link fields.
        ApplyDeclarations(c.declarations, state.Style(), false);
        const auto s = state.Style();
        EXPECT_EQ(s.FontSize(), c.size);
        EXPECT_EQ(s.LeftMargin(), c.leftMargin);
        EXPECT_EQ(s.FontStyle(), c.bits);
        EXPECT_EQ(s.Alignment(), c.alignment);
        EXPECT_EQ(s.Numbering(), c.numbering);
    }
}

TEST(HtmlDeclarations, LinkModeSetsTheLinkLook)
{
    THt2State state;
    state.Reset();
    ApplyDeclarations("color:#00FF00; font-size:14pt; text-decoration:line-through; font-family:'Arial'", state.Style(),
                      true);
    const auto s = state.Style();
    EXPECT_EQ(s.LinkColour(), 0x00FF00);
    EXPECT_EQ(s.LinkFontSize(), 14);
    // 12 masks the underline bit 4 and the strike-out bit 8. The default link style is 4, so a
    // result of 8 shows that line-through replaces the underline and is not added to it.
    EXPECT_EQ(s.LinkStyle() & 12, 8);
    // A font family is not taken in link mode; the paragraph's own font stays.
    EXPECT_EQ(s.FontName(), "Times New Roman");
    // The same state is used again, now in text mode, where the family is taken and its double
    // quotes are removed.
    ApplyDeclarations("font-family:\"Courier New\"; color:red", state.Style(), false);
    EXPECT_EQ(state.Style().FontName(), "Courier New");
    EXPECT_EQ(state.Style().TextColour(), 0x0000FF);  // HTML's colour names, as the document keeps red
    // An unknown colour name changes nothing, so the red set just before is still there.
    ApplyDeclarations("color:rosso", state.Style(), false);
    EXPECT_EQ(state.Style().TextColour(), 0x0000FF);
}

// A sheet as the HTML export writes it.
const char* const kSheet =
    "/* Morvane Quil CSS */\r\n\r\n"
    "/* Titolo */\r\nDIV.s3 {\r\n\tfont-family:\"Arial\";\r\n\tfont-size:18pt;\r\n\tcolor:#FF0000;\r\n"
    "\tfont-weight:bold;\r\n\tmargin-left:10px;\r\n\ttext-align:center;\r\n\tlist-style-type:none;\t}\r\n"
    "A.s3 {\r\n\tcolor:#0000FF;\r\n\ttext-decoration:none;\r\n\t}\r\n"
    "A.s7 {\r\n\tcolor:#00FF00;\r\n\t}\r\n"
    "DIV.s4{ font-size:9pt; }\r\n\tcolor:#00FF00;\r\n}\r\n";

TEST(HtmlStyleSheet, ExportSheetMakesNamedStylesAndFindsThemAgain)
{
    NewDocument doc;
    // A new document may already hold paragraph styles, so the test compares against this count
    // and not against zero.
    const std::int32_t before = doc.set.ObjectCount(stileParagrafo);
    HtmlClassTable classes;
    ReadStyleSheetText(doc.set, kSheet, classes);
    // The sheet names three classes, but s7 has just a link rule and no DIV rule, and so gets no
    // entry.
    ASSERT_EQ(classes.size(), 2u);
    TXBKoggetto* title = classes.at("s3");
    // The table is keyed by class, while the style takes its name from the comment standing right
    // before the DIV rule.
    EXPECT_EQ(title->GetName(), "Titolo");
    const auto s = title->Record().Style();
    EXPECT_EQ(s.FontName(), "Arial");
    EXPECT_EQ(s.FontSize(), 18);
    EXPECT_EQ(s.TextColour(), 0x0000FF);
    EXPECT_EQ(s.FontStyle(), 1);
    EXPECT_EQ(s.LeftMargin(), 10);
    EXPECT_EQ(s.Alignment(), 2);
    EXPECT_EQ(s.LinkColour(), 0xFF0000);
    // The rule without a name comment of its own is still a style of the
    // document: its declarations run on to the line with "}".
    TXBKoggetto* small = classes.at("s4");
    EXPECT_EQ(small->GetName(), "s4");
    EXPECT_EQ(small->Record().Style().FontSize(), 9);
    // This colour stands after the first closing brace, which shares a line with a declaration and
    // so does not end the rule.
    EXPECT_EQ(small->Record().Style().TextColour(), 0x00FF00);
    EXPECT_EQ(doc.set.ObjectCount(stileParagrafo), before + 2);

    // Reading the sheet a second time with an empty table must find the styles by name. The same
    // pointers and an unchanged count show that no duplicates are made.
    HtmlClassTable again;
    ReadStyleSheetText(doc.set, kSheet, again);
    EXPECT_EQ(again.at("s3"), title);
    EXPECT_EQ(again.at("s4"), small);
    EXPECT_EQ(doc.set.ObjectCount(stileParagrafo), before + 2);
}

TEST(HtmlStyleSheet, RuleWithoutNameCommentIsRegisteredUnderItsClass)
{
    NewDocument doc;
    HtmlClassTable classes;
    // The line before the rule is plain text and not a comment, so it does not become the name and
    // the class name is used instead.
    ReadStyleSheetText(doc.set, "heading\nDIV.nota {\n font-size:20pt;\n}\n", classes);
    ASSERT_EQ(classes.count("nota"), 1u);
    EXPECT_EQ(classes.at("nota")->GetName(), "nota");
    EXPECT_TRUE(classes.at("nota")->Registered());
}

TEST(HtmlStyleSheet, MissingFileDoesNothing)
{
    NewDocument doc;
    HtmlClassTable classes;
    // A sheet that cannot be opened is no error for the caller: the call returns normally and the
    // table stays empty.
    ReadStyleSheet(doc.set, "/nonexistent/kq.css", classes);
    EXPECT_TRUE(classes.empty());
}

} // namespace
