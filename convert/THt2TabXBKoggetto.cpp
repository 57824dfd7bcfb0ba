/*
 * Creates an HTML table object with no rows or columns and, once the grid is known, packs one
 * colour word per cell into its main content.
 */
#include "convert/THt2TabXBKoggetto.h"

#include "model/TOggettiHel.h"

namespace kq {

THt2TabXBKoggetto::THt2TabXBKoggetto(TXBKset* set) : TXBKoggetto(set)
{
    (void)SetType(tabellaHtml);
    Clear();
    SetInUse();
    auto t = Record().Table();
    t.SetRows(0);
    t.SetColumns(0);
    t.SetBorderWidth(0);
}

void THt2TabXBKoggetto::StoreCellColours()
{
    const std::size_t cells = std::size_t(Rows()) * std::size_t(Columns());
    // Also drops colours beyond the grid.
    CellColours.resize(cells, -1);
    std::vector<std::uint8_t> bytes(cells * 4);
    // Low byte first; a cell without colour, -1, becomes four bytes of 255.
    for (std::size_t i = 0; i < cells; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[i * 4 + std::size_t(b)] = std::uint8_t(std::uint32_t(CellColours[i]) >> (8 * b));
    SetMainContent(std::move(bytes));
    Record().Table().SetContentFlag(cells > 0 ? 1 : 0);
}

} // namespace kq
