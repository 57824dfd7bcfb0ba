// HTML formatting states, the state stack and the font helpers.
#include "convert/HtmlFontTags.h"
#include "convert/THt2StateList.h"
#include "model/MessageBoxRecorder.h"

#include <gtest/gtest.h>

using namespace kq;

namespace {

// Both helpers ask for Current() on each call, because Push, Pop, Open and Close change which
// state is current.
std::uint8_t bits(const THt2StateList& list) { return list.Current()->Style().FontStyle(); }
void setBits(THt2StateList& list, std::uint8_t b) { list.Current()->Style().SetFontStyle(b); }

TEST(THt2State, ResetGivesTheDefaults)
{
    THt2State s;
    // These two fields are set away from their start values so that the checks below can tell what
    // Reset touches: FontOpen goes back to false, while StyleNumber keeps its 7.
    s.StyleNumber = 7;
    s.FontOpen = true;
    s.Reset();
    const auto f = s.Style();
    EXPECT_EQ(f.FontName(), "Times New Roman");
    EXPECT_EQ(f.FontSize(), 12);
    EXPECT_EQ(f.LinkFontSize(), -1);
    // Colours hold blue in the high byte, so 0xFF0000 is pure blue, the value a sheet's #0000FF is
    // read to.
    EXPECT_EQ(f.LinkColour(), 0xFF0000);
    // 4 is the underline bit, the same one that text-decoration:underline sets in a text style.
    EXPECT_EQ(f.LinkStyle(), 4);
    EXPECT_EQ(f.LeftMargin(), 10);
    EXPECT_EQ(f.RightMargin(), 10);
    EXPECT_EQ(f.LineHeight(), -32000);
    EXPECT_EQ(f.Unit(), 1);
    EXPECT_EQ(s.StyleNumber, 7);
    EXPECT_FALSE(s.FontOpen);
}

TEST(THt2StateList, WriterPushAndPop)
{
    MessageBoxRecorder boxes;
    THt2StateList list(boxes);
    // Size 20 is set before Push and so belongs to the saved state. Everything changed after Push
    // tests which values Pop brings back and which it lets run on.
    list.Current()->Style().SetFontSize(20);
    list.Push();
    setBits(list, fsBold);
    list.Current()->Style().SetVPosition(fpSuperscript);
    list.Current()->Style().SetFontSize(30);
    list.Current()->FontOpen = true;
    // Pop restores part of the state: size 30 goes back to 20 and FontOpen to false, but the style
    // bits and the vertical position of the popped state carry over into the restored one.
    EXPECT_TRUE(list.Pop());
    EXPECT_EQ(bits(list), fsBold);  // the bold run goes on
    EXPECT_EQ(list.Current()->Style().VPosition(), fpSuperscript);
    EXPECT_EQ(list.Current()->Style().FontSize(), 20);
    EXPECT_FALSE(list.Current()->FontOpen);
    EXPECT_FALSE(list.Pop());  // nothing saved: a fresh default state
    // Size 12 instead of 20 shows that a Pop on an empty list resets the current state and does
    // not merely leave it alone.
    EXPECT_EQ(list.Current()->Style().FontSize(), 12);
    // Popping with nothing saved is reported through the return value, not through a message box.
    EXPECT_TRUE(boxes.calls().empty());

    list.Open(ekBlock);
    list.Push();  // mixing the two kinds of use is told, then done
    // Depth 2 shows that the message does not stop the Push: the block opened first and the pushed
    // state both count.
    EXPECT_EQ(boxes.texts(), std::vector<std::string> {"bug!"});
    EXPECT_EQ(list.Depth(), 2u);
}

TEST(THt2StateList, ReaderClosesByKind)
{
    MessageBoxRecorder boxes;
    // What a step uses depends on op: 'o' reads kind, 'c' reads kind and result, and 'b' and 'f'
    // read neither, so their other values are fillers.
    struct Step {
        char op;  // 'o' open, 'c' close, 'b' set bold, 'f' set face
        THt2EntryKind kind;
        bool result;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::size_t depth;
        std::uint8_t bits;
        const char* face;
    };
    // Depth counts the entries left after all steps. In the first case the inline entry lies below
    // the cell, so its close returns true yet all 3 entries stay. In the second, inline, table,
    // cell and inline make 4, and the cell close takes off the upper two, leaving 2 with the bold
    // set before the table. In the third, the table opened above the cell blocks the cell close,
    // which returns false and leaves both.
    const Case cases[] = {
        {"B opened outside a cell survives a close inside it",
         {{'o', ekInline, true}, {'b', ekInline, true}, {'o', ekTable, true}, {'o', ekCell, true},
          {'c', ekInline, true}},
         3, fsBold, "Times New Roman"},
        {"the cell close then unwinds to the cell",
         {{'o', ekInline, true}, {'b', ekInline, true}, {'o', ekTable, true}, {'o', ekCell, true},
          {'o', ekInline, true}, {'c', ekCell, true}},
         2, fsBold, "Times New Roman"},
        {"a cell close with a table above every cell changes nothing",
         {{'o', ekCell, true}, {'o', ekTable, true}, {'b', ekInline, true}, {'c', ekCell, false}},
         2, fsBold, "Times New Roman"},
        {"closing what is not open", {{'c', ekTable, false}, {'c', ekInline, false}, {'c', ekBlock, false}}, 0, 0,
         "Times New Roman"},
        {"a block close keeps an unclosed FONT's font",
         {{'o', ekBlock, true}, {'o', ekInline, true}, {'f', ekInline, true}, {'c', ekBlock, true}},
         1, 0, "Arial"},
        {"an inline close restores the font but not the position",
         {{'o', ekInline, true}, {'f', ekInline, true}, {'b', ekInline, true}, {'c', ekInline, true}},
         0, 0, "Times New Roman"},
        {"the table close unwinds everything above it",
         {{'o', ekTable, true}, {'o', ekCell, true}, {'o', ekBlock, true}, {'b', ekInline, true},
          {'c', ekTable, true}},
         0, 0, "Times New Roman"},
    };
    for (const Case& c : cases) {
        // Each case gets its own list so that entries left open by one cannot reach the next. The
        // recorder is shared, so the check after the loop covers every case: even closing what is
        // not open shows no message.
        THt2StateList list(boxes);
        for (const Step& s : c.steps) {
            switch (s.op) {
            case 'o': list.Open(s.kind); break;
            case 'c': EXPECT_EQ(list.Close(s.kind), s.result) << c.name; break;
            case 'b': setBits(list, fsBold); break;
            case 'f': list.Current()->Style().SetFontName("Arial"); break;
            }
        }
        EXPECT_EQ(list.Depth(), c.depth) << c.name;
        EXPECT_EQ(bits(list), c.bits) << c.name;
        EXPECT_EQ(list.Current()->Style().FontName(), c.face) << c.name;
    }
    EXPECT_TRUE(boxes.calls().empty());
}

TEST(THt2StateList, SubAndSuperscriptUnwindTheirInnerEntry)
{
    MessageBoxRecorder boxes;
    THt2StateList list(boxes);
    // SUP: an outer entry, the position, an inner entry and a smaller size.
    list.Open(ekSubSup);
    // The position is set in the outer entry and the smaller size in the inner one, so the two
    // changes are undone by different entries.
    list.Current()->Style().SetVPosition(fpSuperscript);
    list.Open(ekInline);
    list.Current()->Style().SetFontSize(std::int16_t(SmallerHtmlFontSize(12)));
    // One close by the outer kind takes off both entries, depth 2 to 0. Unlike Pop in the writer
    // test, it gives back the old position as well as the size.
    EXPECT_TRUE(list.Close(ekSubSup));
    EXPECT_EQ(list.Depth(), 0u);
    EXPECT_EQ(list.Current()->Style().FontSize(), 12);
    EXPECT_EQ(list.Current()->Style().VPosition(), fpNormal);
}

TEST(HtmlFontSizes, TablesBothWays)
{
    // Each text covers a band of point sizes: 11 and 12 both give "+0", 13 already gives "+1".
    // Sizes beyond the ends stay at "-2" and "+4".
    const std::pair<int, const char*> texts[] = {{1, "-2"},  {8, "-2"},  {9, "-1"},  {11, "+0"}, {12, "+0"},
                                                 {13, "+1"}, {28, "+4"}, {34, "+4"}, {35, "+4"}, {500, "+4"}};
    for (const auto& [points, text] : texts)
        EXPECT_EQ(HtmlFontSizeText(points), text) << points;
    // The way back is not an exact inverse: 28 points are written as "+4", which reads as 34.
    // Signed and unsigned forms are different scales, so "+4" and "7" both mean 34. Numbers out of
    // range, such as "9" or "-3", and one too long for an int fall back to 12.
    const std::pair<const char*, int> points[] = {{"+2", 19}, {"-1", 10}, {"9", 12}, {"", 12},  {"1", 8},
                                                  {"7", 34},  {"+4", 34}, {"-3", 12}, {"+x", 27}, {"x", 12}, {"+99999999999", 12}};
    for (const auto& [text, value] : points)
        EXPECT_EQ(HtmlFontSizeToPoints(text), value) << text;
    // One step down from 12 is 10. The smallest size, 8, has nowhere to go and stays, and a size
    // above the table drops to its largest, 34.
    EXPECT_EQ(SmallerHtmlFontSize(12), 10);
    EXPECT_EQ(SmallerHtmlFontSize(8), 8);
    EXPECT_EQ(SmallerHtmlFontSize(100), 34);
    EXPECT_EQ(HeadingFontSize(1), 27);
    EXPECT_EQ(HeadingFontSize(6), 8);
    // Heading levels run from 1 to 6; a level past the end gets the default 12.
    EXPECT_EQ(HeadingFontSize(7), 12);
}

// Takes the style as bits and turns them into the set TMyFont holds, so that cases can combine
// them with |. Without the last argument the font has no styles.
TMyFont font(std::string name, int size, std::int32_t colour, int styleBits = 0)
{
    TMyFont f;
    f.name = std::move(name);
    f.size = size;
    f.colour = colour;
    f.style = BitsToFontStyles(styleBits);
    return f;
}

TEST(FontChangeTag, Cases)
{
    const TMyFont plain = font("Times New Roman", 12, 0);
    // 0x0000FF is red in the stored byte order, so the tags below must spell it #FF0000.
    const TMyFont arial = font("Arial", 14, 0x0000FF);
    struct Case {
        TMyFont from, to;
        bool force, attributes;
        std::string tag;
    };
    // The style part lists what differs between the two fonts, while the attributes in these cases
    // follow the target font's distance from the default one: Arial to Arial still writes SIZE,
    // COLOR and FACE, and plain to plain writes nothing even when forced. Size 40 needs both,
    // since SIZE ends at +4. In the last case a double quote in the name gets a backslash for CSS
    // plus an HTML entity inside style, but the entity alone in FACE; the single quote is escaped
    // because it delimits the style attribute.
    const Case cases[] = {
        {arial, arial, false, false, ""},
        {arial, arial, false, true, "<FONT SIZE=+1 COLOR=#FF0000 FACE=\"Arial\">"},
        {plain, plain, false, true, ""},
        {plain, plain, true, true, ""},
        {plain, arial, false, false, "<FONT style='color:#FF0000;font-family:\"Arial\";font-size:14pt;'>"},
        {font("Times New Roman", 12, 0, fsBold | fsItalic | fsUnderline), plain, false, false,
         "<FONT style='font-weight:normal;font-style:normal;text-decoration:normal;'>"},
        {plain, font("Times New Roman", 12, 0, fsStrikeOut), false, false,
         "<FONT style='text-decoration:line-through;'>"},
        {plain, font("Times New Roman", 40, 0), false, true, "<FONT style='font-size:40pt;' SIZE=+4>"},
        {plain, font("A\"b'<c>&", 12, 0), false, true,
         "<FONT style='font-family:\"A\\&quot;b&#39;&lt;c&gt;&amp;\";' FACE=\"A&quot;b&#39;&lt;c&gt;&amp;\">"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontChangeTag(c.from, c.to, c.force, c.attributes), c.tag) << c.tag;
}

TEST(FontChangeTag, ClosingTags)
{
    THt2State s;
    s.Reset();
    EXPECT_EQ(CloseInlineTags(s), "");
    s.Style().SetFontStyle(fsBold | fsItalic);
    s.Style().SetVPosition(fpSubscript);
    s.FontOpen = true;
    // The closing order is fixed as italic, bold, position, font, so the opening tags have to come
    // in the reverse order to nest properly.
    EXPECT_EQ(CloseInlineTags(s), "</I></B></SUB></FONT>");
    // The bold, italic and font settings are still in s here, yet no inline tag appears:
    // CloseBlockTags deals with the block alone, and the inline tags need their own call.
    EXPECT_EQ(CloseBlockTags(s), "</DIV>\r\n");
    // A numbering of 6, the value that list-style-type:decimal is read to, makes the paragraph a
    // list item, which lies inside the DIV and so closes first.
    s.Style().SetNumbering(6);
    EXPECT_EQ(CloseBlockTags(s), "</LI></DIV>\r\n");
}

} // namespace
