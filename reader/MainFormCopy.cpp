// The reader's copy and select commands and the nested-frames switch.
#include "reader/MainForm.h"

#include "components/qt/CommandTable.h"
#include "editor/qt/ObjectClipboard.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "editor/qt/TXBKbox.h"

#include <QAction>

namespace kq::reader {

// The select and background commands ask the frame set for its current box when they run, and do
// nothing when there is none. The nested-frames command goes from the toolbar button to the frame
// set and then to the menu item, so both marks agree.
void TMainForm::EditCopy()
{
    m_editor->Copy();
    m_editor->FocusActive();
}

void TMainForm::Selezionabrano1Click()
{
    if (TXBKbox* box = m_editor->ActiveBox()) {
        box->SelectAll();
        box->ShowSelection();
    }
}

void TMainForm::Selezionatutto3Click()
{
    // The active control need not be a box; the cast then gives null.
    if (auto* box = qobject_cast<TXBKbox*>(m_editor->ActiveControl())) {
        box->SelectAll();
        box->ShowSelection();
    }
}

void TMainForm::CopiaSfondoincartellaappuntiClick()
{
    TXBKbox* box = m_editor->ActiveBox();
    if (box && box->BackgroundPicture)
        CopyObjectToClipboard(*box->BackgroundPicture);
}

void TMainForm::NestedButtonClick()
{
    const QAction* button = action("NestedButton");
    // Without the button, nested frames count as shown.
    const bool nested = !button || button->isChecked();
    m_editor->SetShowNested(nested);
    if (QAction* item = action("Mostracornici1"))
        item->setChecked(nested);
    m_editor->FocusActive();
}

} // namespace kq::reader
