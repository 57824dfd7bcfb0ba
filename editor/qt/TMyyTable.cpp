// The table view: binding to its object, its cells, placing, layout and
// the cell backgrounds. Editing lives in TMyyTableEdit.cpp, the column
// header in TMyyTableHeader.cpp.
#include "editor/qt/TMyyTable.h"

#include "editor/Markup.h"
#include "editor/TableStreams.h"
#include "editor/DocumentStyles.h"
#include "editor/qt/QtTextMeasurer.h"
#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKpage.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"

#include <QHeaderView>

#include <algorithm>
#include <limits>

namespace kq {

namespace {

// Width a cell reads its text at, before the first layout.
constexpr std::int32_t kReadingCellWidth = 3000;
// The available width right after placing: the next fit lays out.
constexpr std::int32_t kPlacedWidth = 30000;
// Equals the initial value of m_lastAvailableWidth. While it holds, FitToWidth notes the width
// without laying out, and SetReadOnly leaves the parent alone.
constexpr std::int32_t kNotPlaced = -1;
// Natural width a "*" column starts from.
constexpr std::int32_t kRestColumnStart = 30;
// Where natural widths are measured.
constexpr int kMeasureLeft = 20;
// A fixed table narrower than this takes the record's width.
constexpr std::int32_t kMinFixedWidth = 30;
constexpr char kEmptyCellMarkup[] = "<Z S1 ><T>";
// Sizes a table keeps, one per width it was laid out at.
constexpr std::size_t kKeptWidths = 16;

// A cell that grew around a table wider than the room it was given: laying
// it out again at its grown width would hand that table one more width, and
// each width of a table a new width of every table inside it.
bool grewAroundATable(const TXBKbox& cell)
{
    // Direct children only: a table nested deeper is a child of another table's cell and is judged
    // there. The test for >= 0 leaves out tables not yet placed (-1) and those whose fit width was
    // forgotten (the int32 minimum).
    for (const TMyyTable* t : cell.findChildren<TMyyTable*>(Qt::FindDirectChildrenOnly))
        if (t->LastAvailableWidth() >= 0 && t->width() > t->LastAvailableWidth())
            return true;
    return false;
}

} // namespace

TMyyTable::TMyyTable(QWidget* parent) : TXBKbox(parent, Anchoring::None)
{
    // Only the table's own box edge: its cells paint themselves. The column
    // header is made when the table is first selected: a page may hold
    // thousands of tables, most never selected.
    SetTransparent(true);
}

TMyyTable::~TMyyTable()
{
    freeCells();
    // The header is reparented to headerParent(), so it is deleted here explicitly. The QPointer
    // is null if that parent destroyed it first, and deleting null does nothing.
    delete m_header.data();
}

// --- binding and placing

void TMyyTable::SetTableObject(TXBKoggetto* object)
{
    // Binding the same object again must do nothing, because createCells() deletes every cell box
    // together with its text.
    if (object == m_table)
        return;
    m_table = object;
    createCells();
}

Qt::FocusPolicy TMyyTable::cellFocusPolicy() const { return ReadOnly() ? Qt::NoFocus : Qt::StrongFocus; }

void TMyyTable::SetReadOnly(bool value)
{
    // Taken before the base call changes the state, so that the band before and after can be
    // compared. Going from editable to read-only on an active table changes it from 12 to 0.
    const int room = HeaderRoom(ReadOnly());
    TXBKbox::SetReadOnly(value);
    // Cells made while the page was read-only are clicked into once it is editable.
    for (auto& row : m_rows)
        for (auto& cell : row)
            if (cell)
                cell->setFocusPolicy(cellFocusPolicy());
    // The band above an editable table comes or goes: the line holding it
    // is laid out again (the tables inside, told first, have done so).
    if (HeaderRoom(ReadOnly()) != room && m_lastAvailableWidth != kNotPlaced)
        RelayoutParent();
}

TXBKbox* TMyyTable::makeCell()
{
    auto* cell = new TXBKbox(this, Anchoring::None);
    cell->SetPage(Page());
    if (Page())
        cell->SetPopupMenu(Page()->TablePopupMenu());
    cell->SetTextServices({&Canvas(), &Styles(), &Messages()});
    cell->SetOwnerTable(this, m_table);
    cell->SetReadOnly(ReadOnly());
    cell->SetInactive(Inactive());
    cell->setFocusPolicy(cellFocusPolicy());
    if (m_table) {
        const auto fields = std::as_const(*m_table).Record().Table();
        cell->SetCellMargin(fields.CellMargin());
        cell->BorderWidth = fields.BorderWidth();
    }
    cell->SetTransparent(true);
    // The cell waits at the parked position until a layout moves it. show() only marks it visible
    // within its parent, so it appears once the table itself is shown.
    cell->move(kParkedViewX, 0);
    cell->show();
    return cell;
}

// Rebuilds the grid from the bound record. The old cells go first, then the boxes are made row by
// row, and the backgrounds are loaded last because they are matched to existing cells by position.
// Without an object the table is left with no cells and an empty set of extra columns.
void TMyyTable::createCells()
{
    freeCells();
    m_extraColumns = 0;
    if (!m_table) {
        BuildHeader();
        return;
    }
    auto fields = m_table->Record().Table();
    const int stored = fields.Columns();
    // More columns than the record can describe are shown as the most it
    // can; the cell block still holds the others, which reading drops.
    if (stored > kMaxTableColumns) {
        // Keeps the surplus, since the record's own count is cut on the next line. With two
        // columns too many this is 2, and each row of the markup block then has two more cells to
        // read and drop; CellBlockSize() counts them as well.
        m_extraColumns = stored - kMaxTableColumns;
        fields.SetColumns(std::uint8_t(kMaxTableColumns));
    }
    const int rows = fields.Rows();
    const int columns = fields.Columns();
    if (rows > 0 && columns > 0) {
        m_rows.resize(size_t(rows));
        for (auto& row : m_rows)
            for (int c = 0; c < columns; ++c)
                row.push_back(makeCell());
    }
    LoadCellBackgrounds();
    BuildHeader();
}

void TMyyTable::freeCells()
{
    // The grid is moved out before anything is deleted, so code that runs during a cell's
    // destruction and asks the table for cells finds none. Cells already destroyed elsewhere are
    // null in their QPointer.
    auto rows = std::move(m_rows);
    m_rows.clear();
    for (auto& row : rows)
        for (auto& cell : row)
            delete cell.data();
}

void TMyyTable::InitEmptyCell(TXBKbox& cell)
{
    cell.SetRequestedWidth(kReadingCellWidth);
    if (cell.parentWidget() != this)
        cell.setParent(this);
    cell.SetPage(Page());
    cell.SetReadOnly(ReadOnly());
    std::string markup = kEmptyCellMarkup;
    // Building the string from the array stops at its terminating zero, so the zero the markup
    // ends with is appended explicitly.
    markup.push_back('\0');
    MarkupStream stream(markup);
    cell.ReadParagraphs(0, &stream, MarkupRemap {}, std::nullopt, std::nullopt);
}

// Reads one cell's paragraphs from a stream that all cells share, so calls must follow the order
// of the block: row by row, left to right. The empty-cell fallback reads from a stream of its own
// and does not move the shared position.
void TMyyTable::readCell(TXBKbox& cell, MarkupStream& stream, const MarkupRemap& remap)
{
    cell.SetRequestedWidth(kReadingCellWidth);
    cell.SetPage(Page());
    cell.SetReadOnly(ReadOnly());
    cell.SetInactive(Inactive());
    cell.ReadParagraphs(0, &stream, remap, std::nullopt, std::nullopt);
    // A cell always holds a paragraph for the caret.
    if (cell.ParagraphList().empty())
        InitEmptyCell(cell);
}

void TMyyTable::placeCells(TXBKbox& box, bool inactive)
{
    // Qt hides a widget when its parent is changed, so a table already in this box is not
    // reparented. NeedsPlacing() reports a hidden table, and PlaceView() shows it again.
    if (parentWidget() != &box)
        setParent(&box);
    SetPage(box.Page());
    SetTextServices({&box.Canvas(), &box.Styles(), &box.Messages()});
    SetReadOnly(box.ReadOnly());
    SetInactive(inactive);
    // The table is its own owner table object.
    SetOwnerTable(nullptr, m_table);
    // Set after SetReadOnly(): on a first placing the width is still kNotPlaced there, so a change
    // of the header band does not relayout the parent box while its markup is being read.
    m_lastAvailableWidth = kPlacedWidth;
    TDragCustomControl::SetBounds(x(), y(), box.width(), height());
    for (auto& row : m_rows)
        for (auto& cell : row) {
            cell->SetPage(Page());
            cell->SetTextServices({&Canvas(), &Styles(), &Messages()});
        }
}

void TMyyTable::PlaceFromMarkup(TXBKbox& box, MarkupStream& stream, const MarkupRemap& remap, std::uint8_t mode)
{
    placeCells(box, mode == 1 || mode == 2);
    // Takes the text of columns that are not shown. It is a temporary child of the table and is
    // destroyed on return, with whatever was read into it.
    TXBKbox scratch(this, Anchoring::None);
    scratch.SetPage(Page());
    scratch.SetTextServices({&Canvas(), &Styles(), &Messages()});
    for (auto& row : m_rows) {
        for (auto& cell : row)
            readCell(*cell, stream, remap);
        // Cells beyond the columns shown are read and dropped, so that the
        // text after the table stays whole.
        for (int extra = 0; extra < m_extraColumns; ++extra)
            scratch.ReadParagraphs(0, &stream, remap, std::nullopt, std::nullopt);
    }
    // Which paragraph the table stands in is looked up later: the next PrepareLayout() with a text
    // box checks it once.
    m_checkPlacement = true;
    if (m_header) {
        // The header may belong under another parent after placing. Reparenting also hides it, and
        // raise() puts it above its siblings for the next time it is shown.
        m_header->setParent(headerParent());
        m_header->hide();
        BuildHeader();
        m_header->raise();
    }
}

void TMyyTable::PlaceFromMarkup(ParagraphHost& host, MarkupStream& stream, const MarkupRemap& remap)
{
    // A text box gets the full placing with mode 0. Any other host gets the cell text only,
    // through ReadCellBlock(), which looks at the parent widget instead.
    if (auto* box = dynamic_cast<TXBKbox*>(&host)) {
        PlaceFromMarkup(*box, stream, remap, 0);
        return;
    }
    ReadCellBlock(stream, remap);
}

void TMyyTable::ReadCellBlock(MarkupStream& stream, const MarkupRemap& remap)
{
    if (auto* box = qobject_cast<TXBKbox*>(parentWidget())) {
        PlaceFromMarkup(*box, stream, remap, 0);
        return;
    }
    // Without a parent text box there is nothing to take services or states from. The width still
    // has to leave kNotPlaced, or FitToWidth() would never lay the cells out.
    m_lastAvailableWidth = kPlacedWidth;
    TXBKbox scratch(this, Anchoring::None);
    scratch.SetPage(Page());
    for (auto& row : m_rows) {
        for (auto& cell : row)
            readCell(*cell, stream, remap);
        for (int extra = 0; extra < m_extraColumns; ++extra)
            scratch.ReadParagraphs(0, &stream, remap, std::nullopt, std::nullopt);
    }
}

// --- cells

bool TMyyTable::FindCell(const TXBKbox* cell, int& row, int& col) const
{
    // Searches by pointer, row by row. When nothing matches, row and col keep the values the
    // caller passed in.
    for (size_t r = 0; r < m_rows.size(); ++r)
        for (size_t c = 0; c < m_rows[r].size(); ++c)
            if (m_rows[r][c] == cell) {
                row = int(r);
                col = int(c);
                return true;
            }
    return false;
}

TXBKbox* TMyyTable::GetCell(int row, int col) const
{
    // The column is checked against its own row's size. This also covers the -1 that
    // AdjacentCell() and EntryCell() compute for a table without rows or columns.
    if (row < 0 || col < 0 || size_t(row) >= m_rows.size() || size_t(col) >= m_rows[size_t(row)].size())
        return nullptr;
    return m_rows[size_t(row)][size_t(col)].data();
}

// Moves 1 and 2 step back and forward through the cells and wrap between rows; 3 and 4 go up and
// down; 5 to 8 jump to a corner. With 2 rows of 3 columns, move 1 from (1,0) gives (0,2). At an
// edge the position does not change, so a caller gets the starting cell back, not nullptr.
TXBKbox* TMyyTable::AdjacentCell(int row, int col, int move) const
{
    const int rows = RowCount();
    const int last = ColumnCount() - 1;
    switch (move) {
    case 1:
        if (col > 0)
            --col;
        else if (row > 0) {
            --row;
            col = last;
        }
        break;
    case 2:
        if (col < last)
            ++col;
        else if (row < rows - 1) {
            ++row;
            col = 0;
        }
        break;
    case 3:
        if (row > 0)
            --row;
        break;
    case 4:
        if (row < rows - 1)
            ++row;
        break;
    case 5:
        row = rows - 1;
        col = last;
        break;
    case 6:
    case 8:
        row = 0;
        col = 0;
        break;
    case 7:
        row = rows - 1;
        col = 0;
        break;
    default: break;
    }
    return GetCell(row, col);
}

TXBKbox* TMyyTable::AdjacentCell(TXBKbox& cell, int move)
{
    int row = 0, col = 0;
    if (!FindCell(&cell, row, col))
        return nullptr;
    return AdjacentCell(row, col, move);
}

TXBKbox* TMyyTable::EntryCell(int code)
{
    // The cell taken when the table is entered from outside. Code 7 gives the last cell here,
    // whereas in AdjacentCell() it gives the first cell of the last row.
    switch (code) {
    case 5:
    case 7: return GetCell(RowCount() - 1, ColumnCount() - 1);
    case 6:
    case 8: return GetCell(0, 0);
    default: return nullptr;
    }
}

int TMyyTable::RowCount() const
{
    return int(m_rows.size());
}

int TMyyTable::ColumnCount() const
{
    // The cells decide while there are any. The record is asked only when no row exists, capped
    // the same way as in createCells().
    if (!m_rows.empty())
        return int(m_rows.front().size());
    if (!m_table)
        return 0;
    return std::min(int(std::as_const(*m_table).Record().Table().Columns()), kMaxTableColumns);
}

void TMyyTable::SelectInParentBox(QWidget* control)
{
    if (auto* box = qobject_cast<TXBKbox*>(parentWidget()))
        box->SelectEmbeddedControl(control);
}

QWidget* TMyyTable::activeControl() const
{
    // Walks up to the nearest enclosing frame set, which knows the active control. A table outside
    // any frame set has none.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* fs = dynamic_cast<UndoFrameSet*>(w))
            return fs->ActiveControl();
    return nullptr;
}

bool TMyyTable::HoldsActiveControl()
{
    // Starts at the active control and climbs, so a control inside a cell or inside a nested table
    // counts too.
    for (QWidget* w = activeControl(); w; w = w->parentWidget())
        if (w == this)
            return true;
    return false;
}

std::vector<const TXBKparag*> TMyyTable::CellParagraphs(int row, int col) const
{
    std::vector<const TXBKparag*> out;
    if (const TXBKbox* cell = GetCell(row, col))
        for (const auto& p : cell->ParagraphList())
            out.push_back(p.get());
    return out;
}

std::vector<TXBKoggetto*> TMyyTable::BackgroundPictures() const
{
    std::vector<TXBKoggetto*> out;
    if (BackgroundPicture)
        out.push_back(BackgroundPicture);
    for (const auto& row : m_rows)
        for (const auto& cell : row)
            if (cell && cell->BackgroundPicture)
                out.push_back(cell->BackgroundPicture);
    return out;
}

// --- inline object

std::int32_t TMyyTable::InlineIndex() const
{
    return const_cast<TMyyTable*>(this)->TXBKbox::UndoIndex();
}

InlineExtent TMyyTable::GetInlineExtent(bool readOnly) const
{
    // The line reserves the header band as well: a table 100 high asks for 112 when editable and
    // active. PlaceView() moves the table down by the same band, so the two must agree.
    return {width(), height() + HeaderRoom(readOnly)};
}

void TMyyTable::PrepareLayout(ParagraphHost& host, std::int32_t availableWidth)
{
    auto* box = dynamic_cast<TXBKbox*>(&host);
    if (box && parentWidget() != box)
        setParent(box);
    // The flag is consumed by the first call that has a text box. With another kind of host the
    // exchange is not reached and the check stays due.
    if (box && std::exchange(m_checkPlacement, false)) {
        // A table read in a header or footer paragraph stays inactive.
        const TXBKPos pos = box->LocateObject(this, this);
        if (pos.paragraph >= 0 && size_t(pos.paragraph) < box->ParagraphList().size()) {
            const std::uint8_t kind = box->ParagraphList()[size_t(pos.paragraph)]->kind;
            if (kind == 1 || kind == 2) {
                SetInactive(true);
                for (auto& row : m_rows)
                    for (auto& cell : row)
                        cell->SetInactive(true);
            }
        }
    }
    FitToWidth(availableWidth);
}

void TMyyTable::ParkView(std::int32_t x)
{
    // Only the position changes; the size and cells stay. The pending flag makes NeedsPlacing()
    // true, so the view comes back through PlaceView().
    move(x, y());
    if (m_table)
        m_table->SetPlacementPending(true);
}

bool TMyyTable::NeedsPlacing() const
{
    if (m_table && (m_table->PlacementPending() || m_table->PlacementRequested()))
        return true;
    // A hidden table needs placing even without a request, except during a handle drag.
    return isHidden() && !HandleDragActive();
}

void TMyyTable::PlaceView(ParagraphHost& host, std::int32_t x, std::int32_t top)
{
    if (auto* box = dynamic_cast<TXBKbox*>(&host); box && parentWidget() != box)
        setParent(box);
    // layoutAtWidth() may have taken a remembered size without touching the cells. They have to
    // catch up before the table is shown, or their lines would belong to another width.
    if (m_pendingWidth >= 0)
        LayoutCells(m_pendingWidth, true);
    SetBounds(x, top + HeaderRoom(host.IsReadOnly()), width(), height());
    // Read before the flags are cleared below, and acted on after show(), because Qt gives
    // keyboard focus to visible widgets only.
    const bool focus = m_table && m_table->PlacementRequested();
    if (m_table) {
        m_table->SetPlacementPending(false);
        m_table->SetPlacementRequested(false);
    }
    show();
    if (focus)
        if (TXBKbox* first = GetCell(0, 0))
            giveFocus(first);
}

void TMyyTable::SetInSelection(bool value)
{
    if (HandleGroup())
        HandleGroup()->SetInSelection(value);
}

// --- geometry

void TMyyTable::SetBounds(int left, int top, int width, int height)
{
    // Compared before the base call overwrites the position. A move places the header anew; a
    // change of size alone just adjusts its width.
    const bool moved = left != x() || top != y();
    // The table is sized by its cells, never by a page's client area.
    TDragCustomControl::SetBounds(left, top, width, height);
    if (m_header && m_header->isVisible() && Page()) {
        if (moved)
            placeHeader();
        else
            m_header->resize(this->width(), m_header->height());
    }
}

void TMyyTable::SetSelected(bool value)
{
    // The header is made on the first selection and filled before it is positioned. Selected()
    // still gives the old state throughout this method because the base class is told last, which
    // is how a new selection is recognised below.
    const bool made = value && !m_header;
    if (made) {
        createHeader();
        BuildHeader();
        UpdateHeader();
    }
    if ((value != Selected() && value) || made)
        placeHeader();
    if (m_header) {
        m_header->setVisible(value);
        if (value)
            m_header->raise();
    }
    TXBKbox::SetSelected(value);
}

void TMyyTable::FitToWidth(std::int32_t available)
{
    // An unchanged width needs no work, except for a table that is selected or holds the active
    // control, which is fitted again each time.
    if (available == m_lastAvailableWidth && !Selected() && !HoldsActiveControl())
        return;
    // While set, size changes reported by cells are ignored, since this fit lays them out itself.
    m_busy = true;
    if (m_lastAvailableWidth != kNotPlaced && m_table) {
        const auto fields = std::as_const(*m_table).Record().Table();
        std::int32_t target = 0;
        // With 600 available, 50 percent gives 300, and 150 percent is capped at 600. A fixed
        // table ignores the available width: it keeps its last layout width, or takes the record's
        // width while that is below kMinFixedWidth.
        if (fields.WidthMode() != 0)
            target = fields.WidthPercent() > 100 ? available : available * fields.WidthPercent() / 100;
        else
            target = m_lastLayoutWidth >= kMinFixedWidth ? m_lastLayoutWidth : fields.FixedWidth();
        layoutAtWidth(target);
    }
    m_lastAvailableWidth = available;
    m_busy = false;
}

void TMyyTable::layoutAtWidth(std::int32_t width)
{
    if (auto known = m_sizeAtWidth.find(width); known != m_sizeAtWidth.end()) {
        m_lastLayoutWidth = width;
        // Only the table's size is taken now; the width is left for PlaceView() to lay out. With
        // cells at 400, asking for a known 300 leaves 300 pending, and asking for 400 again clears
        // it, because the cells already fit.
        m_pendingWidth = width == m_cellsWidth ? -1 : width;
        if (size() != known->second)
            resize(known->second);
        return;
    }
    LayoutCells(width, true);
}

void TMyyTable::ForgetLayouts()
{
    // The sizes of the enclosing tables depend on this one, so the whole parent chain is cleared,
    // through the cells in between. Clearing only this table would let an outer one reuse a stale
    // size.
    m_sizeAtWidth.clear();
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* table = qobject_cast<TMyyTable*>(w))
            table->m_sizeAtWidth.clear();
}

void TMyyTable::ForgetFitWidth()
{
    ForgetLayouts();
    if (m_lastAvailableWidth != kNotPlaced)
        m_lastAvailableWidth = std::numeric_limits<std::int32_t>::min();
}

std::optional<std::int32_t> TMyyTable::WidthPercent(const ObjectRecord& record) const
{
    const auto fields = record.Table();
    if (fields.WidthMode() == 0)
        return std::nullopt;
    return std::int32_t(fields.WidthPercent());
}

std::int32_t TMyyTable::contentHeight(const TXBKbox& cell)
{
    // A cell's height is its row's after a layout: what its own text needs
    // decides, so a row shrinks when its tallest content goes.
    if (cell.ParagraphList().empty() || !cell.Page())
        return cell.height();
    return std::max(cell.TextEnd() + cell.CellMargin(), 1);
}

CellSizeMemo::Size TMyyTable::layOutCell(TXBKbox& cell, std::int32_t request, int left, int top)
{
    // The layout counts before and after go into the memo together with the size, so that it can
    // later tell whether the cell's lines are still those the size was measured on.
    const std::uint64_t before = cell.TextLayouts();
    cell.SetRequestedWidth(request);
    cell.LayoutParagraphs(left, top);
    const CellSizeMemo::Size size {std::int32_t(cell.width()), contentHeight(cell)};
    // A cell that could not be laid out keeps nothing of it.
    if (cell.Locked() || !cell.Page() || cell.ParagraphList().empty())
        cell.TableSizes().Forget();
    else
        cell.TableSizes().Note(request, size, before, cell.TextLayouts());
    return size;
}

CellSizeMemo::Size TMyyTable::cellSizeAt(TXBKbox& cell, std::int32_t request, int left, int top)
{
    // A hit returns the size without moving the cell or breaking its lines, so the cell may still
    // stand at another width. LayoutCells() therefore compares LayoutWidth() before it relies on a
    // cell's actual lines.
    if (const auto known = cell.TableSizes().At(request, cell.TextLayouts()))
        return *known;
    return layOutCell(cell, request, left, top);
}

// Lays out the cells at a total width and sizes the table around them. Column widths are settled
// in steps: measure, share out, widen to the widest cell, fill the "*" column, then place. The
// table's final size follows from its cells and can differ from the width asked for.
void TMyyTable::LayoutCells(std::int32_t width, bool refreshHeader)
{
    m_lastLayoutWidth = width;
    m_pendingWidth = -1;
    if (!m_table)
        return;
    m_cellsWidth = width;
    ++m_cellLayouts;
    // The former value is restored at the end rather than set to false, so a nested call does not
    // end the outer layout's guard.
    const bool wasLayingOut = std::exchange(m_layingOut, true);
    auto fields = m_table->Record().Table();
    const std::int32_t s = fields.CellSpacing();
    const int columns = ColumnCount();
    // Spacing stands before, between and after the columns. A width of 620 with 3 columns and a
    // spacing of 5 leaves 620 - 4 * 5 = 600.
    std::int32_t avail = width - (columns + 1) * s;
    if (avail < 0)
        avail = 10;

    const auto kindOf = [&](int c) { return fields.ColumnKind(size_t(c)); };
    const auto fixedOrRest = [&](int c) { return kindOf(c) == kColumnPixels || kindOf(c) == kColumnRest; };

    // 1. Natural widths of the pixel and "*" columns.
    std::vector<std::int32_t> remembered(size_t(columns), 0);
    for (int c = 0; c < columns; ++c) {
        if (!fixedOrRest(c))
            continue;
        std::int32_t e = kindOf(c) == kColumnPixels ? fields.ColumnWidth(size_t(c)) : kRestColumnStart;
        remembered[size_t(c)] = e;
        // The width found so far is the request for the next row. A pixel column of 100 with a
        // cell that needs 130 is measured at 130 from the following row on.
        for (auto& row : m_rows)
            e = std::max(e, cellSizeAt(*row[size_t(c)], e, kMeasureLeft, s).width);
        // The record serves as working storage here, clamped to its 16-bit field. Step 3 puts the
        // pixel columns' own widths back from remembered; step 2 must run in between, as it reads
        // the measured ones.
        fields.SetColumnWidth(size_t(c), std::int16_t(std::clamp<std::int32_t>(e, 0, 32767)));
    }

    // 2. Every row at its requested widths. A cell whose size at its width
    // is known keeps its lines: only the cell whose text changed is broken.
    std::int32_t freeWidth = avail;
    std::vector<std::int32_t> weights;
    int star = -1;
    for (int c = 0; c < columns; ++c) {
        if (fixedOrRest(c))
            freeWidth -= fields.ColumnWidth(size_t(c));
        // With several "*" columns the last one becomes star; the others keep their measured
        // width.
        if (kindOf(c) == kColumnRest)
            star = c;
        else if (kindOf(c) != kColumnPixels)
            weights.push_back(fields.ColumnWidth(size_t(c)));
    }
    // One share per weighted column, in column order. With 600 available, a pixel column of 100
    // and weights 1 and 3, the 500 left over are divided between the two.
    const std::vector<std::int32_t> shares = ShareByWeights(freeWidth, weights);
    std::int64_t weightSum = 0;
    for (std::int32_t w : weights)
        weightSum += std::max(w, 0);
    std::vector<std::int32_t> requests(size_t(columns), 0);
    // The share index advances only at weighted columns, so it stays in step with the weights
    // collected above.
    for (int c = 0, share = 0; c < columns; ++c)
        requests[size_t(c)] = fixedOrRest(c) ? fields.ColumnWidth(size_t(c)) : std::max(shares[size_t(share++)], 0);
    // The width each cell takes at its column's request.
    std::vector<std::int32_t> natural(m_rows.size() * size_t(columns), 0);
    std::int32_t y = s;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        std::int32_t x = s;
        std::int32_t tallest = 0;
        for (int c = 0; c < columns; ++c) {
            TXBKbox& cell = *m_rows[r][size_t(c)];
            const std::int32_t request = requests[size_t(c)];
            CellSizeMemo::Size size;
            // A cell already broken at this width only moves. Otherwise cellSizeAt() may answer
            // from the memo and leave the cell where it is; step 5 sets the final positions.
            if (cell.LayoutWidth() == request) {
                cell.move(x, y);
                size = {std::int32_t(cell.width()), contentHeight(cell)};
            } else {
                size = cellSizeAt(cell, request, x, y);
            }
            natural[r * size_t(columns) + size_t(c)] = size.width;
            x += size.width + s;
            tallest = std::max(tallest, size.height);
        }
        y += tallest + s;
    }

    // 3. Each column as wide as its widest cell; a cell that grew around a
    // table stays at its request.
    if (weightSum > 0)
        star = -1;
    std::int32_t x = s;
    freeWidth = avail;
    for (int c = 0; c < columns; ++c) {
        if (c == star)
            continue;
        // If a column's cells came out at 100 and 140, the first is laid out again at 140 so that
        // both fill the column.
        std::int32_t e = 0;
        for (size_t r = 0; r < m_rows.size(); ++r)
            e = std::max(e, natural[r * size_t(columns) + size_t(c)]);
        for (size_t r = 0; r < m_rows.size(); ++r) {
            TXBKbox& cell = *m_rows[r][size_t(c)];
            if (cell.LayoutWidth() == e)
                continue;
            const bool grew = natural[r * size_t(columns) + size_t(c)] == e && grewAroundATable(cell);
            const std::int32_t target = grew ? requests[size_t(c)] : e;
            // Also brings a cell up to date whose size came from the memo while its lines were
            // still broken at another width.
            if (cell.LayoutWidth() != target)
                layOutCell(cell, target, x, cell.y());
        }
        x += e + s;
        freeWidth -= e;
        if (kindOf(c) == kColumnPixels)
            fields.SetColumnWidth(size_t(c), std::int16_t(remembered[size_t(c)]));
    }

    // 4. The "*" column takes what is left.
    if (star >= 0) {
        // If 600 are available and the others take 450, 150 are left: a "*" column measured at 30
        // is widened to 150, while one measured at 200 keeps its request of 200.
        const bool widened = fields.ColumnWidth(size_t(star)) < freeWidth;
        const std::int32_t target = widened ? freeWidth : requests[size_t(star)];
        for (auto& row : m_rows) {
            TXBKbox& cell = *row[size_t(star)];
            if (widened || cell.LayoutWidth() != target)
                layOutCell(cell, target, x, cell.y());
        }
    }

    // 5. Final placement: every cell of a row as tall as the tallest.
    y = s;
    x = s;
    for (auto& row : m_rows) {
        std::int32_t h = 0;
        // Measured again because steps 3 and 4 may have broken lines at new widths, which changes
        // the heights found in step 2.
        for (auto& cell : row)
            h = std::max(h, contentHeight(*cell));
        x = s;
        for (auto& cell : row) {
            cell->SetBounds(x, y, cell->width(), h);
            x += cell->width() + s;
        }
        y += h + s;
    }
    // Without rows no cell has moved x, so the table takes the requested width, but at least one
    // unit more than its two outer spacings.
    if (m_rows.empty())
        x = std::max(width, 2 * s + 1);

    if (refreshHeader)
        UpdateHeader();
    // The table takes its size from where the cells ended. Two columns of 100 and 200 with a
    // spacing of 5 give 5 + 105 + 205 = 315.
    SetBounds(this->x(), this->y(), x, y);
    m_layingOut = wasLayingOut;
    // Widths a window's resizes went through are not kept for ever.
    if (m_sizeAtWidth.size() >= kKeptWidths)
        m_sizeAtWidth.clear();
    // Stored after SetBounds(), so it is the size really taken. layoutAtWidth() finds it by the
    // requested width.
    m_sizeAtWidth[width] = size();
}

void TMyyTable::RelayoutParent()
{
    auto* box = qobject_cast<TXBKbox*>(parentWidget());
    if (!box)
        return;
    const TXBKPos pos = box->LocateObject(this, this);
    if (pos.paragraph < 0)
        return;
    BoxPage* page = box->Page();
    // The scroll position is saved and restored around the relayout, so the page does not jump
    // when the table's line changes height. Only the paragraph that holds the table is laid out.
    const int vert = page ? page->VertPos() : 0;
    const int horz = page ? page->HorzPos() : 0;
    box->RelayoutParagraphsKeepCaret(pos.paragraph, pos.paragraph);
    if (page) {
        page->SetVertPos(vert);
        page->SetHorzPos(horz);
    }
}

void TMyyTable::RebuildCells()
{
    for (auto& row : m_rows)
        for (auto& cell : row)
            if (cell)
                cell->RebuildAll();
    Relayout();
}

void TMyyTable::CellWidthChanged(TXBKbox&)
{
    // The table's own layout changes cell widths too, and reacting to those reports would start
    // the layout again from within. A change from outside first settles the table and then the
    // line around it.
    if (m_layingOut || m_busy)
        return;
    Relayout();
    RelayoutParent();
}

void TMyyTable::CellHeightChanged(TXBKbox&)
{
    if (m_layingOut || m_busy)
        return;
    Relayout();
    RelayoutParent();
}

// --- backgrounds

void TMyyTable::StoreCellBackgrounds()
{
    if (!m_table)
        return;
    std::vector<std::int32_t> words;
    for (const auto& row : m_rows)
        for (const auto& cell : row) {
            // One word per cell, row by row, the order LoadCellBackgrounds() reads them in. A
            // picture takes precedence over transparency, and a colour is stored only when neither
            // applies.
            if (cell->BackgroundPicture)
                words.push_back(CellPictureWord(cell->BackgroundPicture->Index()));
            else if (cell->Transparent())
                words.push_back(kTransparentCell);
            else
                words.push_back(CellColourWord(cell->BackgroundColour));
        }
    // The record's rows and columns are the view's before every store.
    kq::StoreCellBackgrounds(*m_table, words);
}

TXBKoggetto* TMyyTable::pictureObject(std::int32_t index) const
{
    TXBKset* document = m_table ? m_table->Set() : nullptr;
    TXBKoggetto* picture = document ? document->GetObject(immagine, index) : nullptr;
    // The index comes from stored data, so a freed object or one of another kind counts as no
    // picture. The cell then becomes transparent.
    return picture && !picture->IsFree() && picture->Kind() == immagine ? picture : nullptr;
}

void TMyyTable::LoadCellBackgrounds()
{
    if (!m_table)
        return;
    // Margins and borders come with the backgrounds.
    ForgetLayouts();
    const auto fields = std::as_const(*m_table).Record().Table();
    // The number of words asked for equals the number of cells, and the loop below takes exactly
    // one per cell. A table without main content passes an empty buffer.
    size_t count = 0;
    for (const auto& row : m_rows)
        count += row.size();
    const std::vector<std::uint8_t> bytes =
        m_table->HasMainContent() ? m_table->ReadMainContent() : std::vector<std::uint8_t> {};
    const std::vector<std::int32_t> words = ReadCellBackgrounds(bytes, count);
    size_t at = 0;
    for (auto& row : m_rows)
        for (auto& cell : row) {
            const ColourWord word = ClassifyColourWord(words[at]);
            ++at;
            // The old picture and transparency are cleared first, so nothing of an earlier
            // background remains when this runs again on existing cells, as InitFromObject() does.
            cell->SetBackPicture(nullptr);
            cell->SetTransparent(false);
            TXBKoggetto* picture = word.kind == ColourWordKind::Picture ? pictureObject(word.value) : nullptr;
            if (word.kind == ColourWordKind::Colour)
                cell->SetBackColor(word.value);
            else if (picture)
                cell->SetBackPicture(picture);
            else
                cell->SetTransparent(true);
            cell->SetCellMargin(fields.CellMargin());
            cell->BorderWidth = fields.BorderWidth();
        }
    SetTransparent(false);
    SetBackPicture(nullptr);
    const ColourWord own = ClassifyColourWord(fields.Background());
    // The table's own picture comes from the object itself; only the cells' pictures are looked up
    // by index.
    TXBKoggetto* ownPicture = own.kind == ColourWordKind::Picture ? m_table->GetImageObject() : nullptr;
    if (own.kind == ColourWordKind::Colour)
        SetBackColor(own.value);
    else if (ownPicture)
        SetBackPicture(ownPicture);
    else
        SetTransparent(true);
    SetCellMargin(0);
    BorderWidth = fields.BorderWidth();
}

TMyyTable* MakeTableView(TXBKoggetto& object, TXBKpage& page)
{
    // Made while the page's text box is built: it goes with that box.
    const auto boxes = page.View()->findChildren<TXBKbox*>(QString(), Qt::FindDirectChildrenOnly);
    // The last direct child box is the one being built. The page's view itself is the parent when
    // it has no box yet.
    QWidget* parent = boxes.isEmpty() ? page.View() : static_cast<QWidget*>(boxes.last());
    auto* table = new TMyyTable(parent);
    // Hidden and parked until a line places it; the pending flag set below makes NeedsPlacing()
    // ask for that.
    table->hide();
    table->move(kParkedViewX, 0);
    table->SetPage(&page);
    BoxTextServices services;
    services.messages = object.Set() ? &object.Set()->Messages() : nullptr;
    if (TXBKCustomFrameSet* set = page.OwnerSet()) {
        services.canvas = &set->Canvas();
        services.styles = set->Styles();
    }
    // The services and the read-only state are set before the object is bound, because binding
    // creates the cells and makeCell() copies both from the table.
    table->SetTextServices(services);
    table->UndoIndex();
    table->SetReadOnly(page.ReadOnly());
    table->SetTableObject(&object);
    table->SetInactive(object.Inactive());
    object.SetPlacementPending(true);
    return table;
}

} // namespace kq
