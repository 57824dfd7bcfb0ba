#pragma once
// What the table step asks of a table view: its cells, rows and columns
// taken out and put back without recording steps, its cell blocks and its
// layout. The table view implements it; tests use a stand-in.

#include <cstdint>
#include <optional>
#include <string>

namespace kq {

class MarkupStream;
class ObjectRecord;
class TXBKbox;
class TXBKoggetto;

class UndoTableView {
public:
    virtual ~UndoTableView() = default;
    virtual TXBKoggetto* TableObject() const = 0;
    virtual int Rows() const = 0;
    virtual int Columns() const = 0;
    virtual TXBKbox* Cell(int row, int col) const = 0;

    // Taken out as an undo does: no step is recorded.
    virtual void TakeOutRows(int first, int count) = 0;
    virtual void TakeOutColumns(int first, int count) = 0;
    // A row without cells at row.
    virtual void InsertEmptyRow(int row) = 0;
    // A new cell box owned by the view, linked to its object, with the
    // popup menu of its cells, inserted into the row at col.
    virtual TXBKbox* AttachNewCell(int row, int col) = 0;

    // Cell blocks of the rows and columns given (storage mode, each cell
    // closed by its end tag, row by row).
    virtual void WriteCellBlock(std::string& out, int firstRow, int rowCount, int firstCol, int colCount) const = 0;
    virtual void ReadCellBlock(MarkupStream& in, int firstRow, int rowCount, int firstCol, int colCount) = 0;

    virtual void LoadCellBackgrounds() = 0;
    // The column structure follows the cells again.
    virtual void RebuildColumns() = 0;
    virtual void LayoutCells() = 0;
    // The percentage of the available width a record sizes the table to;
    // nothing for a table of fixed width.
    virtual std::optional<std::int32_t> WidthPercent(const ObjectRecord& record) const = 0;
    // The next fit lays the table out again whatever its width.
    virtual void ForgetFitWidth() = 0;
    // The paragraph holding the table is laid out again.
    virtual void RelayoutParent() = 0;
};

} // namespace kq
