/*
 * Places an object in a line of text as a control whose size, position and refresh are driven by
 * the layout of the box around it. A change to the object marks the view stale and parks it;
 * PrepareLayout then refreshes it, and PlaceView positions it and clears the marks on the object.
 * Mouse input passes through a few flags: a press arms a drag, a move past the threshold requests
 * it, and a double click can swallow the release that follows. The free functions at the end lead
 * from an undo index to its object and from a control to its page's text.
 */
#include "editor/qt/TMyyVisual.h"
#include "editor/qt/PopupFor.h"

#include "editor/qt/TXBKCustomFrameSet.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "editor/qt/TXBKundoIndiciList.h"
#include "editor/qt/TimBackup.h"
#include "editor/qt/UndoTableView.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKtesto.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <cstdlib>
#include <utility>

namespace kq {

namespace {

constexpr int kDragCursor = Qt::DragMoveCursor;
// A move counts as a drag only when it goes both ways: more than this on
// one axis and more than kDragCross on the other.
constexpr int kDragLength = 4;
constexpr int kDragCross = 1;

} // namespace

TMyyVisual::TMyyVisual(QWidget* parent) : TDragCustomControl(parent)
{
    resize(105, 105);
    // The view shows its menu itself; the box under it must not add its own.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

// The registry holds guarded pointers: a view that goes leaves its slot
// empty by itself, also while its page is being torn down.
TMyyVisual::~TMyyVisual() = default;

FrameSetEvents* TMyyVisual::OwnFrameSet() const
{
    return m_ownerPage ? m_ownerPage->FrameSet() : nullptr;
}

// Null when there is no frame set or it is of another class; callers check for that.
TXBKCustomFrameSet* TMyyVisual::FrameSetOf()
{
    return dynamic_cast<TXBKCustomFrameSet*>(GetFrameSet());
}

TXBKbox* TMyyVisual::ParentBox() const
{
    return qobject_cast<TXBKbox*>(parentWidget());
}

// Without a frame set the object is refused, with a message shown through the object itself.
// Setting the same object again does nothing; null is accepted and still runs InitFromObject.
void TMyyVisual::SetObject(TXBKoggetto* object)
{
    if (!GetFrameSet()) {
        if (object)
            object->Messages().ShowInfo("Parent insieme?");
        return;
    }
    if (object == m_object)
        return;
    m_object = object;
    InitFromObject();
}

// Registers on first use; a negative index means not yet registered. Without an owner page it
// stays negative, and a later call tries again.
std::int32_t TMyyVisual::UndoIndex()
{
    if (m_undoIndex < 0 && m_ownerPage)
        m_undoIndex = m_ownerPage->RegisterControl(this);
    return m_undoIndex;
}

TXBKbackup* TMyyVisual::CreateBackup()
{
    return TimBackup::Create(this, UndoCaption);
}

void TMyyVisual::ObjectChanged(bool focus)
{
    // Set before the relayout, so that PrepareLayout finds it and refreshes the view. Without a
    // parent box it waits for the next layout.
    m_refreshOnLayout = true;
    if (TXBKbox* box = ParentBox()) {
        const TXBKPos pos = box->LocateObject(this, this);
        if (pos.paragraph >= 0)
            box->RelayoutParagraphs(pos.paragraph, pos.paragraph);
    }
    // The wish for focus is kept on the object until PlaceView has shown the view.
    if (focus && m_object)
        m_object->SetPlacementRequested(true);
    ParkView(kViewParkedLeft);
}

// Zero means "take the parent's inner width"; with no parent either, the earlier value stays.
void TMyyVisual::SetAvailableWidth(std::int32_t width)
{
    if (width != 0)
        m_availableWidth = width;
    else if (QWidget* parent = parentWidget())
        m_availableWidth = parent->contentsRect().width();
}

void TMyyVisual::DoDblClick()
{
    DblClick();
}

void TMyyVisual::DblClick()
{
    if (TXBKbox* box = ParentBox()) {
        if (box->HandleGroup() && box->HandleGroup()->Dragging())
            box->HandleGroup()->SetDragging(false);
        // A drag the press began ends without a drop.
        box->EndDrag(false, mapToGlobal(m_lastMouse));
    }
    m_armed = false;
    // Qt sends press, release, double click, release. The flag makes that last release return
    // early, so it does not count as another Click.
    if (DoubleClickSwallows())
        m_swallowRelease = true;
}

void TMyyVisual::DoProperties()
{
    if (TXBKCustomFrameSet* fs = FrameSetOf())
        fs->DoProperties(m_object);
}

void TMyyVisual::CopyToClipboard()
{
    TXBKbox* box = ParentBox();
    if (!box)
        return;
    // The view's character alone is selected and copied as the box copies.
    box->SelectEmbeddedControl(this);
    box->CopyToClipboard();
    box->update();
}

void TMyyVisual::SetReadOnly(bool value)
{
    // Compared before the base class stores the new value; afterwards a change could not be told
    // from a repeat.
    if (value != ReadOnly()) {
        if (SwapsPopup && Inactive()) {
            TXBKCustomFrameSet* fs = FrameSetOf();
            // Turning read-only on gives an inactive view its own menu back; turning it off brings
            // in the frame set's menu for inactive views.
            m_popup = value ? OwnPopup.data() : (fs ? fs->Popup(FramePopup::Inactive) : nullptr);
        }
        if (HiddenWhenReadOnly(true))
            UpdateFromObject();
    }
    TDragCustomControl::SetReadOnly(value);
    updateClickFocus();
}

void TMyyVisual::SetInactive(bool value)
{
    // The menu is swapped on the way to inactive, and not while read-only, where the view keeps
    // its own.
    if (value != Inactive() && value && SwapsPopup && !ReadOnly())
        if (TXBKCustomFrameSet* fs = FrameSetOf())
            m_popup = fs->Popup(FramePopup::Inactive);
    TDragCustomControl::SetInactive(value);
    updateClickFocus();
}

void TMyyVisual::TakeClickFocus()
{
    m_takesClickFocus = true;
    updateClickFocus();
}

// Applies just to views that called TakeClickFocus. Both state setters call it after the base
// class has the new value, so the policy follows Editable().
void TMyyVisual::updateClickFocus()
{
    if (m_takesClickFocus)
        setFocusPolicy(Editable() ? Qt::ClickFocus : Qt::NoFocus);
}

void TMyyVisual::BeginResize()
{
    if (TXBKbox* box = ParentBox())
        m_resizePos = box->LocateObject(this, this);
}

// Uses the paragraph BeginResize located. If none was found the relayout is skipped, but the frame
// set is still told.
void TMyyVisual::EndResize()
{
    TXBKbox* box = ParentBox();
    if (box && m_resizePos.paragraph >= 0) {
        box->RelayoutParagraphs(m_resizePos.paragraph, m_resizePos.paragraph);
        box->ScrollToRect(this, x(), y(), height(), width());
    }
    if (FrameSetEvents* fs = GetFrameSet())
        fs->SelectionChanged(this);
}

// --- placing in the line

InlineExtent TMyyVisual::GetInlineExtent(bool readOnly) const
{
    auto* self = const_cast<TMyyVisual*>(this);
    // A hidden view takes no width in its line but still reports a height of 10.
    if (self->HiddenWhenReadOnly(readOnly))
        return {0, 10};
    InlineExtent e {width(), height()};
    // These three kinds ask for 2 more in height than the widget has: 20 becomes 22.
    if (m_object && (m_object->Kind() == inputStat || m_object->Kind() == inputDin || m_object->Kind() == bottoneCGI))
        e.height += 2;
    return e;
}

void TMyyVisual::PrepareLayout(ParagraphHost& host, std::int32_t availableWidth)
{
    if (auto* box = dynamic_cast<TXBKbox*>(&host); box && parentWidget() != box) {
        setParent(box);
        GetFrameSet();
    }
    SetAvailableWidth(availableWidth);
    // The flag is cleared before the update runs, so a change reported during the update sets it
    // again and is not lost.
    if (std::exchange(m_refreshOnLayout, false))
        UpdateFromObject();
}

void TMyyVisual::ParkView(std::int32_t x)
{
    // Just the horizontal position changes. The pending mark makes NeedsPlacing return true until
    // PlaceView has run.
    move(x, this->y());
    if (m_object)
        m_object->SetPlacementPending(true);
}

bool TMyyVisual::NeedsPlacing() const
{
    if (m_object && (m_object->PlacementPending() || m_object->PlacementRequested()))
        return true;
    auto* self = const_cast<TMyyVisual*>(this);
    // Also true for a view that is hidden though its state says it should show, except during a
    // drag of the handles.
    return isHidden() && !HandleDragActive() && !self->HiddenWhenReadOnly(ReadOnly());
}

void TMyyVisual::PlaceView(ParagraphHost& host, std::int32_t x, std::int32_t top)
{
    if (auto* box = dynamic_cast<TXBKbox*>(&host); box && parentWidget() != box)
        setParent(box);
    SetBounds(x, top, width(), height());
    // Read before the marks are cleared just below, or the request would be lost.
    const bool focus = m_object && m_object->PlacementRequested();
    if (m_object) {
        m_object->SetPlacementPending(false);
        m_object->SetPlacementRequested(false);
    }
    setVisible(!HiddenWhenReadOnly(ReadOnly()));
    // Focus comes after setVisible, since a widget that is not visible cannot take it yet.
    if (focus && isVisible())
        setFocus();
}

void TMyyVisual::SetInSelection(bool value)
{
    if (HandleGroup())
        HandleGroup()->SetInSelection(value);
}

// --- mouse and keys

void TMyyVisual::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    m_lastMouse = p;
    if (m_swallowRelease)
        return;
    TDragBorderGroup* group = HandleGroup();
    if (!HandleDragActive()) {
        if (group)
            group->SetInSelection(false);
        unsetCursor();
    }
    TXBKbox* box = ParentBox();
    if (box)
        box->SetDragStart(mapToGlobal(p));
    // The right button does not arm a drag; its menu opens on release.
    if (e->button() == Qt::RightButton)
        return;
    // Pressing a view that is already in the selection requests the drag at once, with false. The
    // press stays unarmed, so moving does not request a second one.
    if (Editable() && group && group->InSelection() && box) {
        emit DragRequested(false);
        return;
    }
    if (focusPolicy() != Qt::NoFocus && !hasFocus() && Editable()) {
        // Stays set if focus does not arrive at once. Mouse moves are ignored until focusInEvent
        // clears it, so gaining focus cannot turn into a drag.
        m_focusByClick = true;
        setFocus(Qt::MouseFocusReason);
        if (hasFocus())
            m_focusByClick = false;
    }
    m_armed = true;
    m_pressPoint = p;
}

void TMyyVisual::mouseMoveEvent(QMouseEvent* e)
{
    if (m_focusByClick)
        return;
    TDragBorderGroup* group = HandleGroup();
    const bool inSelection = group && group->InSelection();
    if (cursor().shape() == kDragCursor && !inSelection)
        unsetCursor();
    else if (cursor().shape() != kDragCursor && Editable() && inSelection)
        setCursor(Qt::CursorShape(kDragCursor));
    if (m_swallowRelease || !m_armed)
        return;
    const QPoint p = e->position().toPoint();
    const int dy = std::abs(p.y() - m_pressPoint.y());
    const int dx = std::abs(p.x() - m_pressPoint.x());
    // A move of 6 across and 1 down is no drag, since 1 is not more than kDragCross; 5 across and
    // 2 down is one.
    if (!((dy > kDragLength && dx > kDragCross) || (dx > kDragLength && dy > kDragCross)))
        return;
    TXBKbox* box = ParentBox();
    if (!box)
        return;
    // Disarmed before the request goes out, so one press yields at most one drag.
    m_armed = false;
    if (Editable()) {
        box->SelectEmbeddedControl(this);
        emit DragRequested(true);
    }
}

void TMyyVisual::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    m_lastMouse = p;
    if (m_swallowRelease) {
        m_swallowRelease = false;
        return;
    }
    m_armed = false;
    if (e->button() == Qt::RightButton) {
        popupAt(p);
        return;
    }
    // Runs in addition to Click below, not in its place, and also for the middle button.
    if (!Editable())
        ReadOnlyClick();
    // A release outside the view is not a click, so the user can still back out by moving away.
    if (e->button() == Qt::LeftButton && rect().contains(p))
        Click();
}

void TMyyVisual::popupAt(const QPoint& local)
{
    TXBKCustomFrameSet* fs = FrameSetOf();
    // While the view is inactive but not read-only, the frame set's menu replaces the view's own
    // and the selection is left alone.
    const bool inactiveEditing = Inactive() && !ReadOnly();
    QMenu* menu = inactiveEditing ? (fs ? fs->Popup(FramePopup::Inactive) : nullptr) : m_popup.data();
    if (menu) {
        // The view becomes the frame set's selection before its menu opens, so the commands find
        // it as the current one.
        if (!inactiveEditing && fs && fs->ActiveControl() != this)
            fs->SelectionChanged(this);
        PopupFor(*menu, this, mapToGlobal(local));
    }
    if (focusPolicy() != Qt::NoFocus && !hasFocus() && Editable())
        setFocus(Qt::MouseFocusReason);
    if (inactiveEditing && m_ownerPage && m_ownerPage->Box())
        m_ownerPage->Box()->FocusShowCaret();
}

void TMyyVisual::mouseDoubleClickEvent(QMouseEvent* e)
{
    m_lastMouse = e->position().toPoint();
    DblClick();
}

void TMyyVisual::keyPressEvent(QKeyEvent* e)
{
    const bool plain = (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Delete:
        if (!plain) {
            // With a shift key they stay with the view.
            e->accept();
            return;
        }
        // Selects the view's place in the text first, so the box acts on this object when the
        // ignored key reaches it.
        if (Editable())
            if (TXBKbox* box = ParentBox())
                box->SelectEmbeddedControl(this);
        // Left unhandled, they go on to the box, which moves the caret or
        // deletes the object.
        e->ignore();
        return;
    default: break;
    }
    TDragCustomControl::keyPressEvent(e);
}

void TMyyVisual::focusInEvent(QFocusEvent* e)
{
    TDragCustomControl::focusInEvent(e);
    // Cleared however the focus came, so later mouse moves count again.
    m_focusByClick = false;
}

// --- free operations

TXBKoggetto* GetUndoIndexObject(const TXBKundoIndiciList& registry, std::int32_t index)
{
    // An empty slot gives null, which passes through both casts to the null at the end. Tables are
    // reached through their undo interface, as they are not a TMyyVisual.
    QWidget* control = registry.Get(index);
    if (auto* view = dynamic_cast<TMyyVisual*>(control))
        return view->Object();
    if (auto* table = dynamic_cast<UndoTableView*>(control))
        return table->TableObject();
    return nullptr;
}

TXBKtesto* GetOwnerPageText(const QWidget* control)
{
    // A view knows its owner page directly. Other controls, and views without one, climb their
    // parents, starting with the control itself, until a page turns up.
    if (auto* view = dynamic_cast<const TMyyVisual*>(control); view && view->OwnerPage())
        return view->OwnerPage()->WorkingPage();
    for (const QWidget* w = control; w; w = w->parentWidget())
        if (auto* page = qobject_cast<const TXBKpage*>(w))
            return page->WorkingPage();
    return nullptr;
}

} // namespace kq
