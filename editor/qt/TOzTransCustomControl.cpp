/*
 * Routes repaint requests of page controls to a widget that can fill the area. Repaint, ForceHide
 * and SetTransVisible hand a rectangle to InvalidateTransRect, which climbs with opaqueTarget
 * through transparent parents and updates the widget where the climb ends; RedrawTransRect takes
 * the same path but paints at once. SetBounds can hide the control around a move, so that the
 * place it leaves is invalidated before it shows again.
 */
#include "editor/qt/TOzTransCustomControl.h"

#include <QKeyEvent>

namespace kq {

namespace {

// The control that takes a repaint request for rect, and rect in its
// coordinates.
QWidget* opaqueTarget(QWidget* control, QRect& rect)
{
    QWidget* w = control;
    for (;;) {
        auto* trans = qobject_cast<TOzTransCustomControl*>(w);
        TOzTransCustomControl* parent = TransParentOf(w);
        if (!parent || !trans || trans->IsOpaque())
            return w;
        // A child's position is given in its parent's coordinates: a rect at (0, 0) in a control
        // placed at (5, 7) becomes one at (5, 7) in the parent.
        rect.translate(w->pos());
        w = parent;
    }
}

} // namespace

TOzTransCustomControl::TOzTransCustomControl(QWidget* parent)
    : QWidget(parent)
{
    // No tab stop, and a click gives the focus only where a control says so.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TOzTransCustomControl::UpdateOpaque()
{
    setAttribute(Qt::WA_OpaquePaintEvent, IsOpaque());
}

void TOzTransCustomControl::showEvent(QShowEvent* e)
{
    // IsOpaque is virtual, so the base constructor cannot reach an override; the attribute is set
    // here, ahead of the first paint.
    UpdateOpaque();
    QWidget::showEvent(e);
}

bool TOzTransCustomControl::event(QEvent* e)
{
    // QWidget::event would spend Tab on moving the focus, so it goes to keyPressEvent directly.
    // Arrow keys get there through the base.
    if (e->type() == QEvent::KeyPress && WantsTabAndArrows()) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(e);
}

void TOzTransCustomControl::SetBounds(int left, int top, int width, int height)
{
    const QRect to(left, top, width, height);
    if (!HideOnMove) {
        setGeometry(to);
        return;
    }
    if (geometry() == to)
        return;
    // The control's own flag, so one in a parent not yet shown is shown again too.
    const bool wasVisible = !isHidden();
    if (wasVisible)
        SetTransVisible(this, false);
    setGeometry(to);
    if (wasVisible)
        setVisible(true);
}

void TOzTransCustomControl::Repaint()
{
    if (isVisible() || IsOpaque())
        repaint();
    else
        InvalidateTransRect(this, QRect(0, 0, width(), height()));
}

void TOzTransCustomControl::ForceHide()
{
    // Unlike SetTransVisible, this invalidates the place even when the control was hidden already.
    setVisible(false);
    TOzTransCustomControl* parent = TransParentOf(this);
    if (parent && !parent->IsOpaque())
        InvalidateTransRect(parent, geometry());
}

TTransNoEventsControl::TTransNoEventsControl(QWidget* parent)
    : TTransMouseControl(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

TOzTransCustomControl* TransParentOf(const QWidget* control)
{
    return control ? qobject_cast<TOzTransCustomControl*>(control->parentWidget()) : nullptr;
}

void SetTransVisible(QWidget* control, bool visible)
{
    // The control's own flag: a parent not yet shown does not count.
    if (!control || control->isHidden() == !visible)
        return;
    control->setVisible(visible);
    if (visible)
        return;
    TOzTransCustomControl* parent = TransParentOf(control);
    if (parent && !parent->IsOpaque())
        InvalidateTransRect(parent, control->geometry());
}

void InvalidateTransRect(QWidget* control, const QRect& rect)
{
    if (!control)
        return;
    QRect r = rect;
    opaqueTarget(control, r)->update(r);
}

void RedrawTransRect(QWidget* control, const QRect& rect)
{
    if (!control)
        return;
    QRect r = rect;
    opaqueTarget(control, r)->repaint(r);
}

} // namespace kq
