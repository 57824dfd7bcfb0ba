#pragma once
// Base of every control that can be selected on a page: the text box, the
// object views and the clickable zones. It carries the sizing handles, the
// editing states and the link to the frame set that shows the control.

#include "editor/qt/FrameSetEvents.h"
#include "editor/qt/TDragBorderGroup.h"

#include <QPointer>

namespace kq {

class TDragCustomControl : public TOzTransCustomControl {
    Q_OBJECT
public:
    explicit TDragCustomControl(QWidget* parent = nullptr);
    ~TDragCustomControl() override;

    // Looked up once and kept; a missing one is looked up again next time.
    virtual FrameSetEvents* GetFrameSet();
    virtual void SetReadOnly(bool value);
    virtual void SetAnimated(bool value);
    virtual void SetInactive(bool value);
    virtual void SetSelected(bool value);
    virtual void BeginResize() {}
    virtual void EndResize() {}
    virtual void Activate();
    virtual void Deactivate();

    void SetBounds(int left, int top, int width, int height) override;
    void SetFrameShown(bool value);

    bool ReadOnly() const { return m_readOnly; }
    bool Inactive() const { return m_inactive; }
    bool Animated() const { return m_animated; }
    bool Selected() const { return m_selected; }
    bool FrameShown() const { return m_frameShown; }
    TDragBorderGroup* HandleGroup() const { return m_group; }

    // True: activation follows the control's own focus; false: focus
    // entering or leaving the control or any of its children.
    bool FocusByMessage = true;
    // The focus moved from old to now, and one of them is this control or
    // lies inside it.
    void FocusWithinChanged(QWidget* old, QWidget* now);

protected:
    void UpdateEditState();
    // The frame set this kind of control finds without its parent (a text
    // box asks its page).
    virtual FrameSetEvents* OwnFrameSet() const { return nullptr; }
    // Whether selecting it raises the edit events (zones and tables do not).
    virtual bool ReportsEditEvents() const { return true; }
    // A text box takes the focus its own way.
    virtual bool FocusOnClick() const { return true; }
    // The control or one of its children has the focus.
    bool HasFocusWithin() const;

    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    // One of this control's sizing handles.
    bool ownHandle(const QWidget* w) const;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QPointer<TDragBorderGroup> m_group;
    FrameSetEvents* m_frameSet = nullptr;
    bool m_selected = false;
    bool m_frameShown = false;
    bool m_inactive = false;
    bool m_animated = false;
    bool m_readOnly = false;
    bool m_clickPressed = false;
    bool m_tearingDown = false;
};

} // namespace kq
