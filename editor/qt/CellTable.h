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
};

} // namespace kq
