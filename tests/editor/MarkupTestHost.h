/*
 * Gives the markup reader and the paragraph layout the host, objects and tables they ask for, and
 * keeps what was asked in public fields that a test can fill or check. readBlock parses markup
 * against a host and writeBlock turns the paragraphs back into text, so a round trip is these two
 * calls. A table reads its cells from the stream it is handed, through a cell box that forwards to
 * the page. Paragraphs are built with their host's address and use it again in layout, so the host
 * has to outlive them.
 */
#pragma once
// A page box without a screen for the markup tests, the fuzz target and the
// benchmark: fixed-width measuring, in-memory styles, a control registry of
// plain objects and tables whose cells are read back through the markup.

#include "editor/Markup.h"
#include "model/MessageBoxRecorder.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kq::testing {

class TestHost : public ParagraphHost {
public:
    TextMeasurer& Canvas() override { return canvas; }
    const StyleCatalog& Styles() const override { return styles; }
    MessageBoxes& Messages() override { return messages; }
    // The index is logged before the lookup, so asked also holds indices without a registered
    // object; those give null.
    EmbeddedObject* GetUndoIndexObject(std::int32_t index) override
    {
        asked.push_back(index);
        auto it = registry.find(index);
        return it == registry.end() ? nullptr : it->second;
    }
    // An unlisted index gives no value, which differs from a listed table with 0 cells.
    std::optional<std::size_t> UnmadeTableCells(std::int32_t index) override
    {
        auto it = unmade.find(index);
        return it == unmade.end() ? std::nullopt : std::optional<std::size_t>(it->second);
    }
    bool IsReadOnly() const override { return readOnly; }
    // Tracks nesting: after balanced calls locks is back at 0, and maxLocks keeps the deepest
    // level reached.
    void BeginUpdate() override { maxLocks = std::max(maxLocks, ++locks); }
    void EndUpdate() override { --locks; }
    std::int32_t LayoutWidth() const override { return layoutWidth; }
    // Grows and never shrinks, so a test that wants a fresh extent has to reset widest itself.
    void NoteWidth(std::int32_t extent) override { widest = std::max(widest, extent); }
    void InvalidateRows(std::int32_t top, std::int32_t bottom) override { invalidated.push_back({top, bottom}); }

    FixedWidthMeasurer canvas;
    StyleValuesCatalog styles;
    MessageBoxRecorder messages;
    // Not owned: a registered object must stay alive as long as this host can be asked for it.
    std::map<std::int32_t, EmbeddedObject*> registry;
    // Tables without a view yet: the cells of their cell blocks.
    std::map<std::int32_t, std::size_t> unmade;
    // The indices the reader asked views for, in order.
    std::vector<std::int32_t> asked;
    bool readOnly = false;
    int locks = 0;
    int maxLocks = 0;
    std::int32_t layoutWidth = 0;
    std::int32_t widest = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> invalidated;
};

// The box of one table cell: everything as its page, plus the cell margin.
class CellHost : public ParagraphHost {
public:
    // Keeps a reference, so the page must outlive the cell box. Calls not overridden here, such as
    // NoteWidth and BeginUpdate, go to the base class and don't reach the page's counters.
    explicit CellHost(ParagraphHost& page) : m_page(page) {}
    TextMeasurer& Canvas() override { return m_page.Canvas(); }
    const StyleCatalog& Styles() const override { return m_page.Styles(); }
    MessageBoxes& Messages() override { return m_page.Messages(); }
    EmbeddedObject* GetUndoIndexObject(std::int32_t index) override { return m_page.GetUndoIndexObject(index); }
    std::optional<std::size_t> UnmadeTableCells(std::int32_t index) override { return m_page.UnmadeTableCells(index); }
    bool IsTableCell() const override { return true; }
    std::int32_t CellMargin() const override { return 3; }
    std::int32_t LayoutWidth() const override { return layoutWidth; }
    std::int32_t layoutWidth = 0;

private:
    ParagraphHost& m_page;
};

class TestObject : public EmbeddedObject {
public:
    TestObject(std::int32_t index, InlineExtent extent) : m_index(index), m_extent(extent) {}
    std::int32_t InlineIndex() const override { return m_index; }
    InlineExtent GetInlineExtent(bool) const override { return m_extent; }

private:
    std::int32_t m_index;
    InlineExtent m_extent;
};

class TestTable : public EmbeddedObject, public MarkupTable {
public:
    using Cell = std::vector<std::unique_ptr<TXBKparag>>;

    TestTable(ParagraphHost& page, std::int32_t index, int rows, int cols)
        : m_cellHost(page), m_index(index), m_rows(rows), m_cols(cols), m_cells(size_t(rows * cols))
    {
    }

    std::int32_t InlineIndex() const override { return m_index; }
    InlineExtent GetInlineExtent(bool) const override { return {100, 40}; }
    // The accessor is const but hands out a table that can be changed, since reading a cell block
    // modifies the cells.
    MarkupTable* TableView() const override { return const_cast<TestTable*>(this); }

    int RowCount() const override { return m_rows; }
    int ColCount() const override { return m_cols; }
    // The pointers stay valid until the cell is read again or the table is destroyed.
    std::vector<const TXBKparag*> CellParagraphs(int row, int col) const override
    {
        std::vector<const TXBKparag*> out;
        for (const auto& p : cell(row, col))
            out.push_back(p.get());
        return out;
    }
    // Each ReadParagraphBlock call takes one block and leaves the stream at the next, so this
    // row-by-row order has to match the order of the blocks in the markup. Clearing first keeps a
    // second read from appending to the old paragraphs.
    void ReadCellBlock(MarkupStream& stream, const MarkupRemap& remap) override
    {
        ++reads;
        for (int r = 0; r < m_rows; ++r) {
            for (int c = 0; c < m_cols; ++c) {
                Cell& paragraphs = cell(r, c);
                paragraphs.clear();
                ReadParagraphBlock(m_cellHost, paragraphs, stream, false, remap);
            }
        }
    }

    // Cells lie row after row: with 3 columns, row 1 and column 2 give 1 * 3 + 2 = 5. The caller
    // keeps both numbers inside the table.
    Cell& cell(int row, int col) { return m_cells[size_t(row * m_cols + col)]; }
    const Cell& cell(int row, int col) const { return m_cells[size_t(row * m_cols + col)]; }
    ParagraphHost& cellHost() { return m_cellHost; }
    int reads = 0;

private:
    CellHost m_cellHost;
    std::int32_t m_index;
    int m_rows;
    int m_cols;
    std::vector<Cell> m_cells;
};

// Reads a whole block the way a page box does.
inline std::vector<std::unique_ptr<TXBKparag>> readBlock(ParagraphHost& host, std::string_view markup,
                                                         bool keepTables = false,
                                                         const MarkupRemap& remap = {})
{
    std::vector<std::unique_ptr<TXBKparag>> out;
    MarkupStream stream(markup);
    ReadParagraphBlock(host, out, stream, keepTables, remap);
    return out;
}

// Puts nothing between paragraphs: the result is what each one appends, in list order.
inline std::string writeBlock(const std::vector<std::unique_ptr<TXBKparag>>& paragraphs,
                              TMarkupMode mode = TMarkupMode::mmStore)
{
    std::string out;
    for (const auto& p : paragraphs)
        p->WriteMarkupAll(out, mode);
    return out;
}

} // namespace kq::testing
