// Tables of the body reader. Whatever the RTF says, a table's reference in
// the markup is followed by exactly rows x columns cell ends, and its
// content holds one colour per cell.
#include "convert/RtfNumbers.h"
#include "convert/TRtfImp.h"
#include "convert/TRtfPage.h"
#include "model/TXBKset.h"
#include "model/TableLimits.h"

namespace kq {

namespace {

// Width of the one column a table gets when nothing defines its columns.
constexpr std::int16_t kDefaultColumnWidth = 100;

std::vector<std::uint8_t> colourBytes(const std::vector<std::int32_t>& colours)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(colours.size() * 4);
    for (std::int32_t c : colours) {
        const auto u = std::uint32_t(c);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(std::uint8_t(u >> shift));
    }
    return bytes;
}

void addColumn(TXBKoggetto& table, std::uint8_t kind, std::int16_t width)
{
    auto t = table.Record().Table();
    const std::uint8_t n = t.Columns();
    t.SetColumnKind(n, kind);
    t.SetColumnWidth(n, width);
    t.SetColumns(std::uint8_t(n + 1));
}

} // namespace

void TRtfPage::StartTable()
{
    EndTable();
    // A table stands alone in its paragraph.
    NewParagraph();
    m_pending = false;
    auto table = std::make_unique<TXBKoggetto>(&m_document);
    (void)table->SetType(tabellaHtml);
    table->Clear();
    table->SetInUse();
    table->Record().Table().SetRows(0);
    table->Record().Table().SetColumns(0);
    table->SetMainContent(std::vector<std::uint8_t> {});
    m_rowDefinition = -1;
    m_rowColours.clear();
    m_colours.clear();
    m_pendingColour = -1;
    m_cellsInRow = 0;
    m_cellsClosed = 0;
    m_cellsToClose = 0;
    m_rowJustEnded = false;
    std::int32_t position = 0;
    m_table = m_run.AddObject(std::move(table), position);
    m_text += m_run.InlineTag(*m_table, position);
    m_cellStart = m_text.size();
    m_pending = true;
    m_inTable = true;
}

void TRtfPage::CopyTableColumns()
{
    if (!m_table)
        return;
    auto t = m_table->Record().Table();
    t.SetColumns(0);
    if (m_previousTable && m_previousTable->Record().Table().Columns() > 0) {
        const auto p = m_previousTable->Record().Table();
        for (std::uint8_t i = 0; i < p.Columns(); ++i)
            addColumn(*m_table, p.ColumnKind(i), p.ColumnWidth(i));
        // One row of the previous table's colours.
        m_rowColours.clear();
        const std::vector<std::uint8_t>* content = m_previousTable->MainMemory();
        for (std::size_t i = 0; i < p.Columns() && content && (i + 1) * 4 <= content->size(); ++i) {
            const std::uint8_t* b = content->data() + i * 4;
            m_rowColours.push_back(std::int32_t(b[0] | b[1] << 8 | b[2] << 16 | std::uint32_t(b[3]) << 24));
        }
    } else {
        // Cells with nothing before them that defines columns: one column.
        addColumn(*m_table, 1, kDefaultColumnWidth);
    }
    m_rowDefinition = t.Columns();
    m_cellsToClose = t.Columns();
}

void TRtfPage::EndTable()
{
    if (!m_table)
        return;
    // A row begun is finished; a table no row reached gets one empty row.
    if (m_cellsInRow > 0 || m_cellsClosed > 0 || m_table->Record().Table().Rows() == 0)
        TableRow();
    m_table->Record().Table().SetMainSize(ClampToUint16(std::int64_t(m_colours.size()) * 4));
    m_table->Record().Table().SetContentFlag(1);
    m_table->SetMainContent(colourBytes(m_colours));
    m_previousTable = m_table;
    m_table = nullptr;
    m_rowJustEnded = false;
}

bool TRtfPage::TableFull() const
{
    // Rows are a byte; the cell backgrounds' size must fit its 16-bit field.
    const auto t = m_table->Record().Table();
    return t.Rows() >= MaxRowsForColumns(t.Columns());
}

void TRtfPage::TableRowDefinition()
{
    // The row count is one byte: a full table goes on as a new table with
    // the same columns.
    if (TableFull()) {
        StartTable();
        CopyTableColumns();
    }
    m_rowDefinition = m_table->Record().Table().Columns();
    m_rowColours.clear();
    m_pending = true;
    m_inTable = true;
    m_rowJustEnded = false;
}

void TRtfPage::TableCellx(std::int32_t twips)
{
    auto t = m_table->Record().Table();
    if (m_rowDefinition == -1 && t.Columns() < kMaxColumns) {
        std::int64_t before = 0;
        for (std::uint8_t i = 0; i < t.Columns(); ++i)
            before += t.ColumnWidth(i);
        const std::int16_t width = ClampInt16(std::max<std::int64_t>(1, TwipsToPixels(twips) - before));
        addColumn(*m_table, 1, width);
    }
    if (std::int32_t(m_rowColours.size()) < std::int32_t(t.Columns()))
        m_rowColours.push_back(m_pendingColour);
    m_pendingColour = -1;
    m_cellsToClose = t.Columns();
}

void TRtfPage::CloseCell()
{
    if (m_run.Options().winHelpMode)
        WriteFormatTag(m_pending);
    else if (m_pending && m_text.size() == m_cellStart)
        WriteFormatTag(true);  // a cell holds at least one paragraph
    m_text += "<T>";
    m_cellStart = m_text.size();
    m_numberBefore = 0;  // the next paragraph is another box's
    ++m_cellsClosed;
    m_pending = true;
}

void TRtfPage::TableCell()
{
    if (!m_table) {
        m_pending = true;
        return;
    }
    if (m_cellsInRow == 0 && m_cellsClosed == 0 && TableFull())
        TableRowDefinition();
    if (m_table->Record().Table().Columns() == 0)
        addColumn(*m_table, 1, kDefaultColumnWidth);
    const std::int32_t columns = m_table->Record().Table().Columns();
    --m_cellsToClose;
    ++m_cellsInRow;
    if (m_cellsClosed < columns - 1) {
        CloseCell();
        return;
    }
    // The last column's end waits for the row: the text of cells beyond
    // the columns joins it.
    if (m_cellsInRow == columns && m_pending && m_text.size() == m_cellStart)
        WriteFormatTag(true);
    m_pending = true;
}

void TRtfPage::TableRow()
{
    m_inTable = false;
    if (!m_table)
        return;
    if (m_table->Record().Table().Columns() == 0)
        addColumn(*m_table, 1, kDefaultColumnWidth);
    if (m_cellsInRow == 0 && m_cellsClosed == 0 && TableFull())
        TableRowDefinition();
    auto t = m_table->Record().Table();
    const std::int32_t columns = t.Columns();
    // Cells the row left open are closed; missing ones are empty.
    while (m_cellsClosed < columns - 1)
        CloseCell();
    if (m_cellsClosed < columns) {
        if (m_pending && m_text.size() == m_cellStart)
            WriteFormatTag(true);
        m_text += "<T>";
        m_cellStart = m_text.size();
        m_numberBefore = 0;
        ++m_cellsClosed;
    }
    FinishRowColours();
    t.SetRows(std::uint8_t(t.Rows() + 1));
    m_cellsInRow = 0;
    m_cellsClosed = 0;
    m_cellsToClose = columns;
    m_rowDefinition = columns;
    m_inTable = false;
    m_pending = true;
    m_rowJustEnded = true;
}

void TRtfPage::FinishRowColours()
{
    const std::size_t columns = m_table->Record().Table().Columns();
    std::vector<std::int32_t> row = m_rowColours;
    if (row.empty() && m_colours.size() >= columns)
        row.assign(m_colours.end() - std::ptrdiff_t(columns), m_colours.end());
    row.resize(columns, -1);
    m_colours.insert(m_colours.end(), row.begin(), row.end());
    m_rowColours.clear();
}

} // namespace kq
