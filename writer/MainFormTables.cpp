// The table commands: a new table from its dialog at the caret, the
// properties of the selected table and cell, and adding rows or columns.
#include "writer/MainForm.h"

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "writer/dialogs/base/DialogBase.h"
#include "writer/dialogs/base/PerUseDialog.h"
#include "writer/dialogs/base/RadioGroup.h"
#include "writer/dialogs/tables/TFaggInTab.h"
#include "writer/dialogs/tables/TFnewTab.h"
#include "writer/dialogs/tables/TFtabelle.h"

#include "components/qt/TOzSpinEdit.h"

namespace kq::writer {

// The table commands run modal dialogs and apply the answer to the caret or to the selected table.
// The dialogs for a new table and for properties are cached, so their inputs or results are set
// afresh before each run. The dialog for rows and columns is made per use, and its choices are
// copied out before the insertion.
void TMainForm::TableButtonClick()
{
    RunInsertCommand([this](TXBKbox& box) {
        TFnewTab& dialog = GetCachedDialog(
            m_fnewTab, [this] { return new TFnewTab(dialogServices(), *m_document, m_tableImages, this); });
        dialog.Result.reset();
        if (dialog.exec() != DialogBase::kResultOk || !dialog.Result)
            return;
        if (InsertAtCaret(box, *dialog.Result))
            UpdateTextInterface();
    });
}

void TMainForm::ProprietaTabellaClick()
{
    TMyyTable* table = nullptr;
    TXBKbox* cell = nullptr;
    if (!GetSelectedTable(table, cell))
        return;
    TFtabelle& dialog = GetCachedDialog(m_ftabelle, [this] {
        return new TFtabelle(dialogServices(), TableDialogsHost {m_tableImages, m_tableHtmlPanel}, this);
    });
    // The cached dialog still holds the table and cell of its last use, so both must be replaced
    // before exec.
    dialog.Table = table;
    dialog.Cell = cell;
    dialog.exec();
}

void TMainForm::Aggiungi1Click()
{
    TMyyTable* found = nullptr;
    TXBKbox* foundCell = nullptr;
    if (!GetSelectedTable(found, foundCell) || !foundCell)
        return;
    // The dialog runs its own event loop, during which the table or cell may be destroyed; the
    // QPointers then read null and nothing is inserted.
    QPointer<TMyyTable> table(found);
    QPointer<TXBKbox> cell(foundCell);
    int kind = 0;
    int after = 0;
    int count = 0;
    const int result = RunPerUseDialog<TFaggInTab>(std::make_unique<TFaggInTab>(dialogServices(), this),
                                                   [&](TFaggInTab& d) {
                                                       kind = d.RGtipo->ItemIndex();
                                                       after = d.RGposiz->ItemIndex();
                                                       count = d.Enum->Value();
                                                   });
    int row = 0;
    int col = 0;
    // The cell's position is looked up only now, so it fits the table as it is after the dialog.
    if (result != DialogBase::kResultOk || !table || !cell || !table->FindCell(cell.data(), row, col))
        return;
    // The position choice is added to the index: for a cell in row 2, choice 0 passes 2 and choice
    // 1 passes 3.
    if (kind == 0)
        table->AddRows(row + after, count);
    else
        table->AddColumns(col + after, count);
}

} // namespace kq::writer
