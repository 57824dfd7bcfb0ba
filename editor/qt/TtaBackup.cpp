/*
 * Undoes a change to a table made through its view. Create copies the table's record and contents,
 * and the setter called next notes which rows or columns are concerned; for a deletion it also
 * saves their cells as markup with the undo index of each box. Restore brings the grid back to its
 * old shape first, then the record and contents, then the cells' text, and lays the table out at
 * the end. Without a setter call only the record and contents are restored.
 */
#include "editor/qt/TtaBackup.h"

#include "editor/DocumentUndo.h"
#include "editor/Markup.h"
#include "editor/qt/ParentBoxLock.h"
#include "editor/qt/UndoPath.h"
#include "editor/qt/UndoTableView.h"
#include "editor/qt/UndoTargets.h"
#include "model/TXBKoggetto.h"

#include <algorithm>

namespace kq {

namespace {

bool canTakeFocusTtaBackup(const QWidget* w)
{
    return w && w->isEnabled() && w->isVisible() && w->focusPolicy() != Qt::NoFocus;
}

} // namespace

TtaBackup* TtaBackup::Create(QWidget* tableView, std::string caption)
{
    auto* table = dynamic_cast<UndoTableView*>(tableView);
    TXBKoggetto* object = table ? table->TableObject() : nullptr;
    if (!object)
        return nullptr;
    std::unique_ptr<TtaBackup> step(new TtaBackup(std::move(caption)));
    if (!RecordPath(*step, tableView))
        return nullptr;
    step->m_view = tableView;
    step->m_record = object->Record();
    if (object->HasMainContent())
        step->m_content = object->ReadMainContent();
    if (const auto* aux = object->AuxContent())
        step->m_aux = *aux;
    TXBKset* document = step->Document();
    return static_cast<TtaBackup*>(DocumentUndo::Of(*document).List().Push(std::move(step)));
}

// The range is counted in the grid as it stands after the insertion, because undo takes out
// exactly these rows. Nothing is saved, since new rows have no earlier contents.
void TtaBackup::SetRowsAdded(std::int32_t first, std::int32_t count)
{
    m_operation = Operation::RowsAdded;
    m_first = first;
    m_count = count;
}

void TtaBackup::SetColumnsAdded(std::int32_t first, std::int32_t count)
{
    m_operation = Operation::ColumnsAdded;
    m_first = first;
    m_count = count;
}

// Saves a block of cells as markup, and their undo indices row by row, the order in which Restore
// attaches the new cells. Deleting rows 2 and 3 of a table with three columns saves six indices,
// the fifth belonging to row 3, column 1. A missing cell is saved as -1 to keep its place in the
// list.
void TtaBackup::saveCells(std::int32_t firstRow, std::int32_t rowCount, std::int32_t firstCol, std::int32_t colCount)
{
    auto* table = dynamic_cast<UndoTableView*>(m_view.data());
    m_cells.clear();
    m_cellIndices.clear();
    if (!table)
        return;
    table->WriteCellBlock(m_cells, firstRow, rowCount, firstCol, colCount);
    for (std::int32_t r = firstRow; r < firstRow + rowCount; ++r)
        for (std::int32_t c = firstCol; c < firstCol + colCount; ++c) {
            TXBKbox* cell = table->Cell(r, c);
            m_cellIndices.push_back(cell ? cell->UndoIndex() : -1);
        }
}

void TtaBackup::SetRowsDeleted(std::int32_t first, std::int32_t count)
{
    m_operation = Operation::RowsDeleted;
    m_first = first;
    m_count = count;
    if (auto* table = dynamic_cast<UndoTableView*>(m_view.data()))
        saveCells(first, count, 0, table->Columns());
}

void TtaBackup::SetColumnsDeleted(std::int32_t first, std::int32_t count)
{
    m_operation = Operation::ColumnsDeleted;
    m_first = first;
    m_count = count;
    if (auto* table = dynamic_cast<UndoTableView*>(m_view.data()))
        saveCells(0, table->Rows(), first, count);
}

UndoFocus TtaBackup::Restore()
{
    const ResolvedTarget target = ResolveTarget(*this);
    auto* table = dynamic_cast<UndoTableView*>(target.control);
    TXBKoggetto* object = table ? table->TableObject() : nullptr;
    if (!object)
        return {};
    ParentBoxLock lock(target.control);
    QWidget* active = target.frameSet ? target.frameSet->ActiveControl() : nullptr;
    // Only a text box is noted. The guarded pointer turns null if restoring destroys that box.
    QPointer<QWidget> noted = qobject_cast<TXBKbox*>(active) ? active : nullptr;
    UndoIndexRegistry* registry = target.page ? &target.page->ControlRegistry() : nullptr;

    QPointer<TXBKbox> firstNew;
    size_t k = 0;
    const auto attach = [&](int row, int col) {
        TXBKbox* cell = table->AttachNewCell(row, col);
        const std::int32_t index = k < m_cellIndices.size() ? m_cellIndices[k] : -1;
        // Counted even when no cell was made, so the following cells still get their own indices.
        ++k;
        if (!cell)
            return;
        // The new box takes over the deleted one's index, in itself and in the page's registry.
        // Older steps name their box by that index and so find the new one.
        if (index >= 0) {
            cell->SetUndoIndex(index);
            if (registry)
                registry->Put(cell, index);
        }
        if (!firstNew)
            firstNew = cell;
    };
    switch (m_operation) {
    case Operation::RowsAdded:
        table->TakeOutRows(m_first, m_count);
        break;
    case Operation::ColumnsAdded:
        table->TakeOutColumns(m_first, m_count);
        break;
    case Operation::RowsDeleted: {
        const int columns = table->Columns();
        for (std::int32_t i = 0; i < m_count; ++i) {
            // Going upwards puts each row at its final place: with first 2 and count 2, rows are
            // inserted at 2 and then at 3.
            table->InsertEmptyRow(m_first + i);
            for (int c = 0; c < columns; ++c)
                attach(m_first + i, c);
        }
        break;
    }
    case Operation::ColumnsDeleted:
        // Cells are attached at their old column numbers without a column being inserted;
        // RebuildColumns follows once the old record is back.
        for (int r = 0; r < table->Rows(); ++r)
            for (std::int32_t i = 0; i < m_count; ++i)
                attach(r, m_first + i);
        break;
    case Operation::None:
        break;
    }

    // Has to be read before the record is overwritten, to compare with the restored width below.
    const std::optional<std::int32_t> percentBefore = table->WidthPercent(object->Record());
    object->Record() = m_record;
    // A table that had no cell backgrounds gets none back.
    if (m_content)
        object->SetMainContent(*m_content);
    else
        object->DropMainContent();
    if (m_aux)
        object->SetAuxContent(*m_aux);

    table->LoadCellBackgrounds();
    if (m_operation == Operation::ColumnsAdded || m_operation == Operation::ColumnsDeleted)
        table->RebuildColumns();
    // Read only now that the cells exist again. The block must have the same shape as the one
    // saved: whole rows for deleted rows, the full height for deleted columns.
    if (!m_cells.empty()) {
        MarkupStream cells(m_cells);
        if (m_operation == Operation::RowsDeleted)
            table->ReadCellBlock(cells, m_first, m_count, 0, table->Columns());
        else if (m_operation == Operation::ColumnsDeleted)
            table->ReadCellBlock(cells, 0, table->Rows(), m_first, m_count);
    }

    table->LayoutCells();
    const std::optional<std::int32_t> percentAfter = table->WidthPercent(object->Record());
    // A restored percentage that is new or different, say 80 after 50 or after none, makes the
    // table forget its fitted width. If the restored record has no percentage, the fitted width
    // stays.
    if (percentAfter && (!percentBefore || *percentBefore != *percentAfter))
        table->ForgetFitWidth();
    table->RelayoutParent();

    // Focus is set here directly, so the caller is told to move none. Undoing an addition leaves
    // the focus alone.
    if (m_operation == Operation::None && canTakeFocusTtaBackup(noted))
        noted->setFocus();
    else if ((m_operation == Operation::RowsDeleted || m_operation == Operation::ColumnsDeleted) && canTakeFocusTtaBackup(firstNew))
        firstNew->setFocus();
    return UndoNoFocus;
}

} // namespace kq
