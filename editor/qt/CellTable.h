#pragma once
// What a table cell's box asks of the table view it belongs to. The table
// view implements it.

namespace kq {

class TXBKbox;

class CellTable {
public:
    virtual ~CellTable() = default;
    // The cell took a new width: the columns are computed again and, unless
    // the table is laying itself out, the table is laid out again.
    virtual void CellWidthChanged(TXBKbox& cell) = 0;
    // The cell took a new height: the table's paragraph in the parent box is
    // laid out again.
    virtual void CellHeightChanged(TXBKbox& cell) = 0;
    // The cell's text was laid out again: what the table and the tables
    // around it know of their sizes no longer holds.
    virtual void CellTextChanged() {}
    // The cell reached from `cell` by a caret move: 1 left, 2 right, 3 up,
    // 4 down, 5 the last cell, 6 and 8 the first, 7 the first of the last
    // row. The cell itself when there is no neighbour that way; null when
    // the table cannot tell.
    virtual TXBKbox* AdjacentCell(TXBKbox& cell, int move)
    {
        (void)cell;
        (void)move;
        return nullptr;
    }
    // The table's entry cell for an edge code 5..8 (caret coming from the
    // box that holds the table paragraph).
    virtual TXBKbox* EntryCell(int code) { (void)code; return nullptr; }
    // Row and column of a cell of this table; false when the table cannot
    // tell.
    virtual bool FindCell(const TXBKbox& cell, int& row, int& column) const
    {
        (void)cell;
        (void)row;
        (void)column;
        return false;
    }
    // The cell at row and column, null outside the table.
    virtual TXBKbox* GetCell(int row, int column) const
    {
        (void)row;
        (void)column;
        return nullptr;
    }
};

} // namespace kq
