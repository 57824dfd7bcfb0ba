// The mouse on a text box: placing the caret, selecting, hovering over
// links with their hints and cursors, double-click word selection, and the
// start of a drag of the selection.
#include "editor/qt/TXBKbox.h"

#include "components/qt/HintText.h"
#include "editor/qt/ScreenCursors.h"
#include "editor/qt/TXBKcursor.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "platform/Cp1252.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QToolTip>

#include <cstdlib>

namespace kq {

namespace {

// Pixels the pointer moves before a press becomes a selection or a drag.
constexpr int kDragThreshold = 4;

// The result is a reference, so the fallback is a static object: it is built on first use and
// shared by each box without a table of its own.
const ScreenCursors& cursorsOf(const FrameSetEvents* frameSet)
{
    if (frameSet)
        if (const ScreenCursors* table = frameSet->Cursors())
            return *table;
    // A box shown outside a frame set gets the fixed pictures.
    static const ScreenCursors fixed;
    return fixed;
}

} // namespace

int TXBKbox::startMode() const
{
    // Header and footer come from pages of their own and are never stored
    // with this one: only a read-only box selects in them.
    return m_input.startKind == 0 || !ReadOnly() ? kHitEditable : kHitAll;
}

// Records where the press happened and what it may turn into. A press on the selection may become
// a drag, another one a selection once mouseMoveEvent sees enough movement, and a plain click
// places the caret in mouseUpAt, on release.
void TXBKbox::mousePressEvent(QMouseEvent* e)
{
    m_input.pressed = true;
    const int x = int(e->position().x());
    const int y = int(e->position().y());
    const Qt::MouseButton button = e->button();
    if (Locked() || m_input.doubleClick || m_input.dragging) {
        TDragCustomControl::mousePressEvent(e);
        return;
    }
    // Two hit tests are needed: any tells whether there is text under the pointer at all, editable
    // whether the caret may go there.
    const TXBKPos editable = PositionAtPoint(kHitEditable, x, y);
    const TXBKPos any = PositionAtPoint(kHitAll, x, y);
    if (any.paragraph < 0) {
        // Below the last line the caret goes to the end of the text, as in
        // every editor, so typing right away goes somewhere.
        if (button == Qt::LeftButton && !ReadOnly() && !Inactive() && !m_paragraphs.empty()
            && y >= m_paragraphs.back()->bottom) {
            placeCaretAtEdge(true);
            e->accept();
            return;
        }
        TDragCustomControl::mousePressEvent(e);
        return;
    }
    {
        // startMode reads this kind during the whole gesture, so it is taken from the place
        // pressed and not from where the pointer goes later.
        TXBKPos at = editable.paragraph >= 0 ? editable : any;
        const TXBKparag* p = ParagraphAt(at);
        m_input.startKind = p ? p->kind : 0;
    }
    const bool body = any.paragraph >= 0 && m_paragraphs[size_t(any.paragraph)]->kind == 0;
    if (ReadOnly() || (!Inactive() && body)) {
        if (editable.paragraph >= 0)
            Cursor().StorePosition(editable);
        m_input.dragPending = false;
        // A press inside the selection keeps it, because it may be the start of a drag; this holds
        // for editable boxes only. Elsewhere a press clears the selection, except with the right
        // button, whose menu may need it.
        if (m_selection.selectionActive && editable.paragraph >= 0 && PointOnPosition(x, y, editable) &&
            InSelection(editable) && !ReadOnly()) {
            if (focusPolicy() != Qt::NoFocus)
                setFocus(Qt::MouseFocusReason);
            m_input.dragButton = button;
            m_input.dragPending = true;
        } else if (button != Qt::RightButton) {
            HideSelection();
            Deselect();
        }
    }
    m_selecting = false;
    m_selection.keyboardSelection = false;
    const bool selectable = ReadOnly() || editable.paragraph >= 0;
    // A pending drag lets the right button in as well. Otherwise only the left and middle buttons
    // start a gesture, and in an editable box only over an editable place.
    if ((button == Qt::LeftButton || button == Qt::MiddleButton || m_input.dragPending) && selectable) {
        m_input.pressPoint = QPoint(x, y);
        m_input.pressPos = editable.paragraph >= 0 ? editable : any;
        m_mousePressed = true;
        // Collapses the selection to the pressed place and anchors it there. A read-only box does
        // not take the focus itself but leaves that to the frame set.
        if (!m_input.dragPending && editable.paragraph >= 0) {
            m_selection.start = m_selection.end = editable;
            m_input.anchor = editable;
            if (ReadOnly()) {
                if (FrameSetEvents* fs = GetFrameSet())
                    fs->TakeFocus();
            } else if (focusPolicy() != Qt::NoFocus) {
                setFocus(Qt::MouseFocusReason);
            }
        }
        // The caret stays hidden while the button is down; mouseUpAt shows it again if no
        // selection came of the press.
        m_selection.caretVisible = false;
        Cursor().SetActive(false);
    }
    TDragCustomControl::mousePressEvent(e);
    // Handled here: the page below must not act on it as well.
    e->accept();
}

// Checks the states in order: a drag waiting for its threshold, a running drag, a press that turns
// into a drag or a selection, a growing selection, and last plain hovering.
void TXBKbox::mouseMoveEvent(QMouseEvent* e)
{
    const int x = int(e->position().x());
    const int y = int(e->position().y());
    if (m_input.dragArmed) {
        const QPoint moved = e->globalPosition().toPoint() - m_input.dragStartScreen;
        // The distance is measured on the screen and for each axis alone: 4 pixels still wait, 5
        // on either axis start the drag.
        if (std::abs(moved.x()) <= kDragThreshold && std::abs(moved.y()) <= kDragThreshold)
            return;
        m_input.dragArmed = false;
        m_input.dragging = true;
    }
    if (m_input.dragging) {
        const QPoint global = e->globalPosition().toPoint();
        TXBKbox* target = BoxAtScreen(global);
        // The box under the pointer may be another one, so the point is converted to that box's
        // coordinates before it is asked whether it takes the drop. The cursor shows its answer.
        const bool accepted = target && target->DragOver(this, target->mapFromGlobal(global).x(),
                                                        target->mapFromGlobal(global).y());
        setCursor(accepted ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
        return;
    }
    if (Locked() || m_input.doubleClick || m_paragraphs.empty())
        return;
    TXBKPos hit;
    if (ReadOnly()) {
        hit = PositionAtPoint(kHitAll, x, y);
    } else if (m_mousePressed) {
        hit = PositionAtPoint(startMode(), x, y);
        // While the pointer is still on the pressed character but right of the press, the next
        // place is used. Pressing on character 3 at x 50 and moving to x 55 gives 4, so the
        // character under the pointer is selected.
        if (hit.paragraph >= 0 && m_input.pressPos.paragraph == hit.paragraph &&
            hit.character == m_input.pressPos.character && x > m_input.pressPoint.x())
            hit = CharRight(hit);
    } else if (m_selecting) {
        hit = PositionAtPoint(startMode(), x, y);
    } else {
        hit = PositionAtPoint(kHitAll, x, y);
    }
    if (hit.paragraph < 0)
        return;

    // A press turns into a gesture once, when it leaves the threshold. Clearing m_mousePressed in
    // both branches keeps later moves from starting it again.
    if (m_mousePressed && (std::abs(x - m_input.pressPoint.x()) > kDragThreshold ||
                           std::abs(y - m_input.pressPoint.y()) > kDragThreshold)) {
        if (m_input.dragPending) {
            m_mousePressed = false;
            m_input.dragPending = false;
            m_input.dragModifiers = e->modifiers();
            // The drag runs inside the program: the box keeps the mouse
            // and finds the box under the pointer itself, whatever button.
            m_input.dragging = true;
            grabMouse();
            return;
        }
        m_mousePressed = false;
        HideSelection();
        m_selecting = true;
        m_selection.selectionActive = m_selection.highlight = true;
        m_selection.keyboardSelection = true;
        const TXBKPos from = ResolvePosition(m_input.pressPos);
        m_input.anchor = from;
        SetSelectionRange(from, from);
        // The range just set is empty. Both flags are set after the call so that it counts as a
        // selection while the button is down; mouseUpAt checks on release whether it stayed empty.
        m_selection.selectionActive = m_selection.highlight = true;
        m_textAttributes.ResetPending();
        if (FrameSetEvents* fs = GetFrameSet()) {
            fs->SelectionChanged(this);
            fs->SetScrollBox(this);
        }
    }
    if (m_selecting) {
        // The old caret is needed after the new one is stored: only the text between it and the
        // pointer is repainted, not the whole selection.
        const TXBKPos old = ResolvePosition(m_selection.caret);
        m_input.pressPoint = QPoint(x, y);
        SetSelectionRange(m_input.anchor, hit);
        m_selection.selectionActive = m_selection.highlight = true;
        m_selection.caret = ResolvePosition(hit);
        Cursor().StorePosition(m_selection.caret);
        InvalidateRange(old, hit, true);
        ShowSelection();
        keepCaretInView();
        return;
    }
    // A press that has not left the threshold changes neither cursor nor hint.
    if (!m_mousePressed)
        hover(hit, x, y);
}

// Sets cursor and hint for the text under the pointer. The caller has made sure that hit names a
// paragraph, which the indexing here relies on. A pointer that is not on the text itself leaves
// both as they are.
void TXBKbox::hover(const TXBKPos& hit, int x, int y)
{
    if (!PointOnPosition(x, y, hit))
        return;
    const std::int32_t link = LinkAt(hit);
    const bool inSelection = m_selection.selectionActive && InSelection(hit) && !ReadOnly();
    const bool outsideBody = m_paragraphs[size_t(hit.paragraph)]->kind != 0;
    const ScreenCursors& cursors = cursorsOf(GetFrameSet());
    if (link == -1) {
        m_input.hintShown = false;
        m_input.hintLink = -1;
        setToolTip(QString());
        if (ReadOnly() || outsideBody)
            unsetCursor();
        else if (inSelection)
            setCursor(Qt::DragMoveCursor);
        else
            setCursor(cursors.Cursor(cursors.TextCursorNumber()));
        return;
    }
    if (ReadOnly() || outsideBody)
        setCursor(cursors.Cursor(ScreenCursor::HandPoint));
    else if (inSelection)
        setCursor(Qt::DragMoveCursor);
    else
        setCursor(cursors.Cursor(ScreenCursor::EditHand));
    // The hint is set once for each link entered and not on each move. Leaving the link resets
    // hintShown and hintLink, so coming back sets it again.
    if (!m_input.hintShown || m_input.hintLink != link) {
        m_input.hintLink = link;
        m_input.hintShown = true;
        TXBKoggetto* object = ResolveLocalLink(link);
        ApplyHint(*this, object ? QString::fromStdString(cp1252ToUtf8(object->GetHint())) : QString());
    }
}

void TXBKbox::contextMenuEvent(QContextMenuEvent* e)
{
    // The box pops its menus up itself when the right button is released.
    e->accept();
}

// Only notes the double click, which Qt reports in place of the second press. The word is selected
// in mouseReleaseEvent, and until then the press and move handlers stay out of the way.
void TXBKbox::mouseDoubleClickEvent(QMouseEvent* e)
{
    m_input.doubleClick = true;
    e->accept();
}

// Ends whichever gesture is open. Drags and double clicks return early, so mouseUpAt sees only
// simple clicks and finished selections.
void TXBKbox::mouseReleaseEvent(QMouseEvent* e)
{
    const int x = int(e->position().x());
    const int y = int(e->position().y());
    m_input.releaseScreen = e->globalPosition().toPoint();
    if (m_input.dragArmed) {
        // Released before the pointer left the threshold: no drag.
        EndDrag(false, m_input.releaseScreen);
        return;
    }
    if (m_input.dragging) {
        EndDrag(true, e->globalPosition().toPoint());
        return;
    }
    if (m_input.doubleClick) {
        m_input.doubleClick = false;
        SelectWordAt(x, y);
        return;
    }
    if (Locked() || !m_input.pressed) {
        TDragCustomControl::mouseReleaseEvent(e);
        return;
    }
    mouseUpAt(e->button(), x, y);
    TDragCustomControl::mouseReleaseEvent(e);
    e->accept();
}

// Completes a click or a selection: it follows a link, opens a menu or places the caret, then
// restores the caret's visibility and tells the frame set.
void TXBKbox::mouseUpAt(Qt::MouseButton button, int x, int y)
{
    FrameSetEvents* fs = GetFrameSet();
    m_mousePressed = false;
    m_input.dragPending = false;
    if (m_selecting) {
        m_selecting = false;
        m_selection.keyboardSelection = true;
        // A selection that came back to its starting place is empty and is treated as a click
        // below.
        m_selection.selectionActive = !m_selection.start.SamePlace(m_selection.end);
        m_selection.highlight = m_selection.selectionActive;
    }
    if (!m_selection.selectionActive) {
        const TXBKPos editable = PositionAtPoint(startMode(), x, y);
        const TXBKPos any = PositionAtPoint(kHitAll, x, y);
        // A left click in an active, editable box does not follow links, so it can put the caret
        // inside one. The other cases look for a link first.
        if (ReadOnly() || Inactive() || button == Qt::RightButton) {
            const std::int32_t link = any.paragraph >= 0 && PointOnPosition(x, y, any) ? LinkAt(any) : -1;
            if (link != -1 && !m_selection.selectionActive) {
                if (!ReadOnly() && focusPolicy() != Qt::NoFocus)
                    setFocus(Qt::MouseFocusReason);
                TXBKoggetto* object = ResolveLocalLink(link);
                const std::uint8_t kind = object ? object->Kind() : 0;
                // A read-only box follows every link. In an editable one, links of kind genLink
                // and speclink become the frame set's current link instead, and the right button
                // opens their menu: 1 for speclink, 2 for genLink, 0 for plain text.
                if (ReadOnly() || (kind != genLink && kind != speclink)) {
                    if (kind == internetLink && editable.paragraph >= 0) {
                        Deselect();
                        m_selection.caret = editable;
                        Cursor().StorePosition(editable);
                    }
                    FollowLink(link);
                } else {
                    if (fs)
                        fs->SetCurrentLinkObject(object, this);
                    // The hint is removed and marked as not shown, so hover sets it again the next
                    // time the pointer moves over the link.
                    setToolTip(QString());
                    m_input.hintShown = false;
                    // Pop-up menus answer the right button only.
                    if (button == Qt::RightButton)
                        ShowContextPopup(kind == speclink ? 1 : 2, x, y);
                }
            } else if (button == Qt::RightButton) {
                ShowContextPopup(0, x, y);
            }
        } else if ((button == Qt::LeftButton || button == Qt::MiddleButton) && editable.paragraph >= 0) {
            Deselect();
            SetSelection(editable, editable);
            m_selection.caret = editable;
            Cursor().StorePosition(editable);
        }
    } else if (button == Qt::RightButton) {
        // The menu's Cut and Copy act on the selection, which stays.
        ShowContextPopup(0, x, y);
    }
    // Undoes the hiding done on the press. The caret becomes visible only in a box that can be
    // typed in, and is active only with the focus.
    if (!m_selection.selectionActive) {
        m_selection.caretVisible = !ReadOnly() && !Inactive();
        Cursor().StorePosition(ResolvePosition(m_selection.caret));
        Cursor().SetActive(m_selection.caretVisible && hasFocus());
    }
    m_textAttributes.ResetPending();
    if (fs) {
        if (!(Inactive() && !ReadOnly()))
            fs->SelectionChanged(this);
        fs->SetScrollBox(this);
    }
    // A click on an editable table view passes the caret to the first cell box directly inside it.
    // Boxes nested deeper are not searched.
    if (IsTableView() && !ReadOnly())
        if (auto* cell = findChild<TXBKbox*>(QString(), Qt::FindDirectChildrenOnly))
            cell->placeCaretAtEdge(false);
}

// Handles the second release of a double click. On a link without a selection it follows the link,
// also in an editable box; otherwise it selects the word under the pointer.
void TXBKbox::SelectWordAt(int x, int y)
{
    const TXBKPos any = PositionAtPoint(kHitAll, x, y);
    if (any.paragraph < 0)
        return;
    const std::int32_t link = PointOnPosition(x, y, any) ? LinkAt(any) : -1;
    if (link != -1 && !m_selection.selectionActive) {
        FollowLink(link);
        return;
    }
    if (Inactive())
        return;
    const TXBKPos hit = ReadOnly() ? any : PositionAtPoint(kHitEditable, x, y);
    if (hit.paragraph < 0)
        return;
    m_mousePressed = false;
    HideSelection();
    // At a paragraph's start the word starts there, not in the paragraph before.
    const TXBKPos from = hit.character == 0 ? ResolvePosition(hit) : ResolvePosition(WordLeft(hit, true));
    const TXBKPos to = ResolvePosition(WordRight(hit, true));
    // The word moves above may have met an edge. It is cleared because this selection does not go
    // through afterMove, which would otherwise deal with it.
    EdgeCode = TXBKedge::None;
    m_input.anchor = from;
    SetSelectionRange(from, to);
    // Together with the anchor at the word's start, this lets a following Shift and arrow key
    // continue the selection in navigate instead of beginning a new one.
    m_selection.keyboardSelection = true;
    m_selection.caretVisible = false;
    Cursor().SetActive(false);
    m_selection.caret = from;
    Cursor().StorePosition(from);
    ShowSelection();
    m_textAttributes.ResetPending();
    if (FrameSetEvents* fs = GetFrameSet())
        fs->SelectionChanged(this);
}

} // namespace kq
