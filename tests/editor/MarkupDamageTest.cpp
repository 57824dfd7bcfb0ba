// Damaged markup: every case reads without a fault, stays inside its buffer
// (the buffers here are copied to exactly sized heap blocks so that the
// sanitizers see any byte read past them) and gives the stated result.
#include "tests/editor/MarkupTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace kq;
using namespace kq::testing;

namespace {

// A box the reader showed: an error or an information, and its text.
struct Entry {
    bool error;
    std::string text;
    bool operator==(const Entry&) const = default;
};

struct Result {
    std::vector<std::string> texts;
    std::vector<Entry> messages;
};

Result readDamaged(TestHost& host, std::string_view markup)
{
    // An exactly sized block with no NUL after it.
    std::unique_ptr<char[]> copy(new char[markup.size() ? markup.size() : 1]);
    std::copy(markup.begin(), markup.end(), copy.get());
    host.messages.clear();
    auto ps = readBlock(host, std::string_view(copy.get(), markup.size()));
    Result r;
    for (const auto& p : ps) {
        EXPECT_EQ(p->records.size(), p->text.size() + 1);
        EXPECT_EQ(p->lines.size(), 1u);
        r.texts.push_back(p->text);
    }
    for (const MessageRequest& box : host.messages.calls())
        r.messages.push_back({box.icon == MessageIcon::Error, box.text});
    EXPECT_EQ(host.locks, 0);
    return r;
}

const Entry kTruncatedError {true, "Truncated line!"};
const Entry kTruncatedInfo {false, "Truncated line!"};

using Texts = std::vector<std::string>;
using Messages = std::vector<Entry>;

} // namespace

TEST(MarkupDamage, EveryCaseReadsSafely)
{
    const struct {
        const char* what;
        std::string markup;
        Texts texts;
        Messages messages;
    } cases[] = {
        {"empty buffer", "", {}, {}},
        {"no tag", "just text", {}, {}},
        {"no NUL at the end", "<Z S0 >abc", {"abc"}, {}},
        {"paragraph tag cut after the style", "<Z S0", {}, {kTruncatedError}},
        {"paragraph tag without its end", "<Z S0 c00FF00 ", {""}, {}},
        {"lone opening bracket", "<", {}, {}},
        {"two characters of a tag", "<Z", {}, {}},
        {"tag starting with NUL", std::string("<\0Z S0 >x", 9), {}, {}},
        {"no style index", "<Z >lost<Z S0 >kept", {"kept"}, {}},
        {"negative style index", "<Z S-3 >lost", {}, {}},
        {"style index beyond the styles", "<Z S99 >x", {"x"}, {}},
        {"13-digit number", "<Z S0 s1234567890123 >x", {"x"}, {kTruncatedError}},
        {"number running to the end", "<Z S0 s12", {""}, {kTruncatedError}},
        {"colour running to the end", "<Z S0 >a<Y c00FF", {"a"}, {kTruncatedError}},
        {"short colour at the end", "<Z S0 c1 ", {""}, {}},
        {"font name without closing quote", "<Z S0 F\"Arial >x", {"x"}, {kTruncatedInfo}},
        {"run font name without closing quote", "<Z S0 >a<Y F\"Arial", {"a"}, {kTruncatedInfo}},
        {"font name quote at the very end", "<Z S0 F\"", {""}, {kTruncatedInfo}},
        {"empty font name", "<Z S0 F\"\" >x", {"x"}, {}},
        {"run tag without its end", "<Z S0 >ab<Y s9", {"ab"}, {kTruncatedError}},
        {"skipped block without its end", "<Z S0 >a<D>b<Z S0 >c", {"a"}, {}},
        {"skipped block opener without its end", "<Z S0 >a<R", {"a"}, {}},
        {"link tag cut short", "<Z S0 >a<$0000", {"a"}, {}},
        {"link tag at the end", "<Z S0 >a<$", {"a"}, {}},
        {"link end without bracket", "<Z S0 >a<%", {"a"}, {}},
        {"inline tag without object", "<Z S0 >a<$FF000042>b", {"a b"}, {}},
        {"inline tag cut short names nothing", "<Z S0 >a<$FF00", {"a"}, {}},
        {"cell end cut short", "<Z S0 >a<T", {"a"}, {}},
        {"cell end outside a table", "<Z S0 >a<T><Z S0 >b", {"a"}, {}},
        {"entity at the end", "<Z S0 >a&", {"a "}, {}},
        {"numeric entity at the end", "<Z S0 >a&#", {"aA"}, {}},
        {"numeric entity cut", "<Z S0 >a&#65", {"aA"}, {}},
        {"unknown entity", "<Z S0 >a&foo;b", {"a foo;b"}, {}},
        {"NUL inside the text", std::string("<Z S0 >ab\0<Z S0 >cd", 19), {"ab"}, {}},
        {"only a NUL", std::string("\0", 1), {}, {}},
        {"attribute out of order", "<Z S0 A2 c00FF00 >x", {"x"}, {}},
        {"garbage digits", "<Z S0 s1x ><Y s-- >y", {"y"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestHost host;
        const Result r = readDamaged(host, c.markup);
        EXPECT_EQ(r.texts, c.texts);
        EXPECT_EQ(r.messages, c.messages);
    }
}

TEST(MarkupDamage, NumbersSaturateInsteadOfOverflowing)
{
    const struct {
        std::string markup;
        std::int32_t size;
    } cases[] = {
        {"<Z S0 s99999999999 >x", std::numeric_limits<std::int32_t>::max()},
        {"<Z S0 s-9999999999 >x", std::numeric_limits<std::int32_t>::min()},
        {"<Z S0 s999999999999 >x", 12}, // no blank among 12 characters: absent
        {"<Z S0 s2147483647 >x", 2147483647},
        {"<Z S0 s1x >x", 10 + ('x' - '0')}, // no validation, as the writer never writes such
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        TestHost host;
        auto ps = readBlock(host, c.markup);
        ASSERT_EQ(ps.size(), 1u);
        EXPECT_EQ(ps[0]->style.GetSize(), c.size);
    }
}

TEST(MarkupDamage, CellNamingItsOwnTableIsRefused)
{
    TestHost host;
    TestTable table(host, 1, 1, 1);
    host.registry[1] = &table;
    auto ps = readBlock(host, std::string("<Z S0 ><$FF000001><Z S0 >a<$FF000001>b<T>") + '\0');
    ASSERT_EQ(ps.size(), 1u);
    EXPECT_EQ(table.reads, 1);
    ASSERT_EQ(table.cell(0, 0).size(), 1u);
    const TXBKparag& cell = *table.cell(0, 0)[0];
    EXPECT_EQ(cell.text, "a b");
    EXPECT_TRUE(cell.objects.empty()); // the inner tag stands for nothing
    std::string out;
    ps[0]->WriteMarkupAll(out, TMarkupMode::mmStore); // and writing ends
    EXPECT_EQ(out, "<Z S0 ><$FF000001><Z S0 >a b<T>");
}

TEST(MarkupDamage, KeptCellsHoldingTheTableBeingReadAreRefused)
{
    TestHost host;
    TestTable t1(host, 1, 1, 1);
    TestTable t2(host, 2, 1, 1);
    host.registry = {{1, &t1}, {2, &t2}};
    // t2's cell comes to hold t1 (with its cells kept)...
    auto first = readBlock(host, std::string("<Z S0 ><$FF000002><Z S0 ><$FF000001><@><T>") + '\0');
    ASSERT_EQ(t2.cell(0, 0).size(), 1u);
    ASSERT_EQ(t2.cell(0, 0)[0]->objects.size(), 1u);
    // ...so t1's cell may not keep t2 with those cells.
    auto second = readBlock(host, std::string("<Z S0 ><$FF000001><Z S0 ><$FF000002><@><T>") + '\0');
    ASSERT_EQ(t1.cell(0, 0).size(), 1u);
    EXPECT_TRUE(t1.cell(0, 0)[0]->objects.empty());
    std::string out;
    second[0]->WriteMarkupAll(out, TMarkupMode::mmStore);
    EXPECT_EQ(out, "<Z S0 ><$FF000001><Z S0 > <T>");
}

TEST(MarkupDamage, ATableStandsInOnePlaceOnly)
{
    TestHost host;
    TestTable t1(host, 1, 1, 2);
    TestTable t2(host, 2, 1, 1);
    host.registry = {{1, &t1}, {2, &t2}};
    // The same table twice in one page: the second tag stands for nothing
    // and what would have been its cells reads as text, the text after
    // them too.
    auto twice = readBlock(host, std::string("<Z S0 ><$FF000002><Z S0 >a<T>x<$FF000002><Z S0 >b<T>y<Z S0 >z") + '\0');
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_EQ(twice[0]->text, " x b y");
    EXPECT_EQ(twice[0]->objects.size(), 1u);
    EXPECT_EQ(twice[1]->text, "z");
    EXPECT_EQ(t2.reads, 1);
    EXPECT_EQ(t2.cell(0, 0)[0]->text, "a");
    // Two cells keeping the same table would write its cells twice, and a
    // chain of such tables twice as often at every level.
    auto shared = readBlock(host, std::string("<Z S0 ><$FF000001><Z S0 ><$FF000002><@><T><Z S0 ><$FF000002><@><T>") + '\0');
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(t1.cell(0, 0)[0]->objects.size(), 1u);
    EXPECT_TRUE(t1.cell(0, 1)[0]->objects.empty());
    // Tables kept with their cells count with the tables inside them.
    auto inner = readBlock(host, std::string("<Z S0 ><$FF000001>a<$FF000002>") + '\0', true);
    ASSERT_EQ(inner.size(), 1u);
    EXPECT_EQ(inner[0]->objects.size(), 1u);
    EXPECT_EQ(inner[0]->text, " a ");
}

namespace {

// One table in its own cell `depth` deep, the deepest with two cells; each
// table followed in its cell by "dopoN". `flat` is the deepest shown cell's
// first paragraph when the tables past `limit` are read as text.
struct NestedMarkup {
    std::string markup = "<Z S0 >prima";
    std::string flat = "uno due tre";
};

NestedMarkup nestedMarkup(int depth, int limit)
{
    NestedMarkup n;
    for (int i = 1; i <= depth; ++i) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "<$FF%06x>", i);
        n.markup += std::string("<Z S0 >") + tag;
    }
    n.markup += "<Z S0 >uno<Z S0 ><Y y1 >due<T><Z S0 >tre<T>";
    for (int i = depth - 1; i >= 1; --i) {
        n.markup += "<Z S0 >dopo" + std::to_string(i) + "<T>";
        if (i > limit)
            n.flat += " dopo" + std::to_string(i);
    }
    n.markup += "<Z S0 >fine";
    return n;
}

} // namespace

// Tables past the limit are read as text in the deepest cell shown; what
// follows them keeps its place.
TEST(MarkupDamage, CellBlocksNestNoDeeperThanTheLimit)
{
    const int limit = int(kMaxTableNesting);
    for (const int depth : {limit, limit + 1, limit + 8}) {
        SCOPED_TRACE(depth);
        TestHost host;
        std::vector<std::unique_ptr<TestTable>> tables;
        for (int i = 1; i <= depth; ++i) {
            tables.push_back(std::make_unique<TestTable>(host, i, 1, i == depth ? 2 : 1));
            host.registry[i] = tables.back().get();
        }
        const auto [markup, flat] = nestedMarkup(depth, limit);
        auto ps = readBlock(host, markup + '\0');
        ASSERT_EQ(ps.size(), 3u);
        EXPECT_EQ(ps[2]->text, "fine");
        for (int i = 0; i < depth; ++i)
            EXPECT_EQ(tables[size_t(i)]->reads, i < limit ? 1 : 0) << i;
        const TestTable& deepest = *tables[size_t(std::min(depth, limit) - 1)];
        std::vector<std::string> texts;
        for (int c = 0; c < deepest.ColCount(); ++c)
            for (const TXBKparag* p : deepest.CellParagraphs(0, c))
                texts.push_back(p->text);
        if (depth == limit)
            EXPECT_EQ(texts, (std::vector<std::string> {"uno", "due", "tre"}));
        else
            EXPECT_EQ(texts, (std::vector<std::string> {flat, "dopo" + std::to_string(limit)}));
        EXPECT_EQ(tables[0]->CellParagraphs(0, 0).back()->text, "dopo1");
    }
}

// Tables whose views are made only when the text shows them: past the limit
// they are read as text from their cell counts, no view asked for; within
// it the view is asked for and reads its cells.
TEST(MarkupDamage, TablesPastTheLimitAreReadAsTextWithoutTheirViews)
{
    const int limit = int(kMaxTableNesting);
    const int depth = limit + 8;
    TestHost host;
    std::vector<std::unique_ptr<TestTable>> tables;
    for (int i = 1; i <= depth; ++i) {
        // The first ten have their views already.
        const int cols = i == depth ? 2 : 1;
        tables.push_back(std::make_unique<TestTable>(host, i, 1, cols));
        if (i <= 10)
            host.registry[i] = tables.back().get();
        else
            host.unmade[i] = std::size_t(cols);
    }
    const auto [markup, flat] = nestedMarkup(depth, limit);
    // The host makes a view when asked, as the page view does.
    for (int i = 11; i <= limit; ++i)
        host.registry[i] = tables[size_t(i) - 1].get();
    auto ps = readBlock(host, markup + '\0');
    ASSERT_EQ(ps.size(), 3u);
    EXPECT_EQ(ps[2]->text, "fine");
    std::vector<std::int32_t> askedFor(host.asked);
    std::sort(askedFor.begin(), askedFor.end());
    askedFor.erase(std::unique(askedFor.begin(), askedFor.end()), askedFor.end());
    ASSERT_FALSE(askedFor.empty());
    EXPECT_EQ(askedFor.front(), 1);
    EXPECT_EQ(askedFor.back(), limit);
    EXPECT_EQ(askedFor.size(), std::size_t(limit));
    for (int i = 0; i < depth; ++i)
        EXPECT_EQ(tables[size_t(i)]->reads, i < limit ? 1 : 0) << i;
    const TestTable& deepest = *tables[size_t(limit) - 1];
    std::vector<std::string> texts;
    for (const TXBKparag* p : deepest.CellParagraphs(0, 0))
        texts.push_back(p->text);
    EXPECT_EQ(texts, (std::vector<std::string> {flat, "dopo" + std::to_string(limit)}));
    EXPECT_EQ(tables[0]->CellParagraphs(0, 0).back()->text, "dopo1");
}

TEST(MarkupDamage, TruncatedCellBlockLeavesTheLaterCellsEmpty)
{
    TestHost host;
    TestTable table(host, 2, 2, 2);
    host.registry[2] = &table;
    auto ps = readBlock(host, std::string("<Z S0 >x<$FF000002><Z S0 >a<T><Z S0 >b"));
    ASSERT_EQ(ps.size(), 1u);
    EXPECT_EQ(ps[0]->text, "x ");
    EXPECT_EQ(table.cell(0, 0).size(), 1u);
    EXPECT_EQ(table.cell(0, 1).size(), 1u);
    EXPECT_TRUE(table.cell(1, 0).empty());
    EXPECT_TRUE(table.cell(1, 1).empty());
}
