/*
 * Pins the order in which ParagraphWalk visits paragraphs that hold tables. The paragraphs in a
 * table's cells come before the paragraph that holds the table, cells go row by row, and a nested
 * table follows the same rule. Step returns the next paragraph and sets the index to its position
 * in its own list, which starts at 0 again in each cell; null ends the walk.
 */
#include "editor/TXBKpar.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace kq;

namespace {

// A table whose cells are lists of paragraphs, shown as an embedded object.
struct FakeTable : MarkupTable, EmbeddedObject {
    int rows = 0, cols = 0;
    std::map<std::pair<int, int>, std::vector<const TXBKparag*>> cells;

    int RowCount() const override { return rows; }
    int ColCount() const override { return cols; }
    std::vector<const TXBKparag*> CellParagraphs(int row, int col) const override
    {
        // A cell nobody filled counts as empty, so tests list just the cells they need.
        auto it = cells.find({row, col});
        return it == cells.end() ? std::vector<const TXBKparag*> {} : it->second;
    }
    void ReadCellBlock(MarkupStream&, const MarkupRemap&) override {}
    std::int32_t InlineIndex() const override { return -1; }
    InlineExtent GetInlineExtent(bool) const override { return {}; }
    MarkupTable* TableView() const override { return const_cast<FakeTable*>(this); }
};

struct ParagraphWalkTexts {
    std::vector<std::unique_ptr<TXBKparag>> owned;
    // The raw pointer stays valid while this object lives, as owned keeps the paragraph. A table
    // is hung on record 0, which exists even for empty text because of the extra end record.
    const TXBKparag* make(const std::string& text, FakeTable* table = nullptr)
    {
        auto p = std::make_unique<TXBKparag>(nullptr);
        p->text = text;
        p->records.assign(text.size() + 1, TXBKcharRecord {});
        if (table) {
            p->objects.push_back(table);
            p->records[0].objectIndex = 0;
        }
        owned.push_back(std::move(p));
        return owned.back().get();
    }
};

std::vector<std::string> walkAll(ParagraphWalk& walk)
{
    std::vector<std::string> out;
    std::int32_t index = 0;
    while (const TXBKparag* p = walk.Step(index))
        out.push_back(p->text + "@" + std::to_string(index));
    return out;
}

TEST(ParagraphWalk, CellsComeBeforeTheirTableParagraphRowsFirst)
{
    ParagraphWalkTexts t;
    FakeTable inner;
    inner.rows = 1;
    inner.cols = 1;
    inner.cells[{0, 0}] = {t.make("i")};
    FakeTable table;
    table.rows = 2;
    table.cols = 2;
    table.cells[{0, 0}] = {t.make("a"), t.make("b")};
    table.cells[{0, 1}] = {};
    table.cells[{1, 0}] = {t.make("c", &inner)};
    table.cells[{1, 1}] = {t.make("d")};
    ParagraphWalk walk({t.make("uno"), t.make("T", &table), t.make("due")});
    // The empty cell adds nothing. "c" holds the inner table, so "i" comes just before it, and "T"
    // waits for "d", the last cell.
    EXPECT_EQ(walkAll(walk), (std::vector<std::string> {"uno@0", "a@0", "b@1", "i@0", "c@0", "d@0", "T@1", "due@2"}));
    EXPECT_TRUE(walk.Over());
}

TEST(ParagraphWalk, StartsAtAParagraphInsideACell)
{
    ParagraphWalkTexts t;
    FakeTable table;
    table.rows = 1;
    table.cols = 2;
    const TXBKparag* b = t.make("b");
    table.cells[{0, 0}] = {t.make("a"), b};
    table.cells[{0, 1}] = {t.make("c")};
    ParagraphWalk walk({t.make("uno"), t.make("T", &table), t.make("due")});
    // The walk resumes with b itself at index 1 of its cell, then goes out through the remaining
    // cell to the table's paragraph.
    ASSERT_TRUE(walk.StartAt(b));
    EXPECT_EQ(walkAll(walk), (std::vector<std::string> {"b@1", "c@0", "T@1", "due@2"}));

    ParagraphWalk missing({t.make("x")});
    // A paragraph that isn't found leaves the walk at its beginning, so it can still be used.
    EXPECT_FALSE(missing.StartAt(b));
    EXPECT_EQ(walkAll(missing), (std::vector<std::string> {"x@0"}));
}

TEST(ParagraphWalk, EmptyListIsOverAtOnce)
{
    ParagraphWalk walk({});
    std::int32_t index = -1;
    EXPECT_EQ(walk.Step(index), nullptr);
    EXPECT_TRUE(walk.Over());
}

} // namespace
