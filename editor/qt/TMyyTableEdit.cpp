// The table view's editing: rows and columns added and deleted with undo
// steps, their removal, the undo step's access to the cells and the cell
// blocks and cell indices it keeps.
#include "editor/qt/TMyyTable.h"

#include "editor/Markup.h"
#include "editor/TableStreams.h"
#include "platform/qt/BusyCursor.h"
#include "editor/qt/TtaBackup.h"
#include "model/TableLimits.h"
#include "model/TXBKoggetto.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>

namespace kq {

namespace {

// Weight a new column starts with. It is stored with kind kColumnWeight, so the header shows it as
// "10%".
constexpr std::int16_t kNewColumnWeight = 10;
constexpr char kTooManyColumns[] = "Il numero massimo di colonne è limitato.";
constexpr char kTooManyRows[] = "Il numero massimo di righe è limitato.";

bool canTakeFocus(const QWidget* w)
{
    return w && w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus;
}

// True for the widget itself as well as for something nested in it, so focus inside a table or
// view within a cell counts as focus in that cell.
bool holds(const QWidget* outer, const QWidget* inner)
{
    return outer && inner && (outer == inner || outer->isAncestorOf(inner));
}

} // namespace

// Target may be null, or a control that is no text box: the cast then gives null and focus stays
// where it is.
void TMyyTable::giveFocus(QWidget* target)
{
    if (qobject_cast<TXBKbox*>(target) && canTakeFocus(target))
        target->setFocus();
}

// --- adding

void TMyyTable::AddRows(int row, int count)
{
    // The limits are checked before the undo step is made, so a refused call leaves neither a step
    // nor a half-grown grid.
    if (count <= 0 || !m_table)
        return;
    // Rows are a byte in the record, and the cells' backgrounds must fit
    // their 16-bit size field.
    if (RowCount() + count > MaxRowsForColumns(ColumnCount())) {
        Messages().ShowInfo(kTooManyRows);
        return;
    }
    // A row equal to RowCount() is valid and appends at the bottom.
    row = std::clamp(row, 0, RowCount());
    // The step is made while the grid still has its old shape. Create can return null; the rows
    // are then added with no range recorded.
    if (TtaBackup* step = TtaBackup::Create(this, "Aggiunta righe"))
        step->SetRowsAdded(row, count);
    const int columns = ColumnCount();
    for (int i = 0; i < count; ++i) {
        // With row = 2 and count = 2, empty rows go in at 2 and then 3, and the old row 2 ends up
        // as row 4.
        m_rows.insert(m_rows.begin() + row + i, std::vector<QPointer<TXBKbox>>());
        for (int c = 0; c < columns; ++c) {
            TXBKbox* cell = makeCell();
            // Called for its effect, the result is dropped: the new cell gets its undo index now,
            // where AttachNewCell leaves that to the undo step.
            cell->UndoIndex();
            InitEmptyCell(*cell);
            m_rows[size_t(row + i)].push_back(cell);
        }
    }
    auto fields = m_table->Record().Table();
    fields.SetRows(std::uint8_t(RowCount()));
    // True when the grid was empty before this call, so the record needs its column count written
    // too.
    if (m_rows.size() == size_t(count))
        fields.SetColumns(std::uint8_t(columns));
    StoreCellBackgrounds();
    Relayout();
    RelayoutParent();
    giveFocus(GetCell(row, 0));
}

void TMyyTable::AddColumns(int column, int count)
{
    if (count < 1 || !m_table)
        return;
    const int columns = ColumnCount();
    // The row limit depends on the column count, so rows that fit now may not fit once the table
    // is wider. Both refusals show the column message.
    if (columns + count > kMaxTableColumns || RowCount() > MaxRowsForColumns(columns + count)) {
        Messages().ShowInfo(kTooManyColumns);
        return;
    }
    column = std::clamp(column, 0, columns);
    if (TtaBackup* step = TtaBackup::Create(this, "Aggiunta colonne"))
        step->SetColumnsAdded(column, count);
    // The new cells go in side by side from the insertion column: with column = 1 and count = 2
    // they take places 1 and 2, and the old column 1 moves to 3.
    for (auto& row : m_rows)
        for (int i = 0; i < count; ++i) {
            TXBKbox* cell = makeCell();
            cell->UndoIndex();
            InitEmptyCell(*cell);
            row.insert(row.begin() + column + i, cell);
        }
    auto fields = m_table->Record().Table();
    fields.SetColumns(std::uint8_t(columns + count));
    StoreCellBackgrounds();
    // Runs from the right so that an entry is read before it is overwritten. With 4 columns,
    // column = 1 and count = 2, the moves are 3 to 5, 2 to 4, 1 to 3; going upward, 1 to 3 would
    // destroy entry 3 before it was copied.
    for (int c = columns - 1; c >= column; --c) {
        fields.SetColumnKind(size_t(c + count), fields.ColumnKind(size_t(c)));
        fields.SetColumnWidth(size_t(c + count), fields.ColumnWidth(size_t(c)));
    }
    // The gap still holds the old entries of the columns moved right, so kind and width are both
    // set anew.
    for (int c = column; c < column + count; ++c) {
        fields.SetColumnKind(size_t(c), kColumnWeight);
        fields.SetColumnWidth(size_t(c), kNewColumnWeight);
    }
    // Comes after the kinds and widths are in place, because BuildHeader reads its captions from
    // the record.
    BuildHeader();
    Relayout();
    RelayoutParent();
    giveFocus(GetCell(0, column));
}

// The new row takes the cell's own index, so it appears above the cell. A box that FindCell does
// not find changes nothing.
void TMyyTable::InsertRowAtCell(TXBKbox* cell)
{
    int row = 0, col = 0;
    if (FindCell(cell, row, col))
        AddRows(row, 1);
}

void TMyyTable::InsertColumnAtCell(TXBKbox* cell)
{
    int row = 0, col = 0;
    if (FindCell(cell, row, col))
        AddColumns(col, 1);
}

// --- deleting

void TMyyTable::postRemoval(int message, int first, int last)
{
    // The removal runs from the event loop; a table freed before then is
    // not touched.
    QPointer<TMyyTable> self(this);
    // Queued because the removal deletes cells, and the call may come from an event of one of
    // them; its handler can return first. Only the numbers are captured, and RemoveRows and
    // RemoveColumns clamp them again in case the grid has changed by then.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self, message, first, last] {
            if (!self)
                return;
            if (message == kMsgRemoveRows)
                self->RemoveRows(first, last, true);
            else
                self->RemoveColumns(first, last, true);
        },
        Qt::QueuedConnection);
}

// Out-of-range bounds are refused here, not clamped as in RemoveRows. Both ends are inclusive: in
// a table of 3 rows, 1 to 2 is accepted and recorded as 2 rows from row 1.
void TMyyTable::DeleteRows(int first, int last)
{
    const int count = RowCount();
    if (first < 0 || last > count - 1 || first > last)
        return;
    // Deleting the whole range is refused, so a table keeps at least one row on this path.
    // RemoveRows itself has no such check.
    if (first == 0 && last == count - 1)
        return;
    // The step is made at once, while the cells still exist; the removal follows from the event
    // loop.
    if (TtaBackup* step = TtaBackup::Create(this, "Cancellazione righe"))
        step->SetRowsDeleted(first, last - first + 1);
    postRemoval(kMsgRemoveRows, first, last);
}

// Works as DeleteRows does: inclusive bounds, the full range refused, the step made before the
// removal is queued.
void TMyyTable::DeleteColumns(int first, int last)
{
    const int count = ColumnCount();
    if (first < 0 || last > count - 1 || first > last)
        return;
    if (first == 0 && last == count - 1)
        return;
    if (TtaBackup* step = TtaBackup::Create(this, "Cancellazione colonne"))
        step->SetColumnsDeleted(first, last - first + 1);
    postRemoval(kMsgRemoveColumns, first, last);
}

void TMyyTable::DeleteRowAtCell(TXBKbox* cell)
{
    int row = 0, col = 0;
    if (FindCell(cell, row, col))
        DeleteRows(row, row);
}

void TMyyTable::DeleteColumnAtCell(TXBKbox* cell)
{
    int row = 0, col = 0;
    if (FindCell(cell, row, col))
        DeleteColumns(col, col);
}

// Makes a step without a row or column range, for edits that do not change the grid's shape, then
// reports the active control to the frame set.
void TMyyTable::BackupForEdit()
{
    TtaBackup::Create(this, "Modifica tabella");
    if (FrameSetEvents* fs = GetFrameSet())
        fs->SelectionChanged(activeControl());
}

// With final false just the grid and the focus change; the record, cell backgrounds and layout
// stay as they are. The undo step comes in that way through TakeOutRows.
void TMyyTable::RemoveRows(int first, int last, bool final)
{
    first = std::max(first, 0);
    last = std::min(last, RowCount() - 1);
    if (first > last)
        return;
    // A guarded pointer, since the deletions below may destroy the focused widget; it then reads
    // as null.
    QPointer<QWidget> target = activeControl();
    bool lost = false;
    for (int r = first; r <= last && !lost; ++r)
        for (size_t c = 0; c < m_rows[size_t(r)].size(); ++c)
            if (holds(m_rows[size_t(r)][c], target)) {
                lost = true;
                // The new focus cell is chosen before anything is deleted: the row below the
                // range, or the one above if the range reaches the bottom. Of 5 rows, removing 1
                // to 2 picks row 3, removing 3 to 4 picks row 2.
                target = last + 1 < RowCount() ? GetCell(last + 1, int(c)) : GetCell(first - 1, int(c));
                break;
            }
    // Goes from the bottom up so that the indices still to be removed stay valid. The cells are
    // deleted by hand because the grid's guarded pointers do not own them.
    for (int r = last; r >= first; --r) {
        for (auto& cell : m_rows[size_t(r)])
            delete cell.data();
        m_rows.erase(m_rows.begin() + r);
    }
    // No focus target is left, so take the row that has moved up into the first removed place.
    if (!target)
        target = GetCell(first, 0);
    giveFocus(target);
    if (!final || !m_table)
        return;
    m_table->Record().Table().SetRows(std::uint8_t(RowCount()));
    StoreCellBackgrounds();
    Relayout();
    RelayoutParent();
}

// Bounds and the final flag work as in RemoveRows. The old column count is kept in a local because
// the record's entries are moved after the cells have gone.
void TMyyTable::RemoveColumns(int first, int last, bool final)
{
    const int columns = ColumnCount();
    first = std::max(first, 0);
    last = std::min(last, columns - 1);
    if (first > last)
        return;
    QPointer<QWidget> target = activeControl();
    for (int r = 0; r < RowCount(); ++r)
        for (int c = first; c <= last; ++c)
            if (holds(GetCell(r, c), target)) {
                target = last + 1 < columns ? GetCell(r, last + 1) : GetCell(r, first - 1);
                // Ends the outer loop too, once the replacement is found.
                r = RowCount();
                break;
            }
    for (auto& row : m_rows) {
        for (int c = last; c >= first; --c) {
            // A row may be shorter than the others, so its missing places are passed over.
            if (size_t(c) >= row.size())
                continue;
            delete row[size_t(c)].data();
            row.erase(row.begin() + c);
        }
    }
    if (!target)
        target = GetCell(0, first);
    giveFocus(target);
    if (!final || !m_table)
        return;
    auto fields = m_table->Record().Table();
    const int removed = last - first + 1;
    // Moves the entries left, so here the order is ascending. Of 5 columns, removing 1 to 2 copies
    // 3 to 1 and 4 to 2, and the count becomes 3.
    for (int c = last + 1; c < columns; ++c) {
        fields.SetColumnKind(size_t(c - removed), fields.ColumnKind(size_t(c)));
        fields.SetColumnWidth(size_t(c - removed), fields.ColumnWidth(size_t(c)));
    }
    fields.SetColumns(std::uint8_t(columns - removed));
    StoreCellBackgrounds();
    BuildHeader();
    Relayout();
    RelayoutParent();
}

// --- what the undo step asks

void TMyyTable::TakeOutRows(int first, int count)
{
    // Turns first and count into inclusive bounds; a count of 0 gives last below first, which
    // RemoveRows ignores.
    RemoveRows(first, first + count - 1, false);
}

void TMyyTable::TakeOutColumns(int first, int count)
{
    RemoveColumns(first, first + count - 1, false);
}

// The row has no cells at first; AttachNewCell fills it. Filling from column 0 upward makes each
// call append.
void TMyyTable::InsertEmptyRow(int row)
{
    row = std::clamp(row, 0, RowCount());
    m_rows.insert(m_rows.begin() + row, std::vector<QPointer<TXBKbox>>());
}

TXBKbox* TMyyTable::AttachNewCell(int row, int col)
{
    // The row must exist already, put there by InsertEmptyRow for instance; the column is clamped,
    // so one past the end appends.
    if (row < 0 || size_t(row) >= m_rows.size())
        return nullptr;
    auto& cells = m_rows[size_t(row)];
    col = std::clamp(col, 0, int(cells.size()));
    // Registered by the step under its old index, or on first use.
    TXBKbox* cell = makeCell();
    InitEmptyCell(*cell);
    cells.insert(cells.begin() + col, cell);
    return cell;
}

void TMyyTable::WriteCellBlock(std::string& out, int firstRow, int rowCount, int firstCol, int colCount) const
{
    for (int r = firstRow; r < firstRow + rowCount; ++r)
        for (int c = firstCol; c < firstCol + colCount; ++c) {
            if (const TXBKbox* cell = GetCell(r, c))
                for (const auto& p : cell->ParagraphList())
                    p->WriteMarkupAll(out, TMarkupMode::mmStore);
            // Written even where there is no cell, so the text has rowCount times colCount end
            // marks and a reader keeps its place.
            out += "<T>";
        }
}

void TMyyTable::ReadCellBlock(MarkupStream& in, int firstRow, int rowCount, int firstCol, int colCount)
{
    // Takes the text of a position that has no cell, so that the next cell reads its own part and
    // not the missing one's.
    TXBKbox scratch(this, Anchoring::None);
    scratch.SetPage(Page());
    for (int r = firstRow; r < firstRow + rowCount; ++r)
        for (int c = firstCol; c < firstCol + colCount; ++c) {
            if (TXBKbox* cell = GetCell(r, c))
                readCell(*cell, in, MarkupRemap {});
            else
                scratch.ReadParagraphs(0, &in, MarkupRemap {}, std::nullopt, std::nullopt);
        }
}

// --- cell blocks and cell indices as bytes

void TMyyTable::WriteCellBlock(std::vector<std::uint8_t>& out, int firstCol, int lastRow, int firstRow, int lastCol)
{
    // Low byte first, whatever the machine's own order: 0x01020304 goes out as 04 03 02 01. The
    // cast to unsigned keeps the shift well defined for negative values.
    const auto put = [&](std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
    };
    put(kCellBlockStart);
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstCol; c <= lastCol; ++c)
            if (TXBKbox* cell = GetCell(r, c)) {
                // The content is saved by way of the cell's selection, so a selection it had
                // before is not put back.
                cell->SelectAll();
                cell->SaveSelection(out, kSaveSameDocument);
                cell->Deselect();
            }
    // A missing cell leaves no bytes between the two marks, unlike in the text form; ReadCellBlock
    // therefore counts the existing cells.
    put(kCellBlockEnd);
}

// The four bounds are all plain ints in the order first column, last row, first row, last column;
// swapping two compiles without complaint.
void TMyyTable::ReadCellBlock(std::span<const std::uint8_t> bytes, std::size_t& pos, int firstCol, int lastRow,
                              int firstRow, int lastCol)
{
    BusyCursor busy;
    std::vector<TXBKbox*> cells;
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstCol; c <= lastCol; ++c)
            if (TXBKbox* cell = GetCell(r, c))
                cells.push_back(cell);
    // The cell count tells the splitter how many streams to expect. If it gives no result, the
    // method returns before a cell has been touched.
    const auto streams = SplitCellBlock(bytes, pos, cells.size());
    if (!streams)
        return;
    // Streams and cells are matched by position, so the grid must be walked in the order used for
    // writing, and there may be no more streams than cells.
    for (size_t i = 0; i < streams->size(); ++i) {
        TXBKbox* target = cells[i]->CaretHome();
        if (!target)
            continue;
        target->LoadSelection((*streams)[i], std::string(), false, false);
        target->Deselect();
        target->HideSelection();
    }
}

// Indices go out row by row, left to right. ReadCellIndices walks the same way and needs a grid of
// the same shape.
void TMyyTable::WriteCellIndices(std::vector<std::uint8_t>& out)
{
    std::vector<std::int32_t> indices;
    for (auto& row : m_rows)
        for (auto& cell : row)
            indices.push_back(cell->UndoIndex());
    // Qualified because the member of the same name hides the free function.
    kq::WriteCellIndices(out, indices);
}

void TMyyTable::ReadCellIndices(std::span<const std::uint8_t> bytes, std::size_t& pos)
{
    size_t count = 0;
    for (const auto& row : m_rows)
        count += row.size();
    const auto indices = kq::ReadCellIndices(bytes, pos, count);
    if (!indices)
        return;
    auto* page = dynamic_cast<UndoPageView*>(Page());
    size_t k = 0;
    for (auto& row : m_rows)
        for (auto& cell : row) {
            const std::int32_t index = (*indices)[k++];
            // The cell's own index and the page's registry slot are set together, so that a lookup
            // by the old index finds the new cell.
            cell->SetUndoIndex(index);
            if (page)
                page->ControlRegistry().Put(cell, index);
        }
}

} // namespace kq
