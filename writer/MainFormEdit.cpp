// The Edit commands (undo, cut, copy, paste), the modified state and the
// switch between edit mode and preview.
#include "writer/MainForm.h"

#include "editor/DocumentUndo.h"
#include "editor/TXBKundoList.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "editor/qt/TUndoBox.h"
#include "editor/qt/TMyyVisual.h"
#include "editor/qt/TMyyZona.h"
#include "editor/qt/TXBKbox.h"
#include "model/TXBKset.h"
#include "model/uMsgDirBoxes.h"
#include "platform/Cp1252.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QToolBar>

#include <array>

namespace kq::writer {

namespace {

// The paste controls EnablePaste turns on again.
constexpr std::array<const char*, 2> kPasteActions = {"EditPasteItem", "PasteButton"};
// The undo controls, enabled while a step can be undone.
constexpr std::array<const char*, 3> kUndoActions = {"EditUndoItem", "UndoButton", "UndoDrop"};
constexpr const char* kPageToolbar = "ToolbarEdit";

bool canFocus(const QWidget* w) { return w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus; }

// What the clipboard commands act on: the control a pop-up was opened on (an
// object view, a zone, a box), else the active one. The frame set's commands
// act on its active control, so the pop-up's becomes it.
QWidget* clipboardTarget(QWidget* popupControl, TXBKCustomFrameSet& editor)
{
    QWidget* control = popupControl;
    for (; control && control != &editor; control = control->parentWidget())
        if (qobject_cast<TXBKbox*>(control) || qobject_cast<TMyyVisual*>(control) || qobject_cast<TMyyZona*>(control))
            break;
    if (control && control != &editor && editor.isAncestorOf(control) && control != editor.ActiveControl())
        editor.SelectionChanged(control);
    return editor.ActiveControl();
}

} // namespace

void TMainForm::SetModified(bool value)
{
    if (m_viewerMode)
        return;
    // The main window's own flag is only shown; the document's is the one asked.
    m_document->SetModified(value);
    UpdateStatusPanels();
}

bool TMainForm::IsModified() const
{
    return !m_viewerMode && m_editModeOn && (m_editor->Modified() || m_document->Modified());
}

void TMainForm::UndoButtonClick()
{
    if (m_viewerMode)
        return;
    CommandRunner::BusyScope busy(m_commands);
    QWidget* previous = m_editor->ActiveControl();
    if (auto* box = qobject_cast<TXBKbox*>(previous)) {
        box->Deselect();
        box->clearFocus();
    }
    m_editor->SelectionChanged(nullptr);
    const UndoFocus focus = DocumentUndo::Of(*m_document).List().Undo();
    AfterUndo(focus.Control(), previous, focus.IsNoFocus());
}

void TMainForm::UndoDropClick()
{
    if (m_viewerMode)
        return;
    TXBKundoList& list = DocumentUndo::Of(*m_document).List();
    if (list.Busy())
        return;
    QWidget* previous = m_editor->ActiveControl();
    m_editor->SelectionChanged(nullptr);
    QPointer<QWidget> before(previous);
    // The list opens under the arrow that was pressed.
    QWidget* anchor = this;
    if (QToolBar* bar = toolbar(kPageToolbar))
        if (QWidget* arrow = bar->widgetForAction(action("UndoDrop")); arrow && arrow->isVisible())
            anchor = arrow;
    ShowStepsBox(DocumentUndo::Of(*m_document).WeakList(), 0, anchor, [this, before](UndoFocus focus) {
        AfterUndo(focus.Control(), before.data(), focus.IsNoFocus());
    });
}

void TMainForm::AfterUndo(QWidget* target, QWidget* previous, bool noFocus)
{
    if (m_viewerMode)
        return;
    EnableUndo();
    if (noFocus)
        return;
    if (target && canFocus(target))
        target->setFocus();
    else if (canFocus(previous))
        previous->setFocus();
}

void TMainForm::EnableUndo()
{
    const TXBKundoList& list = DocumentUndo::Of(*m_document).List();
    const bool more = !m_viewerMode && list.CanUndo();
    for (const char* name : kUndoActions)
        if (QAction* undo = action(name))
            undo->setEnabled(more);
}

void TMainForm::EditCut()
{
    if (m_viewerMode)
        return;
    CommandRunner::BusyScope busy(m_commands);
    QWidget* active = clipboardTarget(m_popupControl.data(), *m_editor);
    if (m_hooks.editCut)
        m_hooks.editCut(active);
    else
        m_editor->Cut();
    EnableCopyCut(false);
    m_editor->FocusActive();
}

void TMainForm::EditCopy()
{
    CommandRunner::BusyScope busy(m_commands);
    QWidget* active = clipboardTarget(m_popupControl.data(), *m_editor);
    if (m_hooks.editCopy)
        m_hooks.editCopy(active);
    else
        m_editor->Copy();
    m_editor->FocusActive();
}

void TMainForm::EditPaste()
{
    if (m_viewerMode)
        return;
    CommandRunner::BusyScope busy(m_commands);
    QWidget* active = clipboardTarget(m_popupControl.data(), *m_editor);
    if (m_hooks.editPaste)
        m_hooks.editPaste(active);
    else
        m_editor->Paste();
    m_editor->FocusActive();
}

void TMainForm::EnablePaste()
{
    for (const char* name : kPasteActions)
        if (QAction* a = action(name))
            a->setEnabled(true);
}

bool TMainForm::EditButtonDown() const { return m_editButton->isChecked(); }

void TMainForm::SetEditButtonDown(bool down) { m_editButton->setChecked(down); }

void TMainForm::EditButtonClick()
{
    CommandRunner::BusyScope busy(m_commands);
    const bool edit = EditButtonDown();
    if (edit && m_document->GetEditPassword() != ".") {
        const auto typed = m_chooser->askEditPassword(this);
        if (!typed || !m_document->CheckEditPassword(utf8ToCp1252(*typed))) {
            m_services->Messages().ShowError(kWrongPassword);
            SetEditButtonDown(false);
            return;
        }
    }
    m_editor->SelectionChanged(nullptr);
    SwitchMenus(edit);
    if (m_hooks.modeSwitched)
        m_hooks.modeSwitched(*this, edit);
    keepRulerPlace(edit);
    if (!edit)
        HideObjectToolbars();
    // The preview plays the pages as the reader does: slides move on.
    m_editor->ActivePreview = !edit;
    m_editor->SetReadOnly(!edit);
    m_editor->StartSlideShow();
    const bool wasEditing = std::exchange(m_editModeOn, edit);
    if (edit) {
        // Edit mode shows the four panels: the preview's simple text goes.
        ClearPreviewText();
        m_editor->SelectionChanged(nullptr);
        m_editor->setFocus();
        // Editing starts at the top of the page's text, wherever the preview left the caret.
        if (!wasEditing)
            if (TXBKbox* box = m_editor->ActiveBox())
                box->FocusHome();
        UpdateTextInterface();
    } else {
        for (int i = 0; i < 4; ++i)
            SetStatusPanel(i, QString());
    }
}

} // namespace kq::writer
