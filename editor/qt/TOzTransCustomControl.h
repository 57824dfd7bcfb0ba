#pragma once
// Base of every control placed on a page. A control may be transparent: where
// it paints nothing its parent shows through. Qt paints a non-opaque child's
// parent beneath it, so an opaque control only has to say so
// (Qt::WA_OpaquePaintEvent); repaint requests for a transparent control climb
// to the first opaque ancestor, which repaints everything above it.

#include <QWidget>

namespace kq {

class TOzTransCustomControl : public QWidget {
    Q_OBJECT
public:
    explicit TOzTransCustomControl(QWidget* parent = nullptr);

    // True when the control paints its whole rectangle itself.
    virtual bool IsOpaque() const { return true; }
    // Applies IsOpaque to the paint attributes; call when it changes.
    void UpdateOpaque();

    virtual void SetBounds(int left, int top, int width, int height);
    void Repaint();
    // Hides the control and repaints what lay under it.
    void ForceHide();

    bool HideOnMove = false;

protected:
    // Page controls take Tab and the arrow keys themselves.
    virtual bool WantsTabAndArrows() const { return true; }
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
};

// A control that takes the mouse but leaves Tab and arrows to the form.
class TTransMouseControl : public TOzTransCustomControl {
    Q_OBJECT
public:
    using TOzTransCustomControl::TOzTransCustomControl;

protected:
    bool WantsTabAndArrows() const override { return false; }
};

// A control that takes no mouse or keyboard events at all.
class TTransNoEventsControl : public TTransMouseControl {
    Q_OBJECT
public:
    explicit TTransNoEventsControl(QWidget* parent = nullptr);
};

// The parent of a control when it is a transparent page control, else null.
TOzTransCustomControl* TransParentOf(const QWidget* control);
// Shows or hides; a hidden control has the place it leaves repainted.
void SetTransVisible(QWidget* control, bool visible);
// Repaints rect (control coordinates) on the first opaque control up the
// chain of transparent parents, or on the first whose parent is not one.
void InvalidateTransRect(QWidget* control, const QRect& rect);
// The same, painted at once.
void RedrawTransRect(QWidget* control, const QRect& rect);

} // namespace kq
