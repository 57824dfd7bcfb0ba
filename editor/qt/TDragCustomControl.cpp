/*
 * Ties the keyboard focus to the selection of page controls. A control either follows its own
 * focus events or, with FocusByMessage off, is told by one router per application when the focus
 * enters or leaves it or its children. Both ways end in Activate or Deactivate, which go through
 * SetSelected to the handle group and to the frame set's edit events. Read-only and inactive
 * controls are not activated, and UpdateEditState brings the selection and the frame into line
 * when those states change.
 */
#include "editor/qt/TDragCustomControl.h"

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <vector>

namespace kq {

namespace {

// One connection for the whole program, made with the first control: a
// connection per control made leaving a page of thousands of controls
// quadratic (each disconnect walks the list). The controls concerned are
// found from the two widgets, so nothing is registered or kept.
class FocusWithinRouter : public QObject {
public:
    explicit FocusWithinRouter(QApplication* app) : QObject(app)
    {
        setObjectName(kName);
        connect(app, &QApplication::focusChanged, this, &FocusWithinRouter::route);
    }

    // The router is a direct child of the application, so its name finds it again and the
    // application deletes it. Without a QApplication nothing is made.
    static void ensure()
    {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (app && !app->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly))
            new FocusWithinRouter(app);
    }

private:
    static constexpr const char* kName = "kqFocusWithinRouter";

    // Walks from the widget up to its window, innermost control first; a null widget gives an
    // empty list. The guarded pointers let route skip a control destroyed by an earlier call.
    static std::vector<QPointer<TDragCustomControl>> chain(QWidget* w)
    {
        std::vector<QPointer<TDragCustomControl>> found;
        for (; w; w = w->parentWidget())
            if (auto* control = qobject_cast<TDragCustomControl*>(w))
                found.emplace_back(control);
        return found;
    }

    void route(QWidget* old, QWidget* now)
    {
        // Collected first: activating a control may move the focus again.
        const auto left = chain(old);
        const auto entered = chain(now);
        for (const auto& control : left)
            if (control)
                control->FocusWithinChanged(old, now);
        // A control in both lists has been told already: when the focus moves between two children
        // of one control, only the first loop calls it.
        for (const auto& control : entered)
            if (control && std::find(left.begin(), left.end(), control) == left.end())
                control->FocusWithinChanged(old, now);
    }
};

} // namespace

TDragCustomControl::TDragCustomControl(QWidget* parent)
    : TOzTransCustomControl(parent)
{
    m_group = new TDragBorderGroup(this);
    // A group starts in show-only mode, so without this the handles would not resize.
    m_group->SetMode(kHandleResize);
    m_group->OnBeginResize = [this](TDragBorderGroup&) { BeginResize(); };
    m_group->OnEndResize = [this](TDragBorderGroup&) { EndResize(); };
    FocusWithinRouter::ensure();
}

TDragCustomControl::~TDragCustomControl()
{
    // Focus moves while the parts tear down; this part is gone by then.
    m_tearingDown = true;
    // Handles and bars are siblings of this control, so they are taken away with the group while
    // the control is still a whole widget.
    delete m_group.data();
}

// Asks the kept pointer first, then OwnFrameSet, then the direct parent. A parent control repeats
// the same search, so the answer is also kept at each control on the way up. A parent that is
// neither a control nor a FrameSetSource ends the search with null.
FrameSetEvents* TDragCustomControl::GetFrameSet()
{
    if (m_frameSet)
        return m_frameSet;
    FrameSetEvents* found = OwnFrameSet();
    if (!found) {
        QWidget* parent = parentWidget();
        if (auto* control = qobject_cast<TDragCustomControl*>(parent))
            found = control->GetFrameSet();
        else if (auto* source = dynamic_cast<FrameSetSource*>(parent))
            found = source->FrameSet();
    }
    m_frameSet = found;
    return found;
}

void TDragCustomControl::SetReadOnly(bool value)
{
    if (value == m_readOnly)
        return;
    m_readOnly = value;
    UpdateEditState();
}

void TDragCustomControl::SetAnimated(bool value)
{
    m_animated = value;
}

void TDragCustomControl::SetInactive(bool value)
{
    if (value == m_inactive)
        return;
    m_inactive = value;
    UpdateEditState();
}

// The flag is set even when the control is read-only or inactive, but then no handles appear and
// no start event is raised. Otherwise the handles show before DoEditStart, and DoEditStop comes
// before they go.
void TDragCustomControl::SetSelected(bool value)
{
    if (value == m_selected)
        return;
    m_selected = value;
    QWidget* report = ReportsEditEvents() ? this : nullptr;
    if (value) {
        if (m_readOnly || m_inactive)
            return;
        if (m_group)
            m_group->SetSelected(true);
        if (report)
            if (FrameSetEvents* fs = GetFrameSet())
                fs->DoEditStart(report);
        return;
    }
    if (report)
        if (FrameSetEvents* fs = GetFrameSet())
            fs->DoEditStop(report);
    if (m_group)
        m_group->SetSelected(false);
}

void TDragCustomControl::Activate()
{
    if (!m_readOnly && !m_inactive)
        SetSelected(true);
}

// SetSelected ignores an unchanged value, so it is set to true first to make the second call take
// full effect: the stop event and the group's deselection happen even if the control was not
// selected.
void TDragCustomControl::Deactivate()
{
    SetSelected(true);
    SetSelected(false);
}

void TDragCustomControl::SetBounds(int left, int top, int width, int height)
{
    TOzTransCustomControl::SetBounds(left, top, width, height);
    // Only the group's own drag keeps its outline where the handle put it:
    // zones rescaled while their picture's drag ends move their frames too.
    if (m_group && !m_group->Dragging())
        m_group->SetBounds(left, top, width, height);
}

void TDragCustomControl::SetFrameShown(bool value)
{
    if (!m_group)
        return;
    // The wish is remembered even when the frame may not show now; UpdateEditState applies it once
    // the control can be edited again.
    m_frameShown = value;
    m_group->SetFrameShown(!m_readOnly && !m_inactive ? value : false);
}

// Applies a change of read-only or inactive at once when the focus is already inside, since no
// focus event will follow to do it.
void TDragCustomControl::UpdateEditState()
{
    if (m_inactive || m_readOnly) {
        if (m_group)
            m_group->SetFrameShown(false);
        if (HasFocusWithin())
            Deactivate();
        return;
    }
    if (m_group)
        m_group->SetFrameShown(m_frameShown);
    if (HasFocusWithin())
        Activate();
}

bool TDragCustomControl::HasFocusWithin() const
{
    // The meaning follows the activation mode: the control's own focus alone, or that of its
    // children too.
    if (FocusByMessage)
        return hasFocus();
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

void TDragCustomControl::focusInEvent(QFocusEvent* e)
{
    TOzTransCustomControl::focusInEvent(e);
    if (FocusByMessage)
        Activate();
}

void TDragCustomControl::focusOutEvent(QFocusEvent* e)
{
    TOzTransCustomControl::focusOutEvent(e);
    // Pressing a sizing handle takes the focus from the control; deselecting it then would free
    // the handle before its drag.
    if (FocusByMessage && !ownHandle(QApplication::focusWidget()))
        Deactivate();
}

// The handles are siblings, so isAncestorOf cannot find them. A null widget is refused first, as
// it would equal the null that Handle gives for a handle that does not exist.
bool TDragCustomControl::ownHandle(const QWidget* w) const
{
    if (!m_group || !w)
        return false;
    for (int kind = 1; kind <= 8; ++kind)
        if (m_group->Handle(kind) == w)
            return true;
    return false;
}

void TDragCustomControl::FocusWithinChanged(QWidget* old, QWidget* now)
{
    if (FocusByMessage || m_tearingDown)
        return;
    // One of its own handles pressed keeps the control selected.
    const auto within = [this](QWidget* w) {
        return w && (w == this || isAncestorOf(w) || ownHandle(w));
    };
    const bool was = within(old);
    const bool is = within(now);
    // Only crossing the border counts: a move from one child to another, or from a child to a
    // handle, has both values true and changes nothing.
    if (is && !was)
        Activate();
    else if (was && !is)
        Deactivate();
}

void TDragCustomControl::mousePressEvent(QMouseEvent* e)
{
    m_clickPressed = e->button() == Qt::LeftButton;
    TOzTransCustomControl::mousePressEvent(e);
}

void TDragCustomControl::mouseReleaseEvent(QMouseEvent* e)
{
    // A click needs the left button pressed on this control and released inside it; dragging out
    // before the release gives no focus.
    const bool click = m_clickPressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    m_clickPressed = false;
    if (click && FocusOnClick() && !m_readOnly && isVisible() && isEnabled() && !hasFocus() && !m_inactive)
        setFocus(Qt::MouseFocusReason);
    TOzTransCustomControl::mouseReleaseEvent(e);
}

} // namespace kq
