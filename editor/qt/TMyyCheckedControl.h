#pragma once
// The radio button and the check box of a form, drawn by the view itself so
// they look the same on every platform. A release inside the view checks an
// unchecked radio button or toggles a check box; other radio buttons of the
// same name are left alone.

#include "editor/qt/TMyyVisual.h"

namespace kq {

class TMyyCheckedControl : public TMyyVisual {
    Q_OBJECT
public:
    explicit TMyyCheckedControl(QWidget* parent = nullptr);

    bool Checked() const { return m_checked; }
    bool Pressed() const { return m_pressed; }

    std::string GetValue() override;
    void SetValue(const std::string& value) override;
    void InitFromObject() override;
    void UpdateFromObject() override;
    bool IsOpaque() const override { return false; }

protected:
    // What a release inside the view does to the mark.
    virtual void ReleasedInside() = 0;
    // Draws the mark in the 12-pixel square at (0, top).
    virtual void PaintMark(QPainter& painter, int top) = 0;
    void SetChecked(bool value);

    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void DblClick() override;

private:
    bool m_checked = false;
    bool m_pressed = false;
};

class TMyyRadioButton : public TMyyCheckedControl {
    Q_OBJECT
public:
    using TMyyCheckedControl::TMyyCheckedControl;

protected:
    void ReleasedInside() override;
    void PaintMark(QPainter& painter, int top) override;
};

class TMyyCheckBox : public TMyyCheckedControl {
    Q_OBJECT
public:
    using TMyyCheckedControl::TMyyCheckedControl;

protected:
    void ReleasedInside() override;
    void PaintMark(QPainter& painter, int top) override;
};

} // namespace kq
