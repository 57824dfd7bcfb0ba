/*
 * Tests how text positions gain their line and pixel geometry, and how a selection is saved to
 * bytes and brought back on paragraphs that were read again. laidOut stacks the paragraphs, since
 * geometry exists only after layout; ResolvePosition then fills in line, x, y and height.
 * SaveSelectionState writes the state, and RestoreSelectionState fits it to the paragraphs it is
 * given, which may be fewer or shorter than before. A lineHeight of -1 marks a position that
 * couldn't be resolved.
 */
#include "editor/Markup.h"
#include "editor/TXBKPos.h"
#include "tests/editor/MarkupTestHost.h"

#include <gtest/gtest.h>

using namespace kq;
using kq::testing::TestHost;

namespace {

// Paragraphs laid out one below the other as a box does.
Paragraphs laidOut(TestHost& host, std::string_view markup)
{
    Paragraphs ps = kq::testing::readBlock(host, markup);
    // The first paragraph sets the starting row and each Layout returns the next one. The host's
    // width must be set before this is called.
    std::int32_t top = ps.empty() ? 0 : ps.front()->TopStart();
    for (auto& p : ps)
        top = p->Layout(top);
    return ps;
}

const char kThree[] = "<Z S0 >uno due tre quattro cinque<Z S0 >sei<Z S0 >sette otto nove dieci undici dodici";

TEST(Positions, ResolveFindsTheLineAndItsGeometry)
{
    TestHost host;
    host.layoutWidth = 100;
    Paragraphs ps = laidOut(host, kThree);
    ASSERT_EQ(ps.size(), 3u);
    ASSERT_GT(ps[0]->lines.size(), 1u);

    const TXBKline& second = ps[0]->lines[1];
    TXBKPos pos;
    pos.paragraph = 0;
    pos.character = second.first + 2;
    const TXBKPos r = ResolvePosition(ps, pos);
    EXPECT_EQ(r.line, 1);
    EXPECT_EQ(r.lineHeight, second.height);
    // A line's top counts from below the paragraph's top margin, so both are added to the
    // paragraph's top.
    EXPECT_EQ(r.y, ps[0]->top + ps[0]->style.GetMarginTopPx() + second.top);
    // Two characters into the line, x is the line's start plus the widths of those two.
    EXPECT_EQ(r.x, second.xStart + second.alignmentOffset + ps[0]->records[size_t(second.first)].width +
                       ps[0]->records[size_t(second.first) + 1].width);

    // The gap at a line's first character belongs to that line.
    pos.character = second.first;
    EXPECT_EQ(ResolvePosition(ps, pos).line, 1);
    EXPECT_EQ(ResolvePosition(ps, pos).x, second.xStart + second.alignmentOffset);
    // The paragraph end is on the last line.
    pos.character = std::int32_t(ps[0]->text.size());
    EXPECT_EQ(ResolvePosition(ps, pos).line, std::int32_t(ps[0]->lines.size()) - 1);

    // The numbers are paragraph, line and character. Paragraph 1 is "sei", so character 3 would
    // still be its end and 4 is the first position outside.
    for (TXBKPos bad : {TXBKPos {3, 0, 0}, TXBKPos {-1, 0, 0}, TXBKPos {1, 0, 4}, TXBKPos {1, 0, -1}}) {
        const TXBKPos r2 = ResolvePosition(ps, bad);
        EXPECT_EQ(r2.lineHeight, -1);
        EXPECT_EQ(r2.line, 0);
        EXPECT_EQ(ParagraphAt(ps, bad), nullptr);
    }
    EXPECT_EQ(LineOfChar(nullptr, 0), -1);
}

TEST(Positions, FirstParagraphReachingARowBySearch)
{
    TestHost host;
    host.layoutWidth = 100;
    Paragraphs ps = laidOut(host, kThree);
    EXPECT_EQ(FirstParagraphReaching(ps, -100), 0u);
    // bottom is the last row a paragraph covers, so it still finds that paragraph and the row
    // below finds the next. Past the last paragraph the answer is the list's size, 3, which is no
    // valid index.
    EXPECT_EQ(FirstParagraphReaching(ps, ps[0]->bottom), 0u);
    EXPECT_EQ(FirstParagraphReaching(ps, ps[0]->bottom + 1), 1u);
    EXPECT_EQ(FirstParagraphReaching(ps, ps[2]->top), 2u);
    EXPECT_EQ(FirstParagraphReaching(ps, ps[2]->bottom + 1), 3u);
}

SelectionState selection(const Paragraphs& ps, TXBKPos a, TXBKPos b)
{
    SelectionState s;
    s.selectionActive = s.highlight = true;
    s.keyboardSelection = true;
    // Both ends are resolved first, so the saved state carries geometry to compare with after
    // restoring.
    s.start = ResolvePosition(ps, a);
    s.end = ResolvePosition(ps, b);
    s.caret = s.start;
    s.caretVisible = false;
    return s;
}

TEST(SelectionSnapshot, SameIndicesAfterTheTextIsReadAgain)
{
    TestHost host;
    host.layoutWidth = 100;
    Paragraphs ps = laidOut(host, kThree);
    const SelectionState saved = selection(ps, {0, 0, 4}, {2, 0, 10});
    std::string bytes;
    SaveSelectionState(saved, bytes);
    // Comes to 100 bytes: 32 for each of the three positions and four single bytes. A new field
    // changes this size, and with it what older snapshots can restore.
    EXPECT_EQ(bytes.size(), 3u + 3 * 32 + 1);

    // The assignment destroys the paragraphs the state was taken from, so restoring has to work
    // from indices, not pointers.
    ps = laidOut(host, kThree); // the old paragraphs are gone
    SelectionState restored;
    ASSERT_TRUE(RestoreSelectionState(bytes, ps, restored));
    EXPECT_TRUE(restored.selectionActive);
    EXPECT_TRUE(restored.highlight);
    EXPECT_TRUE(restored.keyboardSelection);
    EXPECT_FALSE(restored.caretVisible);
    for (auto [got, want] : {std::pair {restored.start, saved.start}, std::pair {restored.end, saved.end},
                             std::pair {restored.caret, saved.caret}}) {
        EXPECT_EQ(got.paragraph, want.paragraph);
        EXPECT_EQ(got.character, want.character);
        EXPECT_EQ(got.line, want.line);
        EXPECT_EQ(got.y, want.y);
        EXPECT_EQ(got.x, want.x);
    }
}

TEST(SelectionSnapshot, ClampsToWhatIsLeft)
{
    TestHost host;
    host.layoutWidth = 100;
    Paragraphs ps = laidOut(host, kThree);
    std::string bytes;
    // Saved as character 2 of "sei" and character 30 of the third text. With just "uno" left, the
    // start goes to 3, the end of the text, although 2 would fit: a lost paragraph moves an end to
    // the end of what remains. In the shorter texts each end keeps its paragraph and is cut to its
    // length, 2 to 1 and 30 to 2.
    SaveSelectionState(selection(ps, {1, 0, 2}, {2, 0, 30}), bytes);

    struct Case {
        const char* markup;
        std::int32_t startParagraph, startChar, endParagraph, endChar;
        bool active;
    };
    for (const Case c : {
             // Last paragraph gone: the end moves to the end of the one left.
             Case {"<Z S0 >uno due tre quattro cinque<Z S0 >sei", 1, 2, 1, 3, true},
             // Shorter text in the paragraphs kept.
             Case {"<Z S0 >uno<Z S0 >s<Z S0 >se", 1, 1, 2, 2, true},
             // Both ends fall on one place: no selection left.
             Case {"<Z S0 >uno", 0, 3, 0, 3, false},
         }) {
        SCOPED_TRACE(c.markup);
        ps = laidOut(host, c.markup);
        SelectionState restored;
        ASSERT_TRUE(RestoreSelectionState(bytes, ps, restored));
        EXPECT_EQ(restored.start.paragraph, c.startParagraph);
        EXPECT_EQ(restored.start.character, c.startChar);
        EXPECT_EQ(restored.end.paragraph, c.endParagraph);
        EXPECT_EQ(restored.end.character, c.endChar);
        EXPECT_EQ(restored.selectionActive, c.active);
        EXPECT_GE(restored.start.lineHeight, 0);
    }

    // With no paragraphs restoring still succeeds, but the position stays unresolved and the
    // selection is switched off.
    ps.clear();
    SelectionState restored;
    ASSERT_TRUE(RestoreSelectionState(bytes, ps, restored));
    EXPECT_EQ(restored.start.lineHeight, -1);
    EXPECT_FALSE(restored.selectionActive);
}

TEST(SelectionSnapshot, ShortOrDamagedBytesChangeNothing)
{
    TestHost host;
    host.layoutWidth = 100;
    Paragraphs ps = laidOut(host, kThree);
    SelectionState state = selection(ps, {0, 0, 1}, {0, 0, 2});
    std::string bytes;
    SaveSelectionState(state, bytes);
    SelectionState untouched = state;
    // One byte short is refused as a whole, and the state passed in keeps its values.
    EXPECT_FALSE(RestoreSelectionState(std::string_view(bytes).substr(0, bytes.size() - 1), ps, untouched));
    EXPECT_EQ(untouched.start.character, 1);

    // Wild numbers land inside the text.
    std::string wild(bytes.size(), '\xFF');
    wild[3 + 4] = '\x7F';
    // The length is right, so the bytes are accepted and the numbers are brought into range. Four
    // 0xFF bytes read as -1 in a signed 32-bit number, which would otherwise be used as an index.
    ASSERT_TRUE(RestoreSelectionState(wild, ps, untouched));
    EXPECT_GE(untouched.start.paragraph, 0);
    EXPECT_LE(untouched.start.character, std::int32_t(ps[size_t(untouched.start.paragraph)]->text.size()));
}

} // namespace
