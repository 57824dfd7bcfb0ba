// Caret moves and the hit test on a small page: "abc def", a table, and a
// paragraph of two lines with a left margin, measured 10 pixels a character.
#include "editor/qt/TXBKbox.h"
#include "model/MessageBoxRecorder.h"
#include "tests/editor_qt/BoxPageStandIn.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kq;
using kq::testing::BoxPageStandIn;

namespace {

// With a fixed width each expected x can be worked out by hand: the line's left edge plus 10 for
// each character before the place.
constexpr int kCharWidth = 10;
constexpr int kLineHeight = 25;

struct TableStandIn : MarkupTable {
    int RowCount() const override { return 1; }
    int ColCount() const override { return 1; }
    std::vector<const TXBKparag*> CellParagraphs(int, int) const override { return {}; }
    void ReadCellBlock(MarkupStream&, const MarkupRemap&) override {}
};

// Stands in for a table with one empty cell. Its extent decides the expected values: the place
// after it is at x 100, and its 50 rows are 33 to 82.
struct TableObject : EmbeddedObject {
    std::int32_t InlineIndex() const override { return 0; }
    InlineExtent GetInlineExtent(bool) const override { return {100, 50}; }
    MarkupTable* TableView() const override { return const_cast<TableStandIn*>(&table); }
    TableStandIn table;
};

// Builds a paragraph with one record more than it has characters. The last one is the paragraph's
// end and has width 0, so the end of "abc def" lies at 7 * 10 = 70.
std::unique_ptr<TXBKparag> paragraph(ParagraphHost& host, std::string_view text, std::int32_t marginLeft = 0)
{
    auto p = std::make_unique<TXBKparag>(&host);
    p->text = std::string(text);
    p->records.assign(text.size() + 1, TXBKcharRecord {kCharWidth, kLineHeight, kLineHeight - 5, -1, -1, -1});
    p->records.back().width = 0;
    p->defaultLineHeight = kLineHeight;
    // These are set to 0 outright, so that the expected coordinates don't hang on the style
    // defaults.
    for (ParaField f : {ParaField::MarginRight, ParaField::MarginTop, ParaField::MarginBottom, ParaField::Indent,
                        ParaField::LineHeight})
        p->style.Set(f, 0);
    p->style.Set(ParaField::MarginLeft, marginLeft);
    p->AddLine();
    return p;
}

// Three paragraphs: 0 "abc def" (rows 8..32), 1 a table (33..82), 2 two
// lines from x 20 (83..132), the second line starting at character 30.
struct MovesPage {
    MovesPage() : page(400, 300)
    {
        box = new TXBKbox(&page);
        box->SetPage(&page);
        box->SetTextServices({&canvas, &styles, &messages});
        Paragraphs ps;
        ps.push_back(paragraph(*box, "abc def"));
        auto t = paragraph(*box, " ");
        t->objects.push_back(&table);
        // The table takes the place of one character: the blank's record points to entry 0 of
        // objects. The paragraph therefore has two caret places, 0 before the table and 1 after
        // it.
        t->records[0].objectIndex = 0;
        ps.push_back(std::move(t));
        std::string words;
        // Five times ten characters without the last blank make 49. From x 20 a line of the 400
        // wide box has room for 38 characters. The fourth word would end at 39, so the line breaks
        // before it, at character 30.
        for (int i = 0; i < 5; ++i)
            words += "xxxxxxxxx ";
        words.pop_back();
        ps.push_back(paragraph(*box, words, 20));
        box->SetParagraphs(std::move(ps));
        box->SetBounds(0, 0, 400, 300);
    }
    TXBKPos at(std::int32_t paragraph, std::int32_t character) const
    {
        TXBKPos p;
        p.paragraph = paragraph;
        p.character = character;
        return box->ResolvePosition(p);
    }

    BoxPageStandIn page;
    TXBKbox* box = nullptr;
    TableObject table;
    FixedWidthMeasurer canvas {kCharWidth};
    StyleValuesCatalog styles;
    MessageBoxRecorder messages;
};

// The place a move must return, and in edge the number of the TXBKedge value it must leave behind,
// 0 if it met no edge.
struct Expected {
    std::int32_t paragraph, line, character, x, edge;
};

struct MoveCase {
    const char* name;
    std::int32_t paragraph, character;
    std::function<TXBKPos(TXBKbox&, const TXBKPos&)> move;
    Expected expected;
};

TEST(CaretMoves, FixtureIsLaidOutAsTheTableAssumes)
{
    MovesPage t;
    const auto& ps = t.box->ParagraphList();
    // Each top follows from the one before: 8 + 25 for the line is 33, and 33 + 50 for the table
    // is 83. If this fails, the expected values of the other tests don't hold either.
    EXPECT_EQ(ps[0]->top, 8);
    EXPECT_EQ(ps[1]->top, 33);
    EXPECT_EQ(ps[2]->top, 83);
    ASSERT_EQ(ps[2]->lines.size(), 2u);
    EXPECT_EQ(ps[2]->lines[1].first, 30);
    EXPECT_TRUE(t.box->IsTableParagraph(1));
}

TEST(CaretMoves, EveryMoveGivesItsPlaceAndEdge)
{
    using B = TXBKbox;
    using P = const TXBKPos&;
    // Character 33 is three places into the second line, so its x is 20 + 3 * 10 = 50; the text
    // end is at 20 + 19 * 10 = 210. Edges 1 and 2 are the start and end of the text, 3 and 4 its
    // upper and lower limit, and 7 and 8 a table above or below; in these the caret stays. With 5
    // and 6 it goes to the place after or before the table.
    const MoveCase cases[] = {
        {"CharRight inside", 0, 2, [](B& b, P p) { return b.CharRight(p); }, {0, 0, 3, 30, 0}},
        {"CharRight at end before table", 0, 7, [](B& b, P p) { return b.CharRight(p); }, {1, 0, 0, 0, 6}},
        {"CharRight in table", 1, 0, [](B& b, P p) { return b.CharRight(p); }, {1, 0, 0, 0, 6}},
        {"CharRight onto next line", 2, 29, [](B& b, P p) { return b.CharRight(p); }, {2, 1, 30, 20, 0}},
        {"CharRight at text end", 2, 49, [](B& b, P p) { return b.CharRight(p); }, {2, 1, 49, 210, 2}},
        {"CharLeft at text start", 0, 0, [](B& b, P p) { return b.CharLeft(p); }, {0, 0, 0, 0, 1}},
        {"CharLeft into table from below", 2, 0, [](B& b, P p) { return b.CharLeft(p); }, {1, 0, 1, 100, 5}},
        {"CharLeft after table", 1, 1, [](B& b, P p) { return b.CharLeft(p); }, {1, 0, 1, 100, 5}},
        {"CharLeft back a line", 2, 30, [](B& b, P p) { return b.CharLeft(p); }, {2, 0, 29, 310, 0}},
        {"LineUp within paragraph", 2, 33, [](B& b, P p) { return b.LineUp(p); }, {2, 0, 3, 50, 0}},
        {"LineUp below table", 2, 3, [](B& b, P p) { return b.LineUp(p); }, {2, 0, 3, 50, 7}},
        {"LineUp from first line", 0, 2, [](B& b, P p) { return b.LineUp(p); }, {0, 0, 2, 20, 3}},
        {"LineDown before table", 0, 2, [](B& b, P p) { return b.LineDown(p); }, {0, 0, 2, 20, 8}},
        {"LineDown within paragraph", 2, 3, [](B& b, P p) { return b.LineDown(p); }, {2, 1, 33, 50, 0}},
        {"LineDown from last line", 2, 33, [](B& b, P p) { return b.LineDown(p); }, {2, 1, 33, 50, 4}},
        {"ParagraphUp", 2, 5, [](B& b, P p) { return b.ParagraphUp(p); }, {1, 0, 0, 0, 0}},
        {"ParagraphUp from first", 0, 3, [](B& b, P p) { return b.ParagraphUp(p); }, {0, 0, 3, 30, 3}},
        {"ParagraphDown", 0, 3, [](B& b, P p) { return b.ParagraphDown(p); }, {1, 0, 0, 0, 0}},
        {"ParagraphDown from last", 2, 3, [](B& b, P p) { return b.ParagraphDown(p); }, {2, 0, 3, 50, 4}},
        {"WordLeft inside def", 0, 5, [](B& b, P p) { return b.WordLeft(p, false); }, {0, 0, 4, 40, 0}},
        {"WordLeft from def start", 0, 4, [](B& b, P p) { return b.WordLeft(p, false); }, {0, 0, 0, 0, 0}},
        {"WordLeft at text start", 0, 0, [](B& b, P p) { return b.WordLeft(p, false); }, {0, 0, 0, 0, 1}},
        {"WordLeft whole word", 0, 6, [](B& b, P p) { return b.WordLeft(p, true); }, {0, 0, 4, 40, 0}},
        {"WordRight from abc", 0, 0, [](B& b, P p) { return b.WordRight(p, false); }, {0, 0, 4, 40, 0}},
        {"WordRight whole word", 0, 1, [](B& b, P p) { return b.WordRight(p, true); }, {0, 0, 4, 40, 0}},
        {"WordRight at paragraph end", 0, 7, [](B& b, P p) { return b.WordRight(p, false); }, {1, 0, 0, 0, 0}},
        {"WordRight onto the text end", 2, 40, [](B& b, P p) { return b.WordRight(p, false); }, {2, 1, 49, 210, 0}},
        {"WordRight at the text end", 2, 49, [](B& b, P p) { return b.WordRight(p, false); }, {2, 1, 49, 210, 2}},
        {"LineStart", 2, 35, [](B& b, P p) { return b.LineStart(p); }, {2, 1, 30, 20, 0}},
        {"LineEnd", 2, 5, [](B& b, P p) { return b.LineEnd(p); }, {2, 0, 30, 320, 0}},
        {"TextStart", 2, 5, [](B& b, P) { return b.TextStartPos(); }, {0, 0, 0, 0, 0}},
        {"TextEnd", 0, 0, [](B& b, P) { return b.TextEndPos(); }, {2, 1, 49, 210, 0}},
        {"FirstPosition", 2, 5, [](B& b, P) { return b.FirstPosition(); }, {0, 0, 0, 0, 0}},
        {"LastPosition", 0, 0, [](B& b, P) { return b.LastPosition(); }, {2, 1, 49, 210, 0}},
    };
    MovesPage t;
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps a code set by the case before out of this one.
        t.box->EdgeCode = TXBKedge::None;
        const TXBKPos r = c.move(*t.box, t.at(c.paragraph, c.character));
        EXPECT_EQ(r.paragraph, c.expected.paragraph);
        EXPECT_EQ(r.line, c.expected.line);
        EXPECT_EQ(r.character, c.expected.character);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(int(t.box->EdgeCode), c.expected.edge);
        // Codes from 5 up concern a table, and paragraph 1 is the only one here.
        if (c.expected.edge >= 5) {
            EXPECT_EQ(t.box->EdgeParagraph, 1);
        }
    }
}

TEST(CaretMoves, CurlyDoubleQuotesEndAWordAndTheUnderscoreDoesNot)
{
    // Each text has five characters. With a delimiter at index 2 the moves from both ends stop at
    // 3, the start of the second word; without one they run through to 5 and 0.
    struct Case {
        const char* text;
        std::int32_t wordRight;
        std::int32_t wordLeftFromEnd;
    };
    // The literals are split after the escape because a hex escape takes in all hex digits that
    // follow, and c and d are such digits.
    const Case cases[] = {{"ab\x93"
                           "cd",
                           3, 3},
                          {"ab\x94"
                           "cd",
                           3, 3},
                          {"ab cd", 3, 3},
                          {"ab_cd", 5, 0},
                          {"ab#cd", 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MovesPage t;
        Paragraphs ps;
        ps.push_back(paragraph(*t.box, c.text));
        t.box->SetParagraphs(std::move(ps));
        // One pixel wider than the fixture made it, so the box's size really changes after the new
        // paragraphs are set.
        t.box->SetBounds(0, 0, 401, 300);
        EXPECT_EQ(t.box->WordRight(t.at(0, 0), false).character, c.wordRight);
        EXPECT_EQ(t.box->WordLeft(t.at(0, 5), false).character, c.wordLeftFromEnd);
    }
    for (int b = 0; b < 256; ++b) {
        // The gaps between the ranges matter too: 0x23 to 0x26, which are # $ % and &, belong to a
        // word, and so do @, the square brackets and the underscore.
        const bool delimiter = (b >= 0x20 && b <= 0x22) || (b >= 0x27 && b <= 0x2F) || (b >= 0x3A && b <= 0x3F) ||
                               (b >= 0x7B && b <= 0x7E) || b == 0x93 || b == 0x94;
        EXPECT_EQ(IsWordDelimiter((unsigned char)b), delimiter) << b;
    }
}

TEST(HitTest, BothHalvesOfACharacterGiveTheGapBeforeIt)
{
    MovesPage t;
    // Character 1 begins at x 10 and its right edge at 20 still counts as its own. The hit isn't
    // rounded to the nearer gap, so 19 gives the place at 10 as well.
    for (int x : {11, 14, 15, 16, 19, 20}) {
        const TXBKPos p = t.box->PositionAtPoint(kHitEditable, x, 15);
        EXPECT_EQ(p.paragraph, 0) << x;
        EXPECT_EQ(p.character, 1) << x;
        EXPECT_EQ(p.x, 10) << x;
        EXPECT_EQ(p.rightX, 20) << x;
        EXPECT_EQ(p.y, 8) << x;
        EXPECT_EQ(p.lineHeight, kLineHeight) << x;
        EXPECT_TRUE(t.box->PointOnPosition(x, 15, p));
    }
    // Right of the text: its end.
    EXPECT_EQ(t.box->PositionAtPoint(kHitEditable, 300, 15).character, 7);
}

TEST(HitTest, EveryRowFromTheFirstTextTopToTheLastBottomHitsAParagraph)
{
    MovesPage t;
    const auto& ps = t.box->ParagraphList();
    // bottom is a paragraph's last row and not the one after it: the first ends at 32 and the
    // table starts at 33. Hence the <= here and the + 1 in the check below the text.
    for (int y = 8; y <= ps[2]->bottom; ++y) {
        const TXBKPos p = t.box->PositionAtPoint(kHitAll, 5, y);
        ASSERT_GE(p.paragraph, 0) << y;
        EXPECT_LE(ps[size_t(p.paragraph)]->top, y) << y;
    }
    // The row a search for space above + top <= y < space above + bottom
    // would leave dead.
    const TXBKPos dead = t.box->PositionAtPoint(kHitEditable, 15, ps[0]->bottom);
    EXPECT_EQ(dead.paragraph, 0);
    EXPECT_EQ(dead.character, 1);
    EXPECT_EQ(t.box->PositionAtPoint(kHitEditable, 15, ps[1]->bottom).paragraph, 1);

    EXPECT_EQ(t.box->PositionAtPoint(kHitEditable, 15, 7).paragraph, -1);
    EXPECT_EQ(t.box->PositionAtPoint(kHitEditable, 15, ps[2]->bottom + 1).paragraph, -1);
    // The same point gives character 1 under kHitEditable; with 7 as the mode nothing is found.
    EXPECT_EQ(t.box->PositionAtPoint(7, 15, 15).paragraph, -1);
}

TEST(HitTest, APointLeftOfALaterLineGivesItsFirstCharacter)
{
    MovesPage t;
    // Row 111 is three rows into the second line, which starts at 83 + 25 = 108, and x 5 lies left
    // of the margin at 20. The result still has to name that line and not fall back to the
    // paragraph's first.
    const TXBKPos p = t.box->PositionAtPoint(kHitEditable, 5, 83 + kLineHeight + 3);
    EXPECT_EQ(p.paragraph, 2);
    EXPECT_EQ(p.line, 1);
    EXPECT_EQ(p.character, 30);
    EXPECT_EQ(p.x, 20);
    EXPECT_EQ(p.y, 83 + kLineHeight);
    const TXBKPos first = t.box->PositionAtPoint(kHitEditable, 5, 90);
    EXPECT_EQ(first.line, 0);
    EXPECT_EQ(first.character, 0);
}

TEST(HitTest, HeaderAndFooterAreHitOnlyInTheModeForAllParagraphs)
{
    MovesPage t;
    // Paragraph 0 becomes the header and paragraph 2 the footer, so only the table is left as
    // editable. Rows 15, 40 and 90 lie in these three in turn, and the drop and drag modes keep to
    // the editable part as well.
    t.box->HeaderCount = 1;
    t.box->FooterCount = 1;
    EXPECT_EQ(t.box->PositionAtPoint(kHitEditable, 15, 15).paragraph, -1);
    EXPECT_EQ(t.box->PositionAtPoint(kHitAll, 15, 15).paragraph, 0);
    EXPECT_EQ(t.box->PositionAtPoint(kHitEditableDrop, 15, 40).paragraph, 1);
    EXPECT_EQ(t.box->PositionAtPoint(kHitEditableDrag, 15, 90).paragraph, -1);
}

TEST(Selection, IndicesComeFromTheSelectionOrTheCaret)
{
    MovesPage t;
    t.box->SetSelectionRange(t.at(0, 5), t.at(0, 5));
    EXPECT_EQ(t.box->SelStartIndex(), std::make_pair(0, 5));
    EXPECT_EQ(t.box->SelEndIndex(), std::make_pair(0, 5));

    // The range is given backwards, from the later place to the earlier one; the indices must come
    // out in text order.
    t.box->SetSelectionRange(t.at(2, 7), t.at(0, 2));
    EXPECT_EQ(t.box->SelStartIndex(), std::make_pair(0, 2));
    EXPECT_EQ(t.box->SelEndIndex(), std::make_pair(2, 7));
    EXPECT_TRUE(t.box->InSelection(t.at(0, 2)));
    // Both ends belong to the selection for this question: character 7 is inside and 8 is not.
    EXPECT_TRUE(t.box->InSelection(t.at(2, 7)));
    EXPECT_TRUE(t.box->InSelection(t.at(1, 0)));
    EXPECT_FALSE(t.box->InSelection(t.at(2, 8)));
    EXPECT_FALSE(t.box->InSelection(t.at(0, 1)));
    TXBKPos outside;
    // There is no paragraph 9; the answer must be false and not a failed access.
    outside.paragraph = 9;
    EXPECT_FALSE(t.box->InSelection(outside));
}

TEST(Selection, LineStatesFollowWhereTheSelectionBeginsAndEnds)
{
    MovesPage t;
    struct Case {
        // The selection goes from character ac of paragraph a to character bc of paragraph b.
        std::int32_t a, ac, b, bc;
        LineSelection line0, line1;
    };
    // Paragraph 2: line 0 is characters 0..29, line 1 is 30..48.
    const Case cases[] = {
        {2, 2, 2, 5, LineSelection::Inside, LineSelection::None},
        {2, 2, 2, 35, LineSelection::Begins, LineSelection::Ends},
        {0, 2, 2, 49, LineSelection::Whole, LineSelection::Whole},
        {2, 0, 2, 30, LineSelection::Whole, LineSelection::None},
        {2, 30, 2, 31, LineSelection::None, LineSelection::Ends},
    };
    for (const Case& c : cases) {
        t.box->SetSelectionRange(t.at(c.a, c.ac), t.at(c.b, c.bc));
        EXPECT_EQ(t.box->LineSelectionState(2, 0), c.line0) << c.ac << " " << c.bc;
        EXPECT_EQ(t.box->LineSelectionState(2, 1), c.line1) << c.ac << " " << c.bc;
    }
}

} // namespace
