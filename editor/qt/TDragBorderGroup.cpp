/*
 * Runs the sizing decoration around an owner widget. The group keeps one rectangle, and the
 * handles and bars, made as siblings of the owner when first shown, read it to place themselves. A
 * pressed handle starts a drag in the group and its moves change the rectangle, which meanwhile
 * only repaints a dotted overlay. The release gives the rectangle to the owner and brings handles
 * and bars back. A counter shared by all groups tells whether a drag is running anywhere.
 */
#include "editor/qt/TDragBorderGroup.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace kq {

namespace {

constexpr int kHandleSize = 8;
// Raised and lowered in pairs by SetDragging; the group's destructor lowers it for a group deleted
// in mid-drag. A missed decrement would leave HandleDragActive true for good.
int g_activeDrags = 0;

// Opposite corners share a cursor: 1 (top left) with 4 (bottom right), 2 (top right) with 3
// (bottom left). 5 and 6 are the top and bottom edges; 7 and 8, left and right, take the default.
Qt::CursorShape cursorOf(std::uint8_t kind)
{
    switch (kind) {
    case 1:
    case 4: return Qt::SizeFDiagCursor;
    case 2:
    case 3: return Qt::SizeBDiagCursor;
    case 5:
    case 6: return Qt::SizeVerCursor;
    default: return Qt::SizeHorCursor;
    }
}

} // namespace

// The outline of a drag, drawn above the decorated control's siblings.
class DragOutline : public QWidget {
public:
    DragOutline(QWidget* parent, const TDragBorderGroup& group)
        : QWidget(parent), m_group(group)
    {
        // The overlay covers the whole parent, so it must let the mouse through to the widgets
        // below it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        // Filling the parent from its origin makes both coordinate systems equal, so the group's
        // rectangle and the track line's x are painted without conversion.
        setGeometry(parent->rect());
        raise();
        show();
    }

    // A vertical line at x instead of the outline (a column being tracked).
    void SetTrackLine(int x)
    {
        m_trackX = x;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QWidget* owner = m_group.Owner();
        if (!owner)
            return;
        QPainter painter(this);
        QPen pen(Qt::black, 1, Qt::DotLine);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The initial -1 selects the outline; x = 0 is a valid line at the left edge.
        if (m_trackX >= 0) {
            painter.drawLine(m_trackX, 0, m_trackX, height());
            return;
        }
        const QRect r = m_group.GetBoundsRect();
        // A one-pixel pen covers one pixel more than the width given to drawRect, hence the minus
        // 1: left 10 and width 100 paint columns 10 to 109.
        painter.drawRect(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1));
    }

private:
    const TDragBorderGroup& m_group;
    int m_trackX = -1;
};

bool HandleDragActive()
{
    return g_activeDrags > 0;
}

TDragBorder::TDragBorder(TDragBorderGroup& group, QWidget* parent)
    : TTransMouseControl(parent), m_group(group)
{
    resize(kHandleSize, kHandleSize);
    // A press on a handle that takes no focus hands the focus to the parent
    // under it, which deselects the control and frees the handle before its
    // drag starts: the handle takes the focus itself while it is pressed,
    // and its control counts that as its own.
    setFocusPolicy(Qt::ClickFocus);
}

void TDragBorder::SetKind(std::uint8_t kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    UpdatePosition();
}

// Centres the handle on its corner or edge. The right and bottom values are one past the last
// pixel, unlike QRect::right(). For a rectangle at 100,50 of 200x80, kind 4 goes to 296,126 and
// kind 5 to 196,46. Kind 0, a handle not yet given a kind, is left alone.
void TDragBorder::UpdatePosition()
{
    if (m_kind < 1 || m_kind > 8)
        return;
    const QRect b = m_group.GetBoundsRect();
    const int l = b.x(), t = b.y(), w = b.width(), h = b.height();
    const int r = l + w, bottom = t + h;
    static constexpr int half = kHandleSize / 2;
    QPoint at;
    switch (m_kind) {
    case 1: at = {l - half, t - half}; break;
    case 2: at = {r - half, t - half}; break;
    case 3: at = {l - half, bottom - half}; break;
    case 4: at = {r - half, bottom - half}; break;
    case 5: at = {l + (w - kHandleSize) / 2, t - half}; break;
    case 6: at = {l + (w - kHandleSize) / 2, bottom - half}; break;
    case 7: at = {l - half, t + (h - kHandleSize) / 2}; break;
    default: at = {r - half, t + (h - kHandleSize) / 2}; break;
    }
    setGeometry(at.x(), at.y(), kHandleSize, kHandleSize);
    setCursor(cursorOf(m_kind));
}

void TDragBorder::SetSuppressed(bool suppressed)
{
    m_suppressed = suppressed;
    // IsOpaque answers from the flag, so this comes after the flag is set.
    UpdateOpaque();
    update();
}

void TDragBorder::paintEvent(QPaintEvent*)
{
    if (m_suppressed)
        return;
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    // Grey marks disabled handles, which the group shows for a control that is in a selection
    // without being the selected one.
    painter.setBrush(isEnabled() ? QColor(Qt::white) : QColor(0xC0, 0xC0, 0xC0));
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

void TDragBorder::mousePressEvent(QMouseEvent* e)
{
    TTransMouseControl::mousePressEvent(e);
    // The press is the handle's alone: passed on, the text box under it
    // would take the selection from the control being sized.
    e->accept();
    m_pressed = true;
    // Each move is worked out from this starting geometry and not from the last move, so rounding
    // and clamping never add up.
    if (QWidget* owner = m_group.Owner())
        m_pressRect = owner->geometry();
    // Kept in the handle's own coordinates. That works because the group does not move its handles
    // during a drag; a handle following the mouse would falsify the offsets.
    m_pressPoint = e->position().toPoint();
    // The drag starts in show-only mode too; the moves are then ignored and the release puts the
    // owner back at its starting bounds.
    m_group.SetDragging(true, this);
}

void TDragBorder::mouseMoveEvent(QMouseEvent* e)
{
    e->accept();
    if (!m_pressed || m_mode != kHandleResize)
        return;
    int dx = e->position().toPoint().x() - m_pressPoint.x();
    int dy = e->position().toPoint().y() - m_pressPoint.y();
    if ((e->modifiers() & Qt::ShiftModifier) && m_kind >= 1 && m_kind <= 4)
        dx = dy = std::min(dx, dy);
    const int l = m_pressRect.x(), t = m_pressRect.y();
    const int w0 = m_pressRect.width(), h0 = m_pressRect.height();
    int left = l, top = t, width = w0, height = h0;
    // A handle on the left or top shifts the origin as well as the size, so the opposite edge
    // stays put: left 100, width 200 and dx 20 give left 120, width 180, with the right edge still
    // at 300.
    const bool movesLeft = m_kind == 1 || m_kind == 3 || m_kind == 7;
    const bool movesTop = m_kind == 1 || m_kind == 2 || m_kind == 5;
    const bool sizesX = m_kind != 5 && m_kind != 6;
    const bool sizesY = m_kind != 7 && m_kind != 8;
    if (sizesX) {
        width = movesLeft ? w0 - dx : w0 + dx;
        if (movesLeft)
            left = l + dx;
    }
    if (sizesY) {
        height = movesTop ? h0 - dy : h0 + dy;
        if (movesTop)
            top = t + dy;
    }
    // Dragged past the opposite edge, the control stops at one pixel: the
    // views divide by their sizes.
    if (width < 1) {
        // The moving edge stops one pixel before the fixed one: left 100, width 200 and dx 250
        // would give width -50, and become left 299, width 1.
        if (movesLeft)
            left = l + w0 - 1;
        width = 1;
    }
    if (height < 1) {
        if (movesTop)
            top = t + h0 - 1;
        height = 1;
    }
    // Only the group's rectangle changes here; the owner keeps its geometry until the release.
    m_group.SetBounds(left, top, width, height);
}

void TDragBorder::mouseReleaseEvent(QMouseEvent* e)
{
    TTransMouseControl::mouseReleaseEvent(e);
    e->accept();
    if (!m_pressed)
        return;
    // Cleared first, so Pressed() is already false when the group calls OnEndResize.
    m_pressed = false;
    m_group.SetDragging(false);
    // The press moved the focus to the handle, so it goes back to the control, unless something
    // else has taken it meanwhile or the control is hidden.
    if (QWidget* owner = m_group.Owner(); owner && hasFocus() && owner->isVisible())
        owner->setFocus(Qt::MouseFocusReason);
}

TBoxBorder::TBoxBorder(TDragBorderGroup& group, QWidget* parent)
    : TTransNoEventsControl(parent), m_group(group)
{
    HideOnMove = true;
}

void TBoxBorder::SetKind(std::uint8_t kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    UpdatePosition();
}

// The bars lie just outside the rectangle, one pixel thick. For 100,50 and 200x80 the top one is
// at y 49, the bottom one at y 130, the left one at x 99 and the right one at x 300.
void TBoxBorder::UpdatePosition()
{
    const QRect b = m_group.GetBoundsRect();
    const int l = b.x(), t = b.y(), w = b.width(), h = b.height();
    switch (m_kind) {
    case 1: SetBounds(l, t - 1, w, 1); break;
    case 2: SetBounds(l, t + h, w, 1); break;
    case 3: SetBounds(l - 1, t, 1, h); break;
    case 4: SetBounds(l + w, t, 1, h); break;
    default: break;
    }
}

void TBoxBorder::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    // The longer side tells a horizontal bar from a vertical one, so the kind is not needed here.
    if (width() >= height())
        painter.drawLine(0, 0, width() - 1, 0);
    else
        painter.drawLine(0, 0, 0, height() - 1);
}

TDragBorderGroup::TDragBorderGroup(QWidget* owner)
    : QObject(owner), m_owner(owner)
{
}

// Handles, bars and overlays are children of other widgets, not of the group, and hold a reference
// to it, so they must go with it. The pointers are null for those already destroyed with their
// parent, and deleting null does nothing.
TDragBorderGroup::~TDragBorderGroup()
{
    if (m_dragging)
        --g_activeDrags;
    delete m_outline.data();
    delete m_trackLine.data();
    for (auto& h : m_handles)
        delete h.data();
    for (auto& b : m_bars)
        delete b.data();
}

// Null for a kind out of range as well as for a handle that does not exist at the moment.
TDragBorder* TDragBorderGroup::Handle(int kind) const
{
    return kind >= 1 && kind <= 8 ? m_handles[size_t(kind - 1)].data() : nullptr;
}

TBoxBorder* TDragBorderGroup::Bar(int kind) const
{
    return kind >= 1 && kind <= 4 ? m_bars[size_t(kind - 1)].data() : nullptr;
}

void TDragBorderGroup::SetMode(std::uint8_t mode)
{
    if (mode == m_mode)
        return;
    // Kept in the group too, because handles created later get their mode from here.
    m_mode = mode;
    for (auto& h : m_handles)
        if (h)
            h->SetMode(mode);
}

void TDragBorderGroup::SetBounds(int left, int top, int width, int height)
{
    if (left == m_left && top == m_top && width == m_width && height == m_height)
        return;
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
    // During a drag the handles must stay where they are, as the pressed one measures the mouse
    // from its own position; SetDragging places them at the end.
    if (m_dragging) {
        if (m_outline)
            m_outline->update();
        return;
    }
    PlaceHandles();
    PlaceBars();
}

// Only copies the owner's geometry; it moves no handle or bar.
void TDragBorderGroup::ownerBounds()
{
    if (!m_owner)
        return;
    const QRect g = m_owner->geometry();
    m_left = g.x();
    m_top = g.y();
    m_width = g.width();
    m_height = g.height();
}

// Being selected and being in a selection exclude each other. The other flag is cleared directly,
// not through its setter, so handles already there are kept and merely enabled or disabled.
void TDragBorderGroup::SetSelected(bool value)
{
    if (value == m_selected)
        return;
    m_selected = value;
    if (value) {
        m_inSelection = false;
        ownerBounds();
    } else {
        FreeHandles();
    }
    ShowHandles(value, true);
    // The bars also draw the frame, so while that is shown a change of selection leaves them
    // alone.
    if (!m_frameShown)
        ShowBars(value);
}

void TDragBorderGroup::SetInSelection(bool value)
{
    if (value == m_inSelection)
        return;
    m_inSelection = value;
    if (value) {
        m_selected = false;
        ownerBounds();
    } else {
        FreeHandles();
    }
    ShowHandles(value, false);
    if (!m_frameShown)
        ShowBars(value);
}

void TDragBorderGroup::SetFrameShown(bool value)
{
    if (value == m_frameShown)
        return;
    m_frameShown = value;
    if (value)
        ownerBounds();
    ShowBars(value);
}

// Creates the handles on the first request to show them. A request to hide creates nothing, and an
// owner without a parent gets none, since they have to be its siblings.
void TDragBorderGroup::ShowHandles(bool show, bool enabled)
{
    if (!hasHandles()) {
        if (!show || !m_owner || !m_owner->parentWidget())
            return;
        for (size_t i = 0; i < m_handles.size(); ++i) {
            m_handles[i] = new TDragBorder(*this, m_owner->parentWidget());
            m_handles[i]->hide();
            m_handles[i]->SetKind(std::uint8_t(i + 1));
        }
        for (auto& h : m_handles)
            h->SetMode(m_mode);
    }
    // The first handle speaks for all eight, which are created, enabled and freed together.
    if (enabled != m_handles[0]->isEnabled()) {
        for (auto& h : m_handles) {
            h->setEnabled(enabled);
            h->update();
        }
    }
    for (auto& h : m_handles)
        SetTransVisible(h, show);
}

// Created on demand like the handles, but only hidden when the selection ends, not freed.
void TDragBorderGroup::ShowBars(bool show)
{
    if (!hasBars()) {
        if (!show || !m_owner || !m_owner->parentWidget())
            return;
        for (size_t i = 0; i < m_bars.size(); ++i) {
            m_bars[i] = new TBoxBorder(*this, m_owner->parentWidget());
            m_bars[i]->hide();
            m_bars[i]->SetKind(std::uint8_t(i + 1));
        }
    }
    for (auto& b : m_bars)
        SetTransVisible(b, show);
}

void TDragBorderGroup::PlaceHandles()
{
    for (auto& h : m_handles)
        if (h)
            h->UpdatePosition();
}

void TDragBorderGroup::PlaceBars()
{
    for (auto& b : m_bars)
        if (b)
            b->UpdatePosition();
}

void TDragBorderGroup::FreeHandles()
{
    if (!hasHandles())
        return;
    for (auto& h : m_handles) {
        if (!h)
            continue;
        SetTransVisible(h, false);
        // A handle under the mouse goes when its events are over. It stays
        // in its window till then, hidden: taken out while the window paints
        // (a page laid out during its paint frees its selection), it would
        // leave the paint a widget of no window.
        h->deleteLater();
        // deleteLater leaves the object alive for now, so the pointer is cleared by hand; the next
        // ShowHandles then builds a new set instead of reusing a handle about to go.
        h = nullptr;
    }
}

// The bars are raised last and so end up above the handles; SendToBack lowers them last and leaves
// them below.
void TDragBorderGroup::BringToFront()
{
    for (auto& h : m_handles)
        if (h)
            h->raise();
    for (auto& b : m_bars)
        if (b)
            b->raise();
}

void TDragBorderGroup::SendToBack()
{
    for (auto& h : m_handles)
        if (h)
            h->lower();
    for (auto& b : m_bars)
        if (b)
            b->lower();
}

void TDragBorderGroup::ShowOwner(bool value)
{
    if (m_owner)
        SetTransVisible(m_owner, value);
}

void TDragBorderGroup::SetDragging(bool value, TDragBorder* handle)
{
    if (value) {
        if (m_dragging)
            return;
        // The drag starts from the owner's present geometry, whatever the rectangle held before.
        ownerBounds();
        ++g_activeDrags;
        m_dragging = true;
        m_dragHandle = handle;
        ShowBars(false);
        // The pressed handle stays under the mouse, unpainted: hiding it
        // would end the mouse grab that carries its drag.
        for (auto& h : m_handles) {
            if (h && h != handle)
                SetTransVisible(h, false);
        }
        if (handle)
            handle->SetSuppressed(true);
        if (m_owner && m_owner->parentWidget())
            m_outline = new DragOutline(m_owner->parentWidget(), *this);
        if (OnBeginResize)
            OnBeginResize(*this);
        return;
    }
    if (!m_dragging)
        return;
    delete m_outline.data();
    if (m_dragHandle)
        m_dragHandle->SetSuppressed(false);
    m_dragHandle = nullptr;
    if (m_owner) {
        // The group still counts as dragging here, so a TDragCustomControl does not hand these
        // bounds back to it.
        if (auto* trans = qobject_cast<TOzTransCustomControl*>(m_owner.data()))
            trans->SetBounds(m_left, m_top, m_width, m_height);
        else
            m_owner->setGeometry(m_left, m_top, m_width, m_height);
    }
    ShowOwner(true);
    // SetBounds skipped the placing during the drag, so it is made up for before the decoration
    // shows again.
    PlaceHandles();
    ShowHandles(true, true);
    PlaceBars();
    ShowBars(true);
    if (OnEndResize)
        OnEndResize(*this);
    // Cleared only after OnEndResize, so that code called from it still finds Dragging() true.
    m_dragging = false;
    --g_activeDrags;
}

// Keeps at most one line, reused while the widget stays the same and rebuilt when it changes. It
// does not depend on a drag being active.
void TDragBorderGroup::ShowTrackLine(QWidget* over, int x)
{
    if (x < 0 || !over) {
        delete m_trackLine.data();
        return;
    }
    if (!m_trackLine || m_trackLine->parentWidget() != over) {
        delete m_trackLine.data();
        m_trackLine = new DragOutline(over, *this);
    }
    m_trackLine->SetTrackLine(x);
}

} // namespace kq
