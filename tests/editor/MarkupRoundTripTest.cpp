// Markup written from what was read must be the markup read, for every
// attribute, run, link and escape the writer produces.
#include "tests/editor/MarkupTestHost.h"

#include <gtest/gtest.h>

using namespace kq;
using namespace kq::testing;

namespace {

// Restarts the search one past each hit, so overlapping hits count too: "aa" in "aaa" gives 2. An
// empty piece would give the text length plus one.
size_t count(std::string_view text, std::string_view piece)
{
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

// GoogleTest builds a new fixture for each test, so tables and objects registered in one test are
// not seen by the next.
struct MarkupRoundTrip : ::testing::Test {
    TestHost host;
    void SetUp() override
    {
        StyleBaseValues& s2 = host.styles.Add(); // style 2: links keep a size of 10
        // The case "<Z S2 S-1 >" depends on this value: -1 differs from the style's 10, so the key
        // has to survive the round trip.
        s2.Set(ParaField::LinkSize, 10);
        s2.SetFontName("Arial");
    }
};

} // namespace

// The comparison is byte for byte, so a case added here must already be spelled the way the writer
// spells it: keys in its order, a blank before the closing bracket, and a closing "<%>" for a link
// that runs to the end. One link directly after another has no "<%>" between them.
TEST_F(MarkupRoundTrip, EveryAttributeAloneAndAllTogether)
{
    const char* const cases[] = {
        "<Z S0 >plain",
        "<Z S1 >style one",
        "<Z S0 cFF0000 >x",
        "<Z S0 F\"Arial\" >x",
        "<Z S0 s14 >x",
        "<Z S0 y3 >x",
        "<Z S0 p1 >x",
        "<Z S0 P5 >x",
        "<Z S0 A2 >x",
        "<Z S0 N6 >x",
        "<Z S0 M3 >x",
        "<Z S0 L30 >x",
        "<Z S0 I-20 >x",
        "<Z S0 l-15 >x",
        "<Z S0 r7 >x",
        "<Z S0 t4 >x",
        "<Z S0 b6 >x",
        "<Z S0 C00FF00 >x",
        "<Z S0 S9 >x",
        "<Z S0 Y5 >x",
        "<Z S2 S-1 >link size kept",
        "<Z S1 c0A0B0C F\"Courier New\" s9 y15 p2 P127 A1 N10 M4 L25 I-40 l30 r20 t12 b8 C123456 S14 Y3 >all",
        "<Z S0 >a<Y c00FF00 >b",
        "<Z S0 >a<Y F\"Arial\" >b",
        "<Z S0 >a<Y s9 >b",
        "<Z S0 >a<Y y1 >b",
        "<Z S0 >a<Y p2 >b",
        "<Z S0 >a<Y c00FF00 F\"Courier New\" s9 y5 p1 >b<Y >c",
        "<Z S0 >a&lt;b&amp;c&gt;d",
        "<Z S0 >a<$00000005>b<%>c",
        "<Z S0 >a<$6f000001>to the end<%>",
        "<Z S0 ><$03000007>x<$02000001>y<%>",
        "<Z S0 >caf\xE9 \x80 \xFF",
        "<Z S0 >",
    };
    for (const char* markup : cases) {
        SCOPED_TRACE(markup);
        auto ps = readBlock(host, std::string(markup) + '\0');
        ASSERT_EQ(ps.size(), 1u);
        EXPECT_EQ(writeBlock(ps), markup);
        // None of these cases holds a table, so leaving out cells makes no difference and the text
        // must come out the same in this mode.
        EXPECT_EQ(writeBlock(ps, TMarkupMode::mmReparse), markup);
        EXPECT_TRUE(host.messages.calls().empty());
    }
}

TEST_F(MarkupRoundTrip, ReadValuesLandOnTheParagraph)
{
    // The NUL is added to a std::string because one written inside the literal would end the
    // conversion from const char* early.
    auto ps = readBlock(host, std::string("<Z S1 cFF0000 I-40 l30 S14 >a&lt;b&amp;c") + '\0');
    ASSERT_EQ(ps.size(), 1u);
    const TXBKparag& p = *ps[0];
    EXPECT_EQ(p.text, "a<b&c");
    EXPECT_EQ(p.style.Base()->StyleIndex(), 1);
    // Markup spells colours with red first, while the stored value has red in the low byte:
    // cFF0000 becomes 0x0000FF.
    EXPECT_EQ(p.style.GetColor(), 0x0000FF);
    EXPECT_EQ(p.style.GetIndentPx(), -40);
    EXPECT_EQ(p.style.GetMarginLeftPx(), 30);
    EXPECT_EQ(p.style.GetMarginRightPx(), 0); // style 1's
    EXPECT_EQ(p.style.GetLinkSize(), 14);
}

TEST_F(MarkupRoundTrip, RunBackToTheStyleValueInsideAnOverridingParagraph)
{
    // The run's black equals the style's, not the red paragraph's: it must be
    // written, or it would come back red.
    const std::string markup = "<Z S0 cFF0000 >red<Y c000000 >black";
    auto ps = readBlock(host, markup + '\0');
    ASSERT_EQ(ps.size(), 1u);
    const TXBKparag& p = *ps[0];
    ASSERT_EQ(p.fonts.size(), 1u);
    // Overrides compares with the style, whose colour is also 0, so it says nothing here. The
    // writer cannot go by it alone; it has to notice that the run differs from the red paragraph.
    EXPECT_FALSE(p.fonts[0].Overrides(FontField::Color));
    EXPECT_EQ(p.fonts[0].GetColor(), 0);
    EXPECT_EQ(writeBlock(ps), markup);
}

// Here the output is not the input: y0 repeats the value already in force, so the key is dropped
// and only the tag remains.
TEST_F(MarkupRoundTrip, AParagraphInItsStyleFontWritesNoRunTag)
{
    auto ps = readBlock(host, std::string("<Z S0 >ab<Y y0 >cd") + '\0');
    ASSERT_EQ(ps.size(), 1u);
    // The run tag named nothing new; it is kept as an empty run tag.
    EXPECT_EQ(writeBlock(ps), "<Z S0 >ab<Y >cd");
}

TEST_F(MarkupRoundTrip, PartialParagraphStartsWithTheFontInForce)
{
    auto ps = readBlock(host, std::string("<Z S0 >ab<Y s9 y1 >cdefgh") + '\0');
    ASSERT_EQ(ps.size(), 1u);
    std::string out;
    // The last two arguments are the end, exclusive, and the start. An end of -1 means the end of
    // the text, so start 5 of "abcdefgh" writes "fgh".
    ps[0]->WriteMarkup(out, TMarkupMode::mmReparse, -1, 5);
    EXPECT_EQ(out, "<Z S0 ><Y c000000 F\"Times New Roman\" s9 y1 p0 >fgh");
    out.clear();
    ps[0]->WriteMarkup(out, TMarkupMode::mmReparse, 4, 1);
    // Starting past 0, the writer first spells out all five font keys, even those equal to the
    // style. The next run tag is short again, with only s9 and y1.
    EXPECT_EQ(out, "<Z S0 ><Y c000000 F\"Times New Roman\" s12 y0 p0 >b<Y s9 y1 >cd");
    out.clear();
    // An end past the text is cut to its length, and a start of 0 needs no leading run tag.
    ps[0]->WriteMarkup(out, TMarkupMode::mmReparse, 99, 0);
    EXPECT_EQ(out, "<Z S0 >ab<Y s9 y1 >cdefgh");
}

TEST_F(MarkupRoundTrip, PartialParagraphInsideALinkOpensAndClosesIt)
{
    auto ps = readBlock(host, std::string("<Z S0 >a<$00000005>bcd<%>e") + '\0');
    ASSERT_EQ(ps.size(), 1u);
    std::string out;
    // The range from 2 to 3 is just "c", in the middle of the link over "bcd". The link is opened
    // after the font tag and closed at the end of the range, although it goes on to "d".
    ps[0]->WriteMarkup(out, TMarkupMode::mmReparse, 3, 2);
    EXPECT_EQ(out, "<Z S0 ><Y c000000 F\"Times New Roman\" s12 y0 p0 ><$00000005>c<%>");
}

TEST_F(MarkupRoundTrip, JoinReadsBackAsOneParagraphWithTheSecondOnesFonts)
{
    auto one = readBlock(host, std::string("<Z S0 A2 l40 >uno") + '\0');
    auto two = readBlock(host, std::string("<Z S2 cFF0000 >due<Y y1 >tre") + '\0');
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(two.size(), 1u);
    std::string joined;
    one[0]->WriteMarkupAll(joined, TMarkupMode::mmReparse);
    // Continuation mode leaves out the second paragraph's own tag, which would start a new
    // paragraph. Its font must then be spelled out in run tags, because the joined text falls
    // under style 0 and would otherwise lose Arial and the red.
    two[0]->WriteMarkupAll(joined, TMarkupMode::mmContinuation);
    EXPECT_EQ(joined, "<Z S0 A2 l40 >uno<Y cFF0000 F\"Arial\" s12 y0 p0 cFF0000 >due"
                      "<Y cFF0000 F\"Arial\" s12 y1 p0 >tre");
    // The NUL goes on only after both parts are written; between them it would end the block after
    // "uno".
    joined += '\0';

    auto ps = readBlock(host, joined, true);
    ASSERT_EQ(ps.size(), 1u);
    const TXBKparag& p = *ps[0];
    EXPECT_EQ(p.text, "unoduetre");
    EXPECT_EQ(p.style.Base()->StyleIndex(), 0);
    EXPECT_EQ(p.style.GetAlignment(), 2);
    EXPECT_EQ(p.style.GetMarginLeftPx(), 40);
    ASSERT_EQ(p.fonts.size(), 2u);
    // Nine characters and the paragraph end make ten records. "due" starts at record 3 and "tre"
    // at record 6, each with its own font.
    ASSERT_EQ(p.records.size(), 10u);
    EXPECT_EQ(p.records[3].fontIndex, 0);
    EXPECT_EQ(p.records[6].fontIndex, 1);
    const TMyFont due = p.fonts[0].Font();
    EXPECT_EQ(due.colour, 0x0000FF);
    EXPECT_EQ(due.name, "Arial");
    EXPECT_TRUE(due.style.empty());
    const TMyFont tre = p.fonts[1].Font();
    EXPECT_EQ(tre.colour, 0x0000FF);
    EXPECT_EQ(tre.name, "Arial");
    EXPECT_EQ(tre.style, FontStyles {FontStyle::Bold});
}

TEST_F(MarkupRoundTrip, TableCellsOnlyInStoreMode)
{
    TestTable table(host, 1, 2, 3);
    host.registry[1] = &table;
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            const std::string cell = "<Z S1 >c" + std::to_string(r) + std::to_string(c) + '\0';
            MarkupStream s(cell);
            ReadParagraphBlock(table.cellHost(), table.cell(r, c), s, false);
        }
    }
    // Tables are kept here, so the reader expects no cell blocks after the tag and leaves the
    // cells filled above alone.
    auto ps = readBlock(host, std::string("<Z S0 ><$FF000001>") + '\0', true);
    ASSERT_EQ(ps.size(), 1u);
    ASSERT_TRUE(ps[0]->IsTableParagraph());
    EXPECT_EQ(ps[0]->TableView(), &table);

    const std::string stored = writeBlock(ps, TMarkupMode::mmStore);
    EXPECT_EQ(count(stored, "<T>"), 6u);
    EXPECT_EQ(stored, "<Z S0 ><$FF000001><Z S1 >c00<T><Z S1 >c01<T><Z S1 >c02<T>"
                      "<Z S1 >c10<T><Z S1 >c11<T><Z S1 >c12<T>");
    EXPECT_EQ(writeBlock(ps, TMarkupMode::mmReparse), "<Z S0 ><$FF000001>");
    // A table paragraph keeps its paragraph tag in continuation mode.
    EXPECT_EQ(writeBlock(ps, TMarkupMode::mmContinuation), "<Z S0 ><$FF000001>");

    // Read back into another table: the same cells, and the text after the
    // table belongs to the paragraph that holds it.
    TestHost other;
    // The copy has the same index and the same 2 by 3 shape as the source: the index lets the tag
    // find it, and the shape fits the six cell blocks that follow.
    TestTable copy(other, 1, 2, 3);
    other.registry[1] = &copy;
    auto back = readBlock(other, stored + "dopo<Z S0 >fine" + '\0');
    ASSERT_EQ(back.size(), 2u);
    // The leading blank is the character that stands for the table in the text.
    EXPECT_EQ(back[0]->text, " dopo");
    EXPECT_EQ(back[1]->text, "fine");
    EXPECT_EQ(copy.reads, 1);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            ASSERT_EQ(copy.cell(r, c).size(), 1u);
            EXPECT_EQ(copy.cell(r, c)[0]->text, "c" + std::to_string(r) + std::to_string(c));
            EXPECT_EQ(copy.cell(r, c)[0]->LeftIndent(), 3); // style 1's 0 plus the cell margin
        }
    }
}

// Each "<T>" closes the innermost open cell. In "in<T><T>after" the first ends the inner table's
// only cell, the second ends the outer table's second cell, and "after" belongs to the outermost
// paragraph.
TEST_F(MarkupRoundTrip, NestedTablesNestTheirCellBlocks)
{
    TestTable outer(host, 1, 1, 2);
    TestTable inner(host, 2, 1, 1);
    host.registry = {{1, &outer}, {2, &inner}};
    const std::string markup = "<Z S0 ><$FF000001><Z S0 >a<T><Z S0 ><$FF000002><Z S0 >in<T><T>after";
    auto ps = readBlock(host, markup + '\0');
    ASSERT_EQ(ps.size(), 1u);
    EXPECT_EQ(ps[0]->text, " after");
    EXPECT_EQ(writeBlock(ps), markup);
}

TEST_F(MarkupRoundTrip, DeletionBackupGivesCellsOnlyToTablesInTheRange)
{
    TestTable t1(host, 1, 1, 1);
    TestTable t2(host, 2, 1, 1);
    host.registry = {{1, &t1}, {2, &t2}};
    auto ps = readBlock(host, std::string("<Z S0 >a<$FF000001>b<$FF000002>c") + '\0', true);
    for (TestTable* t : {&t1, &t2}) {
        MarkupStream s(std::string_view("<Z S0 >x<T>"));
        ReadParagraphBlock(t->cellHost(), t->cell(0, 0), s, false);
    }
    ASSERT_EQ(ps.size(), 1u);
    std::string out;
    // In this mode the range does not cut the text; it only picks the tables written with their
    // cells. The tables stand at characters 1 and 3, so the range from 1 to 2 takes the first, and
    // the other gets "<@>" in place of its cells.
    ps[0]->WriteMarkup(out, TMarkupMode::mmDeletionBackup, 2, 1);
    EXPECT_EQ(out, "<Z S0 >a<$FF000001><Z S0 >x<T>b<$FF000002><@>c");
    out.clear();
    // Here an end of -1 picks no table at all, unlike in mmReparse, where it means the end of the
    // text.
    ps[0]->WriteMarkup(out, TMarkupMode::mmDeletionBackup, -1, 0);
    EXPECT_EQ(out, "<Z S0 >a<$FF000001><@>b<$FF000002><@>c");
    out.clear();
    ps[0]->WriteMarkup(out, TMarkupMode::mmDeletionBackup, 4, 0);
    EXPECT_EQ(out, "<Z S0 >a<$FF000001><Z S0 >x<T>b<$FF000002><Z S0 >x<T>c");

    // Reading a kept-table marker keeps the cells the table has.
    auto back = readBlock(host, std::string("<Z S0 >a<$FF000001><@>b") + '\0');
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->text, "a b");
    EXPECT_EQ(t1.reads, 0);
    // The single paragraph is the "x" read in the setup above; the marker neither emptied the cell
    // nor added to it.
    ASSERT_EQ(t1.cell(0, 0).size(), 1u);
}

TEST_F(MarkupRoundTrip, ObjectWithoutViewWritesAllOnes)
{
    TestObject loose(-1, {5, 5});
    TestObject seen(0x123456, {5, 5});
    host.registry = {{7, &loose}, {8, &seen}};
    auto ps = readBlock(host, std::string("<Z S0 ><$FF000007><$ff000008>") + '\0');
    ASSERT_EQ(ps.size(), 1u);
    // The number written is the object's own, not the index it was found under: 8 is read and
    // 123456 comes out. For -1 the low 24 bits are all ones, hence ffffff.
    EXPECT_EQ(writeBlock(ps), "<Z S0 ><$FFffffff><$FF123456>");
}
