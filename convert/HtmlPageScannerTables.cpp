// The scanner's tables: TABLE, TR, TD and TH with their end tags, counted
// into the table record so that the markup holds one "<T>" per cell.
// Rows and cells the HTML leaves unclosed are closed when the next one
// starts, as browsers do.

#include "convert/ConvertLimits.h"
#include "convert/HtmlPageScanner.h"
#include "convert/THt2TabXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/TableCellBackgrounds.h"
#include "model/TableLimits.h"

#include <algorithm>

namespace kq {

namespace {

constexpr int kMaxBorder = 20;
constexpr int kMaxCellGap = 19;

// The rows the record can take: a byte of rows, and a cell-background
// block whose size fits its 16-bit field.
template <class Fields>
int rowLimit(const Fields& t)
{
    return MaxRowsForColumns(t.Columns());
}

} // namespace

std::string TableRowsCappedWarning(int rows)
{
    return "Tabella troppo grande: solo le prime " + std::to_string(rows) + " righe sono importate come tabella.";
}

// The innermost open table, read from the current state, or null outside a table. It changes as
// states open and close, so callers fetch it again after closing one.
THt2TabXBKoggetto* HtmlPageScanner::Table() const
{
    return dynamic_cast<THt2TabXBKoggetto*>(m_states.Current()->TableContext);
}

// Works in two ways. In the scanner's own kind of file, an announced table already has its object,
// and only width and gaps are taken from the tag. Otherwise a new object is made, filled from the
// attributes, registered and referenced in the page text.
void HtmlPageScanner::StartTable()
{
    // The state is opened first, so that the TableContext set at the end belongs to it and not to
    // the surrounding one.
    m_states.Open(ekTable);
    ++m_openTables;
    THt2State& state = *m_states.Current();
    THt2TabXBKoggetto* table = nullptr;
    if (m_ownFile && m_announced) {
        table = m_announced;
        // An announced table serves one TABLE tag; the next tag without a new announcement goes
        // through the other branch.
        m_announced = nullptr;
        auto t = table->Record().Table();
        const std::string width = m_attrs.Text("WIDTH");
        if (width.empty() || width == "*" || width.find('%') != std::string::npos) {
            t.SetWidthMode(1);
            t.SetWidthPercent(std::uint8_t(std::clamp(m_attrs.Number("WIDTH", 100), 0, 255)));
        } else {
            t.SetWidthMode(0);
            t.SetFixedWidth(ClampInt16(m_attrs.Number("WIDTH", 100)));
        }
        t.SetCellMargin(std::uint8_t(std::clamp(m_attrs.Number("CELLPADDING", t.CellMargin()), 0, 255)));
        t.SetCellSpacing(std::uint8_t(std::clamp(m_attrs.Number("CELLSPACING", t.CellSpacing()), 0, 255)));
    } else {
        auto made = std::make_unique<THt2TabXBKoggetto>(&m_set);
        auto t = made->Record().Table();
        const std::string width = m_attrs.Text("WIDTH");
        std::int32_t number = 0;
        std::size_t at = 0;
        // "50%" gives mode 1 with 50 and "300" gives mode 0 with 300. Without a readable number,
        // the table takes 100 percent.
        if (width.find('%') != std::string::npos && ParseSaturated(width, at, number)) {
            t.SetWidthMode(1);
            t.SetWidthPercent(std::uint8_t(std::clamp(number, 0, 255)));
        } else if (at = 0; ParseSaturated(width, at, number)) {
            t.SetWidthMode(0);
            t.SetFixedWidth(ClampInt16(std::max(number, 1)));
        } else {
            t.SetWidthMode(1);
            t.SetWidthPercent(100);
        }
        // A border is clamped, so 25 becomes 20, while the gaps below are ignored when out of
        // range, so a CELLSPACING of 25 leaves the record's value.
        if (m_attrs.Has("BORDER"))
            t.SetBorderWidth(std::uint8_t(std::clamp(m_attrs.Number("BORDER", 1), 0, kMaxBorder)));
        // BACKGROUND wins over BGCOLOR even when its picture cannot be added; the record's
        // background then stays as it was.
        if (m_attrs.Has("BACKGROUND")) {
            if (TXBKoggetto* picture = AddPicture(m_attrs.Text("BACKGROUND")))
                t.SetBackground(CellPictureWord(picture->Index()));
        } else if (m_attrs.Has("BGCOLOR")) {
            t.SetBackground(m_attrs.Colour("BGCOLOR", t.Background()));
        }
        if (const std::int32_t n = m_attrs.Number("CELLSPACING", -1); n >= 0 && n <= kMaxCellGap)
            t.SetCellSpacing(std::uint8_t(n));
        if (const std::int32_t n = m_attrs.Number("CELLPADDING", -1); n >= 0 && n <= kMaxCellGap)
            t.SetCellMargin(std::uint8_t(n));
        // Ownership goes to Register here, and from now on the table is reached through the
        // returned pointer.
        table = static_cast<THt2TabXBKoggetto*>(Register(std::move(made)));
        if (!EndsInParagraphStart())
            StartParagraph();
        AppendRef(*table);
        RequestCellParagraph();
        // Reset for new tables only: an announced one keeps its PendingCells, which EndCell and
        // EndTable use up.
        table->RowCells = 0;
        table->PendingCells = 0;
    }
    state.TableContext = table;
    table->CellColours.clear();
    table->RowColour = -1;
    table->RowOpen = false;
    table->CellOpen = false;
}

// Closes whatever the previous row left open before its own counters are set, since EndRow still
// needs the old RowCells.
void HtmlPageScanner::StartRow()
{
    THt2TabXBKoggetto* table = Table();
    if (m_ownFile || !table)
        return;
    if (table->CellOpen)
        EndCell();
    if (table->RowOpen)
        EndRow();
    table->RowCells = 0;
    table->RowOpen = true;
    // -1 stands for no colour, so that the previous row's colour does not carry over to this one.
    table->RowColour = -1;
    if (m_attrs.Has("BACKGROUND")) {
        if (TXBKoggetto* picture = AddPicture(m_attrs.Text("BACKGROUND")))
            table->RowColour = CellPictureWord(picture->Index());
    } else if (m_attrs.Has("BGCOLOR")) {
        table->RowColour = m_attrs.Colour("BGCOLOR", -1);
    }
}

// Opens the cell's state and settles its column, width and colour. The cell is counted only in
// EndCell, so Columns and RowCells here still tell how many cells came before it.
void HtmlPageScanner::StartCell()
{
    THt2TabXBKoggetto* table = Table();
    if (m_ownFile || !table)
        return;
    if (table->CellOpen)
        EndCell();
    m_states.Open(ekCell);
    table->CellOpen = true;
    // A cell without a TR before it opens the row itself.
    table->RowOpen = true;
    // EndCell searches from here for a paragraph, so the position is taken before anything is
    // written for the cell.
    table->CellStart = m_page.size();
    auto t = table->Record().Table();
    // Rows counts finished rows, so it stays 0 through the whole first row, which is the one that
    // sets the number of columns.
    const bool firstRow = t.Rows() == 0;
    const int limit = rowLimit(t);
    if (!firstRow && t.Rows() >= limit)
        m_context.Warn(TableRowsCappedWarning(limit));
    if (!firstRow && t.Rows() < limit && table->RowCells >= t.Columns()) {
        // A cell beyond the columns: its text goes on in the last cell.
        if (!m_page.ends_with(' ') && !EndsInParagraphStart())
            m_page += ' ';
        m_paraCount = 1;
        m_blankSeen = true;
        return;
    }
    RequestCellParagraph();
    const int column = firstRow ? t.Columns() : table->RowCells;
    // Column widths come from the first row alone. Kind 2 is a column with no width given, 0 a
    // percentage and 1 a fixed width: "40%" is stored as kind 0 with 40.
    if (firstRow && column < kMaxTableColumns) {
        const std::string width = m_attrs.Text("WIDTH");
        if (width.empty() || width == "*") {
            t.SetColumnKind(std::size_t(column), 2);
            t.SetColumnWidth(std::size_t(column), 100);
        } else if (width.find('%') != std::string::npos) {
            t.SetColumnKind(std::size_t(column), 0);
            t.SetColumnWidth(std::size_t(column), ClampInt16(m_attrs.Number("WIDTH", 100)));
        } else {
            t.SetColumnKind(std::size_t(column), 1);
            t.SetColumnWidth(std::size_t(column), ClampInt16(m_attrs.Number("WIDTH", 100)));
        }
    }
    // Only cells that get a place in the record get a colour.
    const bool counted = t.Rows() < limit && (firstRow ? column < kMaxTableColumns : column < t.Columns());
    if (counted) {
        std::int32_t colour = table->RowColour;
        if (m_attrs.Has("BACKGROUND")) {
            if (TXBKoggetto* picture = AddPicture(m_attrs.Text("BACKGROUND")))
                colour = CellPictureWord(picture->Index());
        } else if (m_attrs.Has("BGCOLOR")) {
            colour = m_attrs.Colour("BGCOLOR", colour);
        }
        // Colours lie row by row. With 3 columns and 2 finished rows, column 1 goes to 2 * 3 + 1 =
        // 7; places skipped on the way are filled with -1.
        const std::size_t index = firstRow ? std::size_t(column)
                                           : std::size_t(t.Rows()) * std::size_t(t.Columns()) + std::size_t(column);
        if (table->CellColours.size() <= index)
            table->CellColours.resize(index + 1, -1);
        table->CellColours[index] = colour;
    }
}

// Closes the cell, counts it and writes its "<T>" when it has a place in the record. In an own
// file it only writes one "<T>" for each pending cell, until none are left.
void HtmlPageScanner::EndCell()
{
    THt2TabXBKoggetto* table = Table();
    if (!table)
        return;
    if (m_ownFile) {
        if (table->PendingCells > 0) {
            m_page += "<T>";
            m_paraCount = -1;
            --table->PendingCells;
        }
        return;
    }
    if (!m_states.Close(ekCell))
        return;
    // Closing the state may have changed the current one, so the table is fetched again.
    table = Table();
    if (!table)
        return;
    table->CellOpen = false;
    table->PendingCells = 0;
    auto t = table->Record().Table();
    bool placed = false;
    bool extra = false;
    // In the first row, each cell adds a column until kMaxTableColumns is reached; later cells get
    // no "<T>" of their own.
    if (t.Rows() == 0) {
        if (t.Columns() < kMaxTableColumns) {
            t.SetColumns(std::uint8_t(t.Columns() + 1));
            placed = true;
        }
    } else if (t.Rows() < rowLimit(t)) {
        ++table->RowCells;
        extra = table->RowCells > t.Columns();
        placed = table->RowCells < t.Columns();
        // The last column's "<T>" is held back, because further cells may still add text to it.
        // With 3 columns, cells 1 and 2 write theirs at once, and the third waits for EndHeldCell.
        if (table->RowCells == t.Columns())
            table->LastCellHeld = true;
    }
    DropTrailingBlank();
    // An empty cell still holds a paragraph.
    if (!extra && m_page.find("<Z S", table->CellStart) == std::string::npos)
        StartParagraph();
    // Cells beyond the record's room run on into the last cell.
    if (placed)
        m_page += "<T>";
    if (placed || table->LastCellHeld)
        m_paraCount = -1;
}

// Writes the "<T>" that EndCell held back. The flag is cleared, so a second call writes nothing.
void HtmlPageScanner::EndHeldCell(THt2TabXBKoggetto& table)
{
    if (!table.LastCellHeld)
        return;
    DropTrailingBlank();
    m_page += "<T>";
    m_paraCount = -1;
    table.LastCellHeld = false;
}

// Fills up missing cells, each a paragraph with the given mark and its "<T>". A count of zero or
// less writes nothing, which EndRow relies on when a row had more cells than columns.
void HtmlPageScanner::AppendCells(int count, std::string_view mark, bool bodyStyle)
{
    for (int i = 0; i < count; ++i) {
        m_page += bodyStyle ? "<Z S0 >" : "<Z S1 >";
        m_page += mark;
        m_page += "<T>";
    }
}

void HtmlPageScanner::EndRow()
{
    THt2TabXBKoggetto* table = Table();
    if (m_ownFile || !table)
        return;
    if (table->CellOpen)
        EndCell();
    auto t = table->Record().Table();
    if (!table->RowOpen && table->RowCells == 0 && t.Rows() > 0)
        return; // a stray end tag
    table->RowOpen = false;
    EndHeldCell(*table);
    if (t.Rows() >= rowLimit(t))
        return;
    // The first row needs no filling, as its cells made the columns. Later, a row with 2 cells in
    // a table of 4 columns gets 2 more.
    if (t.Rows() > 0)
        AppendCells(t.Columns() - table->RowCells, "<patchtr>", true);
    table->RowCells = t.Columns();
    t.SetRows(std::uint8_t(t.Rows() + 1));
    m_paraCount = -1;
}

// Finishes the open cell and row, fills in what is missing, and then closes the table's state.
void HtmlPageScanner::EndTable()
{
    THt2TabXBKoggetto* table = Table();
    if (!table || m_openTables == 0)
        return;
    auto t = table->Record().Table();
    if (!m_ownFile) {
        if (table->CellOpen)
            EndCell();
        EndHeldCell(*table);
        // The last row, left open, gets its missing cells.
        if (table->RowOpen && t.Rows() > 0 && t.Rows() < rowLimit(t))
            AppendCells(t.Columns() - std::min<int>(table->RowCells, t.Columns()), "<patchc>", false);
        // An open first row is only counted, as its width is already the number of columns.
        if (table->RowOpen && t.Rows() == 0 && t.Columns() > 0)
            t.SetRows(1);
        else if (table->RowOpen && t.Rows() > 0 && t.Rows() < rowLimit(t))
            t.SetRows(std::uint8_t(t.Rows() + 1));
        table->RowOpen = false;
    }
    if (t.Columns() > 0 && t.Rows() == 0)
        t.SetRows(1);
    // Pending cells of an announced table whose end tags never came are written here.
    AppendCells(table->PendingCells, "<patchm>", false);
    table->PendingCells = 0;
    if (m_states.Close(ekTable))
        --m_openTables;
    // A table without cells becomes one of a single row and column, with the one "<T>" that this
    // needs.
    if (!m_ownFile && (t.Rows() == 0 || t.Columns() == 0)) {
        m_page += "<T>";
        t.SetRows(1);
        t.SetColumns(1);
    }
    if (m_openTables == 0)
        ResetPlainStyle();
}

// Ends the tables still open, innermost first. It stops when EndTable closes none, or the loop
// would never end.
void HtmlPageScanner::CloseOpenTables()
{
    while (m_openTables > 0 && Table()) {
        const int before = m_openTables;
        EndTable();
        if (m_openTables == before)
            break;
    }
}

} // namespace kq
