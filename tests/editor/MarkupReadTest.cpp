// What the reader makes of markup: records, metrics, links, objects, remaps.
#include "tests/editor/MarkupTestHost.h"
#include "model/HtmlEntities.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kq;
using namespace kq::testing;

namespace {

struct MarkupRead : ::testing::Test {
    TestHost host;
    std::unique_ptr<TXBKparag> readOne(const std::string& markup, bool keepTables = false,
                                       const MarkupRemap& remap = {})
    {
        auto ps = readBlock(host, markup + '\0', keepTables, remap);
        EXPECT_EQ(ps.size(), 1u) << markup;
        return ps.empty() ? nullptr : std::move(ps[0]);
    }
};

} // namespace

TEST_F(MarkupRead, EmptyParagraphHasOneRecordAndOneLineOfTheFontHeight)
{
    TXBKparag p(&host);
    const std::string markup("<Z S0 >\0", 8);
    MarkupStream s(markup);
    EXPECT_TRUE(p.ReadMarkupFrom(s, false));
    EXPECT_EQ(s.Position(), 7u); // at the NUL
    EXPECT_EQ(p.text, "");
    ASSERT_EQ(p.records.size(), 1u);
    EXPECT_EQ(p.records[0].fontIndex, -1);
    EXPECT_EQ(p.records[0].link, -1);
    ASSERT_EQ(p.lines.size(), 1u);
    EXPECT_EQ(p.lines[0].height, 24); // 12 points in the fixed-width measurer
    EXPECT_EQ(p.defaultLineHeight, 24);
    EXPECT_EQ(p.lines[0].xStart, 10);  // the style's left margin
    EXPECT_EQ(host.locks, 0);
    EXPECT_EQ(host.maxLocks, 1);
}

TEST_F(MarkupRead, ResultAndPositionAtEveryWayAParagraphEnds)
{
    const struct {
        std::string markup;
        bool ended;
        size_t position;
    } cases[] = {
        {std::string("<Z S0 >ab\0rest", 14), true, 9},
        {"<Z S0 >ab", true, 9},                   // end of the buffer counts as the NUL
        {"<Z S0 >ab<T>next", true, 12},           // just after the cell end tag
        {"<Z S0 >ab<Z S0 >cd", false, 9},         // at the next paragraph tag
        {"no tag at all", false, 0},              // nothing read, nothing moved
        {"<Z >ab<Z S0 >", false, 4},              // no style: past the tag, paragraph empty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        TXBKparag p(&host);
        MarkupStream s(c.markup);
        EXPECT_EQ(p.ReadMarkupFrom(s, false), c.ended);
        EXPECT_EQ(s.Position(), c.position);
    }
}

TEST_F(MarkupRead, RecordsCarryFontMetricsAndSubscriptAndSuperscriptAdjustments)
{
    auto p = readOne("<Z S0 >a<Y p1 >b<Y p2 >c<Y s20 p0 >d");
    ASSERT_TRUE(p);
    ASSERT_EQ(p->records.size(), 5u);
    EXPECT_EQ(p->records[0].height, 24);
    EXPECT_EQ(p->records[0].ascent, 18);
    EXPECT_EQ(p->records[1].height, 36); // subscript: half the height more
    EXPECT_EQ(p->records[1].ascent, 18);
    EXPECT_EQ(p->records[2].height, 24); // superscript: half the height more ascent
    EXPECT_EQ(p->records[2].ascent, 30);
    EXPECT_EQ(p->records[3].height, 40);
    EXPECT_EQ(p->records[3].ascent, 30);
    EXPECT_EQ(p->records[4].width, 0); // the paragraph end
    EXPECT_EQ(p->lines[0].count, 4);
}

TEST_F(MarkupRead, CharactersAreMeasuredInPairsAndAloneAfterAFontChange)
{
    host.canvas.SetPairAdjust('A', 'V', -3);
    auto p = readOne("<Z S0 >AVA<Y y1 >V");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->records[0].width, 8);
    EXPECT_EQ(p->records[1].width, 5); // width of "AV" less width of "A"
    EXPECT_EQ(p->records[2].width, 8);
    EXPECT_EQ(p->records[3].width, 9); // alone, in bold
}

TEST_F(MarkupRead, ControlCharactersAreDropped)
{
    auto p = readOne("<Z S0 >a\x01" "b\x1f" "c&#9;d\te");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->text, "abcde");
    EXPECT_EQ(p->records.size(), 6u);
}

// Runs are scanned several bytes at a time: a byte that ends the run or is
// left out of it must be seen wherever it stands in a word, and bytes that
// differ from those only in the high bit must stay plain text.
TEST_F(MarkupRead, EveryBreakingByteIsSeenAtEveryOffsetOfALongRun)
{
    const std::string plain = "ab\xBC\xA6\x9F\x80\xFF" " c\xE9\xA0" "def\x7F" "ghijk"; // 20 bytes
    struct Case {
        std::string inserted;
        std::string reads; // what the inserted bytes read as
    };
    const Case cases[] = {
        {"\x01", ""}, {"\x1F", ""}, {"\t", ""}, {"&lt;", "<"}, {"&amp;", "&"}, {"<Y >", ""}, {"<Q>", ""},
    };
    for (const Case& c : cases) {
        for (size_t at = 0; at <= plain.size(); ++at) {
            const std::string body = plain.substr(0, at) + c.inserted + plain.substr(at);
            auto p = readOne("<Z S0 >" + body);
            ASSERT_TRUE(p) << at;
            const std::string expected = plain.substr(0, at) + c.reads + plain.substr(at);
            EXPECT_EQ(p->text, expected) << "at " << at;
            ASSERT_EQ(p->records.size(), expected.size() + 1) << "at " << at;
            for (size_t i = 0; i < expected.size(); ++i)
                EXPECT_EQ(p->records[i].width, 8) << "at " << at << " char " << i;
            EXPECT_EQ(p->records.back().width, 0);
        }
    }
    // The block's NUL ends the paragraph wherever it falls.
    for (size_t at = 0; at <= plain.size(); ++at) {
        const std::string markup = "<Z S0 >" + plain.substr(0, at) + '\0' + plain.substr(at) + '\0';
        auto ps = readBlock(host, markup);
        ASSERT_EQ(ps.size(), 1u);
        EXPECT_EQ(ps[0]->text, plain.substr(0, at)) << "at " << at;
    }
}

TEST_F(MarkupRead, EntitiesReadAsTheEntityDecoderReadsThem)
{
    // The escapes the writer makes take a short way; every other spelling
    // must still come out as the decoder has it.
    for (const char* body : {"&lt;&gt;&amp;", "a&lt;b&gt;c&amp;d", "&amp;amp;", "&amp", "&lt", "&gt",
                             "&ltx;", "&amp x", "&AMP;", "&#60;&#x3E;", "&quot;&eacute;", "&&x", "x&"}) {
        auto p = readOne(std::string("<Z S0 >") + body);
        ASSERT_TRUE(p) << body;
        EXPECT_EQ(p->text, DecodeEntities(body)) << body;
        EXPECT_EQ(p->records.size(), p->text.size() + 1) << body;
    }
}

TEST_F(MarkupRead, AttributeOutOfOrderIsIgnoredWithEverythingAfterIt)
{
    auto p = readOne("<Z S0 A2 c00FF00 l40 >x");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->style.GetAlignment(), 2);
    EXPECT_FALSE(p->style.Overrides(ParaField::Color));
    EXPECT_FALSE(p->style.Overrides(ParaField::MarginLeft));
    EXPECT_EQ(p->text, "x");
}

TEST_F(MarkupRead, ParagraphFontNameIsKeptWhole)
{
    const std::string name25 = "Abcdefghijklmnopqrstuvwxy";
    const std::string name40(40, 'n');
    auto p = readOne("<Z S0 F\"" + name25 + "\" >x<Y F\"" + name40 + "\" >y");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->style.GetFontName(), name25);
    ASSERT_EQ(p->fonts.size(), 1u);
    EXPECT_EQ(p->fonts[0].GetName(), name40); // run names are never cut
    auto q = readOne("<Z S0 F\"" + name40 + "\" >x");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->style.GetFontName(), name40.substr(0, 32)); // a style record's limit
}

TEST_F(MarkupRead, ItalicAndBoldKeysSwitchTheStyleAsItStands)
{
    auto p = readOne("<Z S0 y3 >a<Y i0 >b<Y g0 y8 >c<Y i1 >d");
    ASSERT_TRUE(p);
    ASSERT_EQ(p->fonts.size(), 3u);
    EXPECT_EQ(p->fonts[0].GetStyle(), fsBold);       // italic off the paragraph's 3
    EXPECT_EQ(p->fonts[1].GetStyle(), fsStrikeOut);  // y replaces the bits
    EXPECT_EQ(p->fonts[2].GetStyle(), fsStrikeOut | fsItalic);
}

TEST_F(MarkupRead, RunTagsInARowMerge)
{
    auto p = readOne("<Z S0 >a<Y s20 ><Y c00FF00 >b<Y >c");
    ASSERT_TRUE(p);
    ASSERT_EQ(p->fonts.size(), 2u);
    EXPECT_EQ(p->fonts[0].GetSize(), 20); // kept: the second tag was not fresh
    EXPECT_EQ(p->fonts[0].GetColor(), 0x00FF00);
    EXPECT_EQ(p->fonts[1].GetSize(), 12); // fresh again: reset to the paragraph
    EXPECT_EQ(p->fonts[1].GetColor(), 0);
}

TEST_F(MarkupRead, LinksTakeTheLinkLookOfTheParagraph)
{
    host.styles.At(0).Set(ParaField::LinkSize, 20);
    auto p = readOne("<Z S0 >a<$00000005>b<Y s8 >c<%>d<$02000001>e<$05000009>f<%>g");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->text, "abcdefg");
    const std::int32_t links[] = {-1, 5, 5, -1, 0x02000001, 0x02000001, -1, -1};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(p->records[i].link, links[i]) << i;
    EXPECT_EQ(p->records[1].height, 40); // link size 20
    EXPECT_EQ(p->records[2].height, 40); // a run inside a sized link keeps the link font
    EXPECT_EQ(p->records[3].height, 16); // after the link: the run's 8 points
}

TEST_F(MarkupRead, LinkWithoutOwnSizeFollowsTheRunAndTogglesItsStyle)
{
    host.styles.At(0).Set(ParaField::LinkStyle, fsBold);
    auto p = readOne("<Z S0 ><$00000005>a<Y s8 >b<%>");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->records[0].height, 24);
    EXPECT_EQ(p->records[0].width, 9); // bold by the link style
    EXPECT_EQ(p->records[1].height, 16);
    EXPECT_EQ(p->records[1].width, 9);
    EXPECT_EQ(host.canvas.Font().colour, 0); // the run font in force again after the link
}

TEST_F(MarkupRead, InlineObjectsTakeTheirExtentAndMissingOnesAreZeroWidthBlanks)
{
    TestObject picture(4, {30, 20});
    host.registry[4] = &picture;
    auto p = readOne("<Z S0 >a<$FF000004>b<$FF000009>c");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->text, "a b c");
    ASSERT_EQ(p->objects.size(), 1u);
    EXPECT_EQ(p->objects[0], &picture);
    EXPECT_EQ(p->records[1].objectIndex, 0);
    EXPECT_EQ(p->records[1].width, 30);
    EXPECT_EQ(p->records[1].height, 20);
    EXPECT_TRUE(p->HasObjectAt(1));
    EXPECT_EQ(p->records[3].objectIndex, -1);
    EXPECT_EQ(p->records[3].width, 0);
    EXPECT_FALSE(p->HasObjectAt(3));
    EXPECT_FALSE(p->IsTableParagraph());
}

TEST_F(MarkupRead, RemapListsMapStylesLocalLinksAndControlIndices)
{
    TestObject picture(5, {30, 20});
    host.registry[5] = &picture;
    host.styles.Add(); // style 2
    const RemapList refs {{0x11000007, 0x6F000004}, {0x11000002, 0x6F000009}};
    const RemapList controls {{12}, {5}};
    const MarkupRemap remap {&refs, &controls};
    auto p = readOne("<Z S7 ><$6f000004>a<$6f000003>b<$00000003>c<%><$FF00000c>", false, remap);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->style.Base()->StyleIndex(), 2);
    EXPECT_EQ(p->records[0].link, 0x6F000009);
    EXPECT_EQ(p->records[1].link, -1); // a local link not in the list is no link
    EXPECT_EQ(p->records[2].link, 3);  // other links are not remapped
    ASSERT_EQ(p->objects.size(), 1u);
    EXPECT_EQ(p->objects[0], &picture);

    // An object the paste did not make anew is none, not the view the page
    // holds under the same index.
    auto pasted = readOne("<Z S0 >a<$FF000005>b", false, remap);
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->text, "a b");
    EXPECT_TRUE(pasted->objects.empty());
    EXPECT_FALSE(pasted->HasObjectAt(1));

    // Without lists nothing changes.
    auto q = readOne("<Z S7 ><$6f000004>a");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->style.Base()->StyleIndex(), 0); // no style 7: style 0
    EXPECT_EQ(q->records[0].link, 0x6F000004);
}

TEST_F(MarkupRead, SkippedBlocksAndUnknownTags)
{
    auto p = readOne("<Z S0 >a<D>x<Z S0 >y<d>b<F>z<f>c<R>w<r>d<Q private marker>e");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->text, "abcde");
}

TEST_F(MarkupRead, TablesReferencedOnlyWhenKept)
{
    TestTable table(host, 1, 1, 1);
    host.registry[1] = &table;
    // With tables kept, what follows the tag is no cell block: here it reads
    // as the next paragraph.
    auto ps = readBlock(host, std::string("<Z S0 ><$FF000001><Z S0 >cell<T>") + '\0', true);
    EXPECT_EQ(table.reads, 0);
    ASSERT_EQ(ps.size(), 2u);
    EXPECT_TRUE(ps[0]->IsTableParagraph());
    EXPECT_EQ(ps[0]->text, " ");
    EXPECT_EQ(ps[1]->text, "cell");
}

TEST_F(MarkupRead, BlockReaderReadsEveryParagraph)
{
    auto ps = readBlock(host, std::string("junk<Z S0 >one<Z S1 >two<Z S0 >") + '\0' + "<Z S0 >after");
    ASSERT_EQ(ps.size(), 3u);
    EXPECT_EQ(ps[0]->text, "one");
    EXPECT_EQ(ps[1]->text, "two");
    EXPECT_EQ(ps[2]->text, "");
}

TEST_F(MarkupRead, MeasuringHelpers)
{
    TXBKparag p(&host);
    p.style.SetBase(host.styles.StyleOrDefault(0));
    p.width = 300;
    EXPECT_EQ(p.TopStart(), 8);
    p.style.SetMarginTopPx(5);
    EXPECT_EQ(p.TopStart(), 5);
    p.style.SetIndentPx(-20);
    EXPECT_EQ(p.FirstIndent(), -20);
    EXPECT_EQ(p.FirstLineWidth(), 300 - 10 - 10 + 20);
    p.style.SetNumbering(6);
    EXPECT_EQ(p.FirstIndent(), 0);
    p.style.SetNumbering(10);
    EXPECT_EQ(p.FirstIndent(), 0);
    p.AddLine();
    EXPECT_EQ(p.lines.back().xStart, 10);
    EXPECT_EQ(p.GetDefaultMetrics().height, 24);
    EXPECT_EQ(p.defaultLineHeight, 24);
    EXPECT_EQ(TXBKparag::PositionOffset(fpSubscript, 25), 12);
    EXPECT_EQ(TXBKparag::PositionOffset(fpSubscript, -25), 12);
    EXPECT_EQ(TXBKparag::PositionOffset(fpSuperscript, 25), 0);

    // Lengths of damaged documents saturate instead of overflowing.
    p.style.SetMarginLeftPx(2147483647);
    p.style.SetNumbering(0);
    EXPECT_EQ(p.LeftIndent(), 2147483647);
    p.AddLine();
    EXPECT_EQ(p.lines.back().xStart, 2147483647 - 20);
    p.style.SetIndentPx(2147483647);
    p.AddLine();
    EXPECT_EQ(p.lines.back().xStart, 2147483647);
    EXPECT_EQ(p.FirstLineWidth(), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(TXBKparag::PositionOffset(fpSubscript, std::numeric_limits<std::int32_t>::min()), 1073741824);

    CellHost cell(host);
    TXBKparag c(&cell);
    c.style.SetBase(host.styles.StyleOrDefault(1));
    EXPECT_EQ(c.TopStart(), 3);
    EXPECT_EQ(c.LeftIndent(), 3);
    EXPECT_EQ(c.RightIndent(), 3);
}

TEST(MeasureChar, PairRuleThroughTextWidthAlone)
{
    // A measurer that only measures whole texts: "AV" is kerned by 3.
    struct Kerned : TextMeasurer {
        void SetFont(const TMyFont&) override {}
        TextMetrics GetMetrics() override { return {20, 15}; }
        std::int32_t TextWidth(std::string_view t) override
        {
            return std::int32_t(t.size()) * 10 - (t == "AV" ? 3 : 0);
        }
    } canvas;
    PairMemory memory;
    EXPECT_EQ(TXBKparag::MeasureChar(canvas, 'A', memory), 10);
    EXPECT_EQ(memory.previous, 'A');
    EXPECT_EQ(TXBKparag::MeasureChar(canvas, 'V', memory), 7);
    memory.Clear();
    EXPECT_EQ(TXBKparag::MeasureChar(canvas, 'V', memory), 10);
}

// A block reader resolves a paragraph tag, and a run tag in a paragraph of
// the same format, it met before only once: every paragraph must still come
// out as the same markup reads one at a time, with the same messages, also
// where the bytes after a tag or the run format before it decide a value.
TEST(MarkupReadBlock, RepeatedParagraphAndRunTagsReadAsTheyDoOneAtATime)
{
    const char* blocks[] = {
        "<Z S0 c0000FF A2 I-20 l30 >a<Z S0 >b<Z S0 c0000FF A2 I-20 l30 >c<Z S0 >d",
        "<Z S0 s14 y1 >a<Z S1 s14 y1 >b<Z S0 s14 y1 >c",      // same bytes, another base
        "<Z S0 cAB >x1<Z S0 cAB >y2",                            // colour digits past the tag
        "<Z S0 s1>12 x<Z S0 s1>34 y",                            // number ends past the tag
        "<Z S0 F\"a>b\" >x<Z S0 F\"a>b\" >y",                    // name holding a '>'
        "<Z S0 F\"Arial >x<Z S0 F\"Arial >y\" z",                // name without its quote in the tag
        "<Z S0 s12345678901234 >x<Z S0 s12345678901234 >y",     // truncated number: told each time
        "<Z S0 P3 A1 N6 M2 L30 t4 b5 C00FF00 S-1 Y4 >x<Y s20 >y<Z S0 P3 A1 N6 M2 L30 t4 b5 C00FF00 S-1 Y4 >z",
        "<Z S0 >a<Y s20 y1 >b<Y >c<Z S0 >d<Y s20 y1 >e<Y >f<Z S1 >g<Y >h<Y s20 y1 >i",
        "<Z S0 >a<Y g1 >b<Y i1 >c<Z S0 >d<Y i1 >e<Y g1 >f",       // italic and bold keys keep the rest
        "<Z S0 >a<Y s20 ><Y y1 >b<Z S0 >c<Y y1 >d<Y s20 >e",       // a tag in a row merges
        "<Z S0 s10 >a<Y y1 >b<Z S0 s14 >c<Y y1 >d<Z S0 s10 >e<Y y1 >f", // sizes of other formats
        "<Z S0 S30 Y1 >a<$00000005>b<Y s20 >c<%>d<Y s20 >e<Z S0 S30 Y1 >f<$00000005>g<Y s20 >h<%>i",
        "<Z S0 >a<Y cAB >b<Z S0 >c<Y cAB >d",                      // colour digits past the tag
        "<Z S0 >a<Y s1>12 b<Z S0 >c<Y s1>34 d",                    // number ends past the tag
        "<Z S0 >a<Y F\"Ar>ial\" >b<Z S0 >c<Y F\"Ar>ial\" >d<Y F\"Arial >e<Z S0 >f<Y F\"Arial >g\" h",
        "<Z S0 >a<Y s12345678901234 >b<Z S0 >c<Y s12345678901234 >d", // told each time
    };
    for (const char* block : blocks) {
        const std::string markup = std::string(block) + '\0';
        TestHost together;
        together.styles.At(1).Set(ParaField::Size, 9);
        const auto read = readBlock(together, markup);

        TestHost alone;
        alone.styles.At(1).Set(ParaField::Size, 9);
        std::vector<std::unique_ptr<TXBKparag>> expected;
        MarkupStream stream(markup);
        for (;;) {
            auto p = std::make_unique<TXBKparag>(&alone);
            const size_t before = stream.Position();
            const bool last = p->ReadMarkup(stream, false, {});
            if (!p->records.empty())
                expected.push_back(std::move(p));
            if (last || stream.Position() == before || stream.Position() >= stream.Size())
                break;
        }

        EXPECT_EQ(together.messages.texts(), alone.messages.texts()) << block;
        ASSERT_EQ(read.size(), expected.size()) << block;
        for (size_t i = 0; i < read.size(); ++i) {
            const TXBKparag& a = *read[i];
            const TXBKparag& b = *expected[i];
            SCOPED_TRACE(std::string(block) + " paragraph " + std::to_string(i));
            EXPECT_EQ(a.text, b.text);
            EXPECT_EQ(a.defaultLineHeight, b.defaultLineHeight);
            EXPECT_EQ(a.style.Base(), b.style.Base() == &alone.styles.At(0) ? &together.styles.At(0)
                                                                            : &together.styles.At(1));
            for (size_t f = 0; f < kParaFieldCount; ++f) {
                const auto field = ParaField(f);
                EXPECT_EQ(a.style.Overrides(field), b.style.Overrides(field)) << f;
                EXPECT_EQ(a.style.Get(field), b.style.Get(field)) << f;
            }
            EXPECT_EQ(a.style.GetFontName(), b.style.GetFontName());
            EXPECT_EQ(a.style.FontDelta().Font(), b.style.FontDelta().Font());
            ASSERT_EQ(a.fonts.size(), b.fonts.size());
            for (size_t f = 0; f < a.fonts.size(); ++f) {
                EXPECT_EQ(a.fonts[f].Font(), b.fonts[f].Font()) << f;
                for (size_t k = 0; k < kFontFieldCount; ++k)
                    EXPECT_EQ(a.fonts[f].Overrides(FontField(k)), b.fonts[f].Overrides(FontField(k))) << f;
            }
            ASSERT_EQ(a.records.size(), b.records.size());
            for (size_t r = 0; r < a.records.size(); ++r) {
                EXPECT_EQ(a.records[r].width, b.records[r].width) << r;
                EXPECT_EQ(a.records[r].height, b.records[r].height) << r;
                EXPECT_EQ(a.records[r].ascent, b.records[r].ascent) << r;
                EXPECT_EQ(a.records[r].fontIndex, b.records[r].fontIndex) << r;
                EXPECT_EQ(a.records[r].link, b.records[r].link) << r;
            }
            ASSERT_EQ(a.lines.size(), b.lines.size());
            EXPECT_EQ(a.lines[0].xStart, b.lines[0].xStart);
            EXPECT_EQ(a.lines[0].height, b.lines[0].height);
        }
    }
}
