/*
 * Runs paragraph layout on characters of one fixed size, so that line starts, widths and heights
 * can be worked out by hand. A helper builds a paragraph in the state the reader leaves, the host
 * supplies the width and collects the widest extent, and Layout breaks the text from a given row
 * and returns the row for the next paragraph. The table covers breaking, alignment and spacing;
 * the tests after it cover cells, embedded objects, reuse of valid lines and repainting.
 */
#include "editor/Paragraph.h"
#include "tests/editor/MarkupTestHost.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kq;
using kq::testing::TestHost;

namespace {

constexpr std::int32_t kCharWidth = 10;

// A paragraph as the reader leaves it: every character 10 wide, 20 high
// with ascent 15, nothing broken yet.
std::unique_ptr<TXBKparag> paragraph(ParagraphHost& host, std::string_view text)
{
    auto p = std::make_unique<TXBKparag>(&host);
    p->text = std::string(text);
    // There is one record more than there are characters. The extra one belongs to the paragraph
    // end and is reset to default values on the next line.
    p->records.assign(text.size() + 1, TXBKcharRecord {kCharWidth, 20, 15, -1, -1, -1});
    p->records.back() = TXBKcharRecord {};
    // Differs from the character height of 20, so the EmptyParagraph case can show that a line
    // without characters takes its height from here.
    p->defaultLineHeight = 18;
    // A plain format: no margins, indents, fixed height or alignment.
    for (ParaField f : {ParaField::MarginLeft, ParaField::MarginRight, ParaField::MarginTop,
                        ParaField::MarginBottom, ParaField::Indent, ParaField::LineHeight, ParaField::Alignment,
                        ParaField::Numbering})
        p->style.Set(f, 0);
    p->AddLine();
    return p;
}

struct LineRow {
    std::int32_t first, count, xStart, alignmentOffset, usedWidth, height;
    bool operator==(const LineRow&) const = default;
};

std::ostream& operator<<(std::ostream& os, const LineRow& l)
{
    return os << "{" << l.first << "," << l.count << "," << l.xStart << "," << l.alignmentOffset << ","
              << l.usedWidth << "," << l.height << "}";
}

struct LayoutCase {
    const char* name;
    const char* text;
    std::int32_t width;
    std::function<void(TXBKParaStyle&)> style;
    std::vector<LineRow> lines;
    std::int32_t widest;
};

// GoogleTest finds this overload by argument lookup and names the case in a failure, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LineBreaking : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LineBreaking, GivesTheTabledLines)
{
    const LayoutCase& c = GetParam();
    TestHost host;
    host.layoutWidth = c.width;
    host.widest = c.width; // a box starts every layout from its width
    auto p = paragraph(host, c.text);
    if (c.style)
        c.style(p->style);
    const std::int32_t next = p->Layout(100);

    std::vector<LineRow> got;
    for (const TXBKline& l : p->lines)
        got.push_back({l.first, l.count, l.xStart, l.alignmentOffset, l.usedWidth, l.height});
    EXPECT_EQ(got, c.lines);
    EXPECT_EQ(host.widest, c.widest);
    EXPECT_TRUE(p->linesValid);
    EXPECT_EQ(p->top, 100);
    std::int32_t height = 0;
    for (const TXBKline& l : p->lines)
        height += l.height;
    // The margins count in the returned row but not in any line. SpaceAboveAndBelow gives 100 + 20
    // + 7 + 4 = 131, and bottom is the last row the paragraph covers, 130.
    EXPECT_EQ(next, 100 + height + p->style.GetMarginTopPx() + p->style.GetMarginBottomPx());
    EXPECT_EQ(p->bottom, next - 1);
    // Layout has to pair its update calls and must not nest them: one level deep, back to none.
    EXPECT_EQ(host.locks, 0);
    EXPECT_EQ(host.maxLocks, 1);
}

// Expected lines read first, count, xStart, alignmentOffset, usedWidth, height. In
// OverlongFirstWord eight letters and the blank take 90; usedWidth is cut to the 50 available, but
// the host is told 90. With a width of 5 a character of 10 still gets a line of its own, so
// breaking always moves on. Right alignment of "ab  " in 45 shifts by 45 - 40 = 5, and centring
// halves that to 2, rounding down; the second line gets 25 and 12.
INSTANTIATE_TEST_SUITE_P(
    Table, LineBreaking,
    ::testing::Values(
        // 'd' would leave exactly 0: the line breaks after the blank.
        LayoutCase {"ExactlyZeroFree", "ab cd", 50, nullptr, {{0, 3, 0, 0, 30, 20}, {3, 2, 0, 0, 20, 20}}, 50},
        LayoutCase {"WordAfterBlankMoves", "ab cd", 35, nullptr, {{0, 3, 0, 0, 30, 20}, {3, 2, 0, 0, 20, 20}}, 35},
        // The first word overflows and so does its blank; the extent grows.
        LayoutCase {"OverlongFirstWord", "abcdefgh ij", 50, nullptr,
                    {{0, 9, 0, 0, 50, 20}, {9, 2, 0, 0, 20, 20}}, 90},
        LayoutCase {"CharacterAloneOnEmptyLine", "abc", 5, nullptr,
                    {{0, 1, 0, 0, 5, 20}, {1, 1, 0, 0, 5, 20}, {2, 1, 0, 0, 5, 20}}, 10},
        LayoutCase {"RightCountsTrailingBlanks", "ab  cd", 45, [](TXBKParaStyle& s) { s.SetAlignment(1); },
                    {{0, 4, 0, 5, 40, 20}, {4, 2, 0, 25, 20, 20}}, 45},
        LayoutCase {"CentreCountsTrailingBlanks", "ab  cd", 45, [](TXBKParaStyle& s) { s.SetAlignment(2); },
                    {{0, 4, 0, 2, 40, 20}, {4, 2, 0, 12, 20, 20}}, 45},
        LayoutCase {"FixedHeight30", "ab cd", 50, [](TXBKParaStyle& s) { s.SetLineHeightPx(30); },
                    {{0, 3, 0, 0, 30, 30}, {3, 2, 0, 0, 20, 30}}, 50},
        LayoutCase {"EmptyParagraph", "", 50, nullptr, {{0, 0, 0, 0, 0, 18}}, 50},
        LayoutCase {"NumberedNegativeIndent", "ab cd", 70,
                    [](TXBKParaStyle& s) {
                        // With numbering the negative indent doesn't pull the first line left:
                        // both lines start at the margin of 20. That leaves 70 - 20 = 50, where
                        // 'd' would again leave exactly 0, so the text breaks after the blank.
                        s.SetNumbering(6);
                        s.SetIndentPx(-15);
                        s.SetMarginLeftPx(20);
                    },
                    {{0, 3, 20, 0, 30, 20}, {3, 2, 20, 0, 20, 20}}, 70},
        LayoutCase {"PlainNegativeIndent", "ab cd", 70,
                    [](TXBKParaStyle& s) {
                        // Without numbering the first line starts at 20 - 15 = 5 and has 65 to
                        // fill, so the 50 of text stay on one line.
                        s.SetIndentPx(-15);
                        s.SetMarginLeftPx(20);
                    },
                    {{0, 5, 5, 0, 50, 20}}, 70},
        LayoutCase {"SpaceAboveAndBelow", "ab", 50,
                    [](TXBKParaStyle& s) {
                        s.SetMarginTopPx(7);
                        s.SetMarginBottomPx(4);
                    },
                    {{0, 2, 0, 0, 20, 20}}, 50}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParagraphLayout, FirstParagraphRowOnAPageAndInACell)
{
    TestHost host;
    auto p = paragraph(host, "ab");
    // With a top margin of 0 a page paragraph starts at row 8. A margin of 5 replaces that value
    // and isn't added to it.
    EXPECT_EQ(p->TopStart(), 8);
    p->style.SetMarginTopPx(5);
    EXPECT_EQ(p->TopStart(), 5);

    kq::testing::CellHost cell(host);
    cell.layoutWidth = 50;
    auto q = paragraph(cell, "ab");
    // In a cell the margin of 3 takes the place of the 8, and it also moves the line start to 3
    // without counting in usedWidth.
    EXPECT_EQ(q->TopStart(), 3);
    q->Layout(q->TopStart());
    EXPECT_EQ(q->top, 3);
    EXPECT_EQ(q->lines[0].xStart, 3);
    EXPECT_EQ(q->lines[0].usedWidth, 20);
    EXPECT_EQ(q->lines[0].alignmentOffset, 0);
}

// Logs the width it is offered and the x it is parked at. Its InlineIndex of 7 plays no part in
// finding it: a character record points to it by its position in the paragraph's objects list.
class ParkedObject : public EmbeddedObject {
public:
    ParkedObject(InlineExtent extent, std::uint8_t valign) : m_extent(extent), m_valign(valign) {}
    std::int32_t InlineIndex() const override { return 7; }
    InlineExtent GetInlineExtent(bool) const override { return m_extent; }
    std::uint8_t GetVAlign() const override { return m_valign; }
    void PrepareLayout(ParagraphHost&, std::int32_t availableWidth) override
    {
        ++prepared;
        offered = availableWidth;
    }
    void ParkView(std::int32_t x) override { viewX = x; }

    int prepared = 0;
    std::int32_t offered = 0;
    std::int32_t viewX = 0;

private:
    InlineExtent m_extent;
    std::uint8_t m_valign;
};

TEST(ParagraphLayout, ObjectsTakeTheirExtentAndAreParkedOffScreen)
{
    struct Case {
        std::uint8_t valign;
        std::int32_t ascent;
    };
    // The object is 40 high and the alignment decides how much of it is ascent; 9 is treated like
    // bottom. Against characters with ascent 15 and descent 5 the line heights are 15 + 40 = 55,
    // 20 + 20 = 40, and 40 + 5 = 45 for the last two.
    for (const Case c : {Case {kVAlignTop, 0}, Case {kVAlignMiddle, 20}, Case {kVAlignBottom, 40}, Case {9, 40}}) {
        TestHost host;
        host.layoutWidth = 200;
        ParkedObject object({30, 40}, c.valign);
        auto p = paragraph(host, "a b");
        p->objects.push_back(&object);
        // The blank at position 1 becomes the object's place, so its record takes the object's
        // width of 30 and the line uses 10 + 30 + 10 = 50.
        p->records[1].objectIndex = 0;
        p->style.SetMarginLeftPx(12);
        p->Layout(0);
        EXPECT_EQ(object.viewX, kParkedViewX);
        // The object is offered the layout width less the left margin, 200 - 12.
        EXPECT_EQ(object.offered, 188);
        EXPECT_EQ(p->records[1].width, 30);
        EXPECT_EQ(p->records[1].ascent, c.ascent);
        // The tallest ascent and the tallest descent make the line.
        EXPECT_EQ(p->lines[0].height, std::max(c.ascent, 15) + std::max(40 - c.ascent, 5));
        EXPECT_EQ(p->lines[0].usedWidth, 50);

        // Cleared to see whether the view is touched again: a shift by 0 must leave it alone, a
        // real shift parks it once more.
        object.viewX = 0;
        p->ShiftBy(0);
        EXPECT_EQ(object.viewX, 0);
        p->ShiftBy(-5);
        EXPECT_EQ(object.viewX, kParkedViewX);
        EXPECT_EQ(p->top, -5);
    }
}

TEST(ParagraphLayout, ValidLinesAreOnlyMovedUntilTheTextOrWidthChanges)
{
    TestHost host;
    host.layoutWidth = 50;
    // As wide as a character, so it doesn't change the breaks. Its prepared count shows how often
    // the lines were really broken.
    ParkedObject object({10, 10}, kVAlignBottom);
    auto p = paragraph(host, "ab cd");
    p->objects.push_back(&object);
    p->records[0].objectIndex = 0;
    EXPECT_FALSE(p->linesValid);
    const std::int32_t next = p->LayoutIfNeeded(0);
    EXPECT_EQ(object.prepared, 1);

    // Moved, not broken again.
    EXPECT_EQ(p->LayoutIfNeeded(40), next + 40);
    EXPECT_EQ(object.prepared, 1);
    EXPECT_EQ(p->top, 40);
    EXPECT_EQ(p->lines.size(), 2u);

    // The new width alone makes the kept lines stale; no MarkChanged is needed. At 100 the 50 of
    // text fit on one line.
    host.layoutWidth = 100;
    p->LayoutIfNeeded(40);
    EXPECT_EQ(object.prepared, 2);
    EXPECT_EQ(p->lines.size(), 1u);

    // Row and width stay the same here, so the mark is the sole reason to break again.
    p->MarkChanged();
    p->LayoutIfNeeded(40);
    EXPECT_EQ(object.prepared, 3);
}

TEST(ParagraphLayout, AnOverflowSeenBeforeCountsWhenTheCacheIsKept)
{
    TestHost host;
    host.layoutWidth = 30;
    auto p = paragraph(host, "abcdef");
    p->Layout(0);
    EXPECT_EQ(host.widest, 60);
    // Reset as a box does before a new layout. The lines are kept, yet the paragraph must report
    // its 6 * 10 = 60 again, or the box would forget the overflow.
    host.widest = 30;
    p->LayoutIfNeeded(0);
    EXPECT_EQ(host.widest, 60);
}

TEST(ParagraphLayout, InvalidateCoversTopToBottom)
{
    TestHost host;
    host.layoutWidth = 50;
    auto p = paragraph(host, "ab");
    p->Layout(10);
    p->Invalidate();
    ASSERT_EQ(host.invalidated.size(), 1u);
    // The lower edge passed on is one past the last row: 10 + 20 = 30, while bottom is 29.
    EXPECT_EQ(host.invalidated[0], std::make_pair(10, 30));
}

TEST(ParagraphLayout, RecordsShorterThanTheTextDoNotReadBeyondThem)
{
    TestHost host;
    host.layoutWidth = 50;
    auto p = paragraph(host, "abcdef");
    // Three records for six characters: layout must still place the whole text, so the last line
    // ends at 6.
    p->records.resize(3);
    p->Layout(0);
    EXPECT_EQ(p->lines.back().first + p->lines.back().count, 6);
}

} // namespace
