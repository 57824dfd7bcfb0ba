// The caret between a box and the cells of its tables: entering a table
// from the text around it, moving from cell to cell, and leaving the table
// into the box that holds it.
#include "editor/qt/TXBKbox.h"

#include "editor/qt/TXBKcursor.h"
#include "platform/qt/PostedMessage.h"

namespace kq {

// Carries the caret over a table's border in both directions and handles the posted message that a
// cell has changed. EnterTable asks the table in EdgeParagraph for a cell and sets the caret at
// one end of its text. LeaveTable finds the box that holds the table and picks a position beside
// it; if that is another table, it sets EdgeParagraph and enters that one instead.
bool TXBKbox::event(QEvent* e)
{
    if (const WindowMessageEvent* message = AsWindowMessage(e); message && message->Message() == kMsgCellChanged) {
        MsgCellChanged(message->WParam().toInt() == 1);
        return true;
    }
    return TDragCustomControl::event(e);
}

// The table hears of the new height before the cell takes the focus. A drop from another box into
// a cell posts this with focus set.
void TXBKbox::MsgCellChanged(bool focus)
{
    if (CellTable* table = OwnerTable())
        table->CellHeightChanged(*this);
    if (focus && focusPolicy() != Qt::NoFocus && !ReadOnly() && !Inactive())
        setFocus(Qt::OtherFocusReason);
}

void TXBKbox::placeCaretAtEdge(bool end)
{
    HideSelection();
    const TXBKPos pos = end ? TextEndPos() : TextStartPos();
    SetSelection(pos, pos);
    if (focusPolicy() != Qt::NoFocus && !ReadOnly() && !Inactive())
        setFocus(Qt::OtherFocusReason);
    m_selection.caret = pos;
    // In a read-only or inactive box the position is still set, but the caret stays hidden.
    m_selection.caretVisible = !ReadOnly() && !Inactive();
    Cursor().MoveTo(pos);
    Cursor().SetActive(m_selection.caretVisible);
    if (FrameSetEvents* fs = GetFrameSet())
        fs->SelectionChanged(this);
}

void TXBKbox::EnterTable(TXBKedge code)
{
    const std::int32_t n = EdgeParagraph;
    if (!IsTableParagraph(n))
        return;
    const TXBKparag& p = *m_paragraphs[size_t(n)];
    ScrollToRect(this, 0, p.top, p.bottom - p.top, width());
    auto* table = dynamic_cast<CellTable*>(p.ObjectAt(0));
    TXBKbox* cell = table ? table->EntryCell(int(code)) : nullptr;
    if (!cell)
        return;
    // Going left or up reaches the cell from behind, so the caret lands at the end of its text,
    // otherwise at the start.
    cell->placeCaretAtEdge(code == TXBKedge::LeftIntoTable || code == TXBKedge::UpIntoTable);
}

void TXBKbox::EnterFromEdge(TXBKedge code)
{
    placeCaretAtEdge(code == TXBKedge::LeftAtStart || code == TXBKedge::UpFromFirst);
}

TXBKbox* TXBKbox::outerBoxOfTable() const
{
    auto* view = dynamic_cast<QWidget*>(m_ownerTable);
    auto* table = dynamic_cast<const EmbeddedObject*>(m_ownerTable);
    if (!view || !table)
        return nullptr;
    // The search starts above the table's own view and passes over boxes that do not hold its
    // paragraph.
    for (QWidget* w = view->parentWidget(); w; w = w->parentWidget())
        if (auto* box = qobject_cast<TXBKbox*>(w); box && box->TableParagraphOf(table) >= 0)
            return box;
    // Views may be placed on the page rather than in the box.
    QWidget* page = m_page ? m_page->View() : nullptr;
    if (page)
        for (TXBKbox* box : page->findChildren<TXBKbox*>())
            if (box->TableParagraphOf(table) >= 0)
                return box;
    return nullptr;
}

void TXBKbox::LeaveTable(TXBKedge code)
{
    TXBKbox* outer = outerBoxOfTable();
    if (!outer)
        return;
    const std::int32_t a = outer->TableParagraphOf(dynamic_cast<const EmbeddedObject*>(m_ownerTable));
    if (a < 0) {
        outer->FocusShowCaret();
        return;
    }
    const auto endOf = [&](std::int32_t n) { return std::int32_t(outer->m_paragraphs[size_t(n)]->text.size()); };
    // With editable paragraphs 2 to 6, a table at 2 has nothing before it and one at 6 has nothing
    // after it.
    const bool first = a <= outer->FirstEditableParagraph();
    const bool following = a + 1 <= outer->LastEditableParagraph();
    TXBKPos pos;
    pos.paragraph = a;
    switch (code) {
    case TXBKedge::LeftAtStart:
        if (!first) {
            pos.paragraph = a - 1;
            pos.character = endOf(a - 1);
        }
        break;
    case TXBKedge::UpFromFirst:
        if (!first)
            pos.paragraph = a - 1;
        break;
    default:
        if (following)
            pos.paragraph = a + 1;
        else
            pos.character = endOf(a);
        break;
    }
    pos = outer->ResolvePosition(pos);
    outer->HideSelection();
    outer->SetSelection(pos, pos);
    outer->m_selection.caret = pos;
    // Staying on paragraph a must not count as a neighbour, or the caret would go straight back
    // into the table it is leaving.
    if (pos.paragraph != a && outer->IsTableParagraph(pos.paragraph)) {
        outer->EdgeParagraph = pos.paragraph;
        // The cast relies on each leaving code standing four below the entering code for the same
        // direction.
        outer->EnterTable(TXBKedge(int(code) + 4));
        return;
    }
    outer->FocusShowCaret();
    outer->Cursor().MoveTo(pos);
    if (FrameSetEvents* fs = outer->GetFrameSet())
        fs->SelectionChanged(outer);
}

} // namespace kq
