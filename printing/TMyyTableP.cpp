/*
 * Lays out and prints a table as a grid of text boxes, one for each cell. SetTable builds the grid
 * from the table's record, ReadCellBlock fills the cells with text, and FitToWidth turns the
 * available line width into a table width for LayoutCells. The order counts: FitToWidth lays
 * nothing out until a width has been noted, which ReadCellBlock does with a provisional value.
 * Print then goes through the cells and prints those that meet the printer's current window.
 */
#include "printing/TMyyTableP.h"

#include "model/TXBKoggetto.h"
#include "model/TableCellBackgrounds.h"
#include "printing/TXBKpageP.h"
#include "printing/TXBKparagP.h"

#include <algorithm>

namespace kq {

namespace {

constexpr std::uint8_t kColumnWeight = 0;
constexpr std::uint8_t kColumnPixels = 1;
constexpr std::uint8_t kColumnRest = 2;
constexpr std::int32_t kRestMinimum = 30;
constexpr std::int32_t kPlacedWidth = 30000;
constexpr std::int32_t kReadingCellWidth = 3000;

// Edges that merely touch do not count: for a window from 0 to 1000, a cell at 900 with height 200
// meets it and one at 1000 does not.
bool meets(std::int32_t top, std::int32_t height, std::int32_t windowTop, std::int32_t windowBottom)
{
    return top < windowBottom && top + height > windowTop;
}

} // namespace

TMyyTableP::TMyyTableP(TXBKpageP* printer, QObject* owner) : TXBKboxP(printer, owner), InlinePrintual(*this, printer)
{
}

TMyyTableP::~TMyyTableP() = default;

// Replaces the grid. m_rows owns the cells, so clearing it destroys the old ones, and pointers
// obtained from Cell or CellParagraphs become invalid. A null table leaves the grid empty.
void TMyyTableP::SetTable(TXBKoggetto* table)
{
    if (table == PrintedObject)
        return;
    PrintedObject = table;
    TableObject = table;
    m_rows.clear();
    if (!table)
        return;
    const auto fields = std::as_const(*table).Record().Table();
    // Clamped because LayoutCells reads a kind and a width for each column by index.
    const int columns = std::clamp(int(fields.Columns()), 0, int(fields.ColumnKindCount));
    for (int r = 0; r < int(fields.Rows()); ++r) {
        auto& row = m_rows.emplace_back();
        for (int c = 0; c < columns; ++c) {
            auto cell = std::make_unique<TXBKboxP>(Printer());
            cell->TableObject = table;
            cell->ParentPrintual = this;
            cell->OwnerTable = this;
            row.push_back(std::move(cell));
        }
    }
    LoadCellBackgrounds();
}

void TMyyTableP::LoadCellBackgrounds()
{
    if (!PrintedObject)
        return;
    const auto fields = std::as_const(*PrintedObject).Record().Table();
    size_t count = 0;
    for (const auto& row : m_rows)
        count += row.size();
    // The list runs in row order, one word per cell, and is read below without a bounds check, so
    // it must hold at least count words even when there is no main content.
    const std::vector<std::int32_t> words = ReadCellBackgrounds(
        PrintedObject->HasMainContent() ? PrintedObject->ReadMainContent() : std::vector<std::uint8_t> {}, count);
    size_t at = 0;
    for (auto& row : m_rows) {
        for (auto& cell : row) {
            const ColourWord word = ClassifyColourWord(words[at++]);
            // Reset first, so that a cell loaded again does not keep an earlier background.
            cell->Picture = nullptr;
            cell->Transparent = true;
            if (word.kind == ColourWordKind::Colour) {
                cell->Transparent = false;
                cell->Colour = word.value;
            } else if (word.kind == ColourWordKind::Picture && PrintedObject->Set()) {
                // As on screen: an index that names no picture leaves the cell transparent.
                cell->Picture = PrintedObject->ResolveFromHere(std::int32_t((5u << 24) | std::uint32_t(word.value)));
                cell->Transparent = cell->Picture == nullptr;
            }
            cell->CellMarginValue = fields.CellMargin();
            cell->BorderWidth = fields.BorderWidth();
        }
    }
    // The margin applies inside the cells, so the table itself has none.
    CellMarginValue = 0;
    BorderWidth = fields.BorderWidth();
}

// Gives null for a position outside the grid, so callers have to test the result.
TXBKboxP* TMyyTableP::Cell(int row, int col) const
{
    if (row < 0 || row >= RowCount() || col < 0 || size_t(col) >= m_rows[size_t(row)].size())
        return nullptr;
    return m_rows[size_t(row)][size_t(col)].get();
}

void TMyyTableP::ReadCellBlock(MarkupStream& stream, const MarkupRemap& remap)
{
    // A value other than -1 makes the next FitToWidth lay the cells out, unless it is offered
    // exactly this width.
    LastAvailableWidth = kPlacedWidth;
    for (auto& row : m_rows)
        for (auto& cell : row) {
            // Text is read at a provisional width; LayoutCells sets the real one. The cells share
            // one stream, so they must be read in row order.
            cell->TPrintual::SetBounds(cell->Left, cell->Top, kReadingCellWidth, cell->Height);
            cell->ReadParagraphs(stream, 0, remap);
        }
}

std::vector<const TXBKparag*> TMyyTableP::CellParagraphs(int row, int col) const
{
    std::vector<const TXBKparag*> out;
    if (const TXBKboxP* cell = Cell(row, col))
        for (const auto& p : cell->Paragraphs())
            out.push_back(p.get());
    return out;
}

// Layout is skipped when the width is unchanged, and while LastAvailableWidth is -1 the width is
// merely noted.
void TMyyTableP::FitToWidth(std::int32_t available)
{
    if (available == LastAvailableWidth || !PrintedObject)
        return;
    Busy = true;
    if (LastAvailableWidth != -1) {
        const auto fields = std::as_const(*PrintedObject).Record().Table();
        std::int32_t target;
        // A percentage of 50 with 1200 available gives 600; above 100 the table is held to the
        // available width. A fixed-width table keeps its last layout width once that is at least
        // 30.
        if (fields.WidthMode() != 0)
            target = fields.WidthPercent() > 100 ? available : available * fields.WidthPercent() / 100;
        else
            target = LastLayoutWidth >= 30 ? LastLayoutWidth : (Printer()->HorzPictureScale / 100) * fields.FixedWidth();
        LayoutCells(target);
    }
    LastAvailableWidth = available;
    Busy = false;
}

// Works in three passes. The first finds each cell's own width, the second evens out the columns
// and lays the cells out again, and the third, with the heights settled, evens out the rows.
void TMyyTableP::LayoutCells(std::int32_t width)
{
    LastLayoutWidth = width;
    if (!PrintedObject)
        return;
    const auto fields = std::as_const(*PrintedObject).Record().Table();
    const std::int32_t s = fields.CellSpacing();
    const int columns = ColCount();
    // Spacing stands on both sides of each column: three columns in a width of 620 with spacing 5
    // leave 620 - 4 * 5 = 600.
    std::int32_t avail = width - (columns + 1) * s;
    if (avail < 0)
        avail = 10;
    // Row pass: widths from the column kinds.
    std::int32_t y = s;
    for (auto& row : m_rows) {
        std::int32_t x = s;
        std::int32_t remaining = width;
        TXBKboxP* star = nullptr;
        std::int32_t carried = 0;
        std::int32_t tallest = 0;
        for (int c = 0; c < columns; ++c) {
            TXBKboxP& cell = *row[size_t(c)];
            std::int32_t w = 0;
            switch (fields.ColumnKind(size_t(c))) {
            case kColumnPixels: w = fields.ColumnWidth(size_t(c)) * Printer()->HorzPictureScale / 100; break;
            case kColumnRest:
                w = kRestMinimum;
                star = &cell;
                break;
            default: {
                // The hundredths lost in rounding down are carried to later columns. With 333
                // available and columns of 33, the product 10989 gives 109 and carries 89; the
                // second column brings the carry to 178 and gets 110, leaving 78.
                const std::int64_t product = std::int64_t(avail) * fields.ColumnWidth(size_t(c));
                w = std::int32_t(product / 100);
                carried += std::int32_t(product % 100);
                if (carried > 100) {
                    ++w;
                    carried -= 100;
                }
                break;
            }
            }
            cell.TPrintual::SetBounds(cell.Left, cell.Top, w, cell.Height);
            remaining -= w;
            // The rest column gives way as later columns take their share: in a width of 600 it
            // first gets 570 + 30 = 600, and after a column of 100 it gets 470 + 30 = 500. The
            // condition keeps its width above zero.
            if (star && remaining > -kRestMinimum)
                star->TPrintual::SetBounds(star->Left, star->Top, remaining + kRestMinimum, star->Height);
            cell.LayoutAt(x, y);
            x += cell.Width + s;
            tallest = std::max(tallest, cell.Height);
        }
        y += tallest + s;
    }
    // Column pass: each column as wide as its widest cell.
    std::int32_t x = s;
    for (int c = 0; c < columns; ++c) {
        std::int32_t e = 0;
        for (auto& row : m_rows)
            e = std::max(e, row[size_t(c)]->Width);
        for (auto& row : m_rows) {
            TXBKboxP& cell = *row[size_t(c)];
            cell.TPrintual::SetBounds(cell.Left, cell.Top, e, cell.Height);
            // Layout at the common width can change a cell's height, which is why the rows are
            // placed afterwards.
            cell.LayoutAt(x, cell.Top);
        }
        x += e + s;
    }
    // Row placement: every cell of a row as tall as the tallest.
    y = s;
    for (auto& row : m_rows) {
        std::int32_t h = 0;
        for (auto& cell : row)
            h = std::max(h, cell->Height);
        for (auto& cell : row)
            cell->TPrintual::SetBounds(cell->Left, y, cell->Width, h);
        y += h + s;
    }
    // By now x and y have passed the last column and row with their spacing, so they are the
    // table's outer size.
    TPrintual::SetBounds(Left, Top, x, y);
}

// Sets the bounds alone; the cells are laid out through FitToWidth.
void TMyyTableP::SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height)
{
    TPrintual::SetBounds(left, top, width, height);
}

// Reports the size the table has now, so PrepareLayout has to come first.
InlineExtent TMyyTableP::GetInlineExtent(bool) const
{
    return {Width, Height};
}

void TMyyTableP::PrepareLayout(ParagraphHost&, std::int32_t availableWidth)
{
    FitToWidth(availableWidth);
}

// A cell that begins at or below the window's bottom notes that it is waiting; one that ends at or
// above the window's top is passed over.
void TMyyTableP::Print()
{
    TXBKpageP& printer = *Printer();
    for (auto& row : m_rows)
        for (auto& cell : row)
            if (meets(cell->AbsoluteY(), cell->Height, printer.WindowTop(), printer.WindowBottom()))
                cell->Print();
            else if (cell->AbsoluteY() >= printer.WindowBottom())
                cell->NoteWaiting();
}

} // namespace kq
