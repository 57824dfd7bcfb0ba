#pragma once
// A printed table: a box of cell boxes, each a printable text box that reads
// its paragraphs from the table's cell block and is laid out by the table's
// column rules. It prints the cells that meet the page window; the table's
// own background and borders are not printed.

#include "printing/TMyyPrintual.h"
#include "printing/TXBKboxP.h"

#include <memory>
#include <vector>

namespace kq {

class TMyyTableP : public TXBKboxP, public InlinePrintual, public MarkupTable {
    Q_OBJECT
public:
    TMyyTableP(TXBKpageP* printer, QObject* owner);
    ~TMyyTableP() override;

    std::int32_t LastLayoutWidth = 0;
    bool Busy = false;
    std::int32_t LastAvailableWidth = -1;

    void SetTable(TXBKoggetto* table);
    void LoadCellBackgrounds();
    void FitToWidth(std::int32_t available);
    void LayoutCells(std::int32_t width);
    TXBKboxP* Cell(int row, int col) const;

    void Print() override;
    void SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) override;

    // EmbeddedObject
    MarkupTable* TableView() const override { return const_cast<TMyyTableP*>(this); }
    InlineExtent GetInlineExtent(bool readOnly) const override;
    void PrepareLayout(ParagraphHost& box, std::int32_t availableWidth) override;
    // MarkupTable
    int RowCount() const override { return int(m_rows.size()); }
    int ColCount() const override { return m_rows.empty() ? 0 : int(m_rows.front().size()); }
    std::vector<const TXBKparag*> CellParagraphs(int row, int col) const override;
    void ReadCellBlock(MarkupStream& stream, const MarkupRemap& remap) override;

private:
    std::vector<std::vector<std::unique_ptr<TXBKboxP>>> m_rows;
};

} // namespace kq
