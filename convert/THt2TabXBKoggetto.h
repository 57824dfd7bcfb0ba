#pragma once
// A table as the HTML reader builds it: the table object with what the
// reader counts while its rows and cells go by.

#include "model/TXBKoggetto.h"

#include <cstdint>
#include <vector>

namespace kq {

class THt2TabXBKoggetto : public TXBKoggetto {
public:
    // A cleared, in-use table of 0 rows and 0 columns.
    explicit THt2TabXBKoggetto(TXBKset* set);

    // Cells counted in the current row.
    std::int32_t RowCells = 0;
    // Cells still to be closed (tables announced by our own files).
    std::int32_t PendingCells = 0;
    // Colour word of the current row, -1 none.
    std::int32_t RowColour = -1;
    // A row or a cell was opened and not closed yet.
    bool RowOpen = false;
    bool CellOpen = false;
    // The end of the row's last cell waits for the row's end: cells beyond
    // the columns put their text into it.
    bool LastCellHeld = false;
    // Where the open cell's text begins in the page text.
    std::size_t CellStart = 0;
    // One colour word per cell, in cell order.
    std::vector<std::int32_t> CellColours;

    int Rows() const { return Record().Table().Rows(); }
    int Columns() const { return Record().Table().Columns(); }
    // The colour list made rows x columns words (-1 for cells without one)
    // and stored as the main content.
    void StoreCellColours();
};

} // namespace kq
