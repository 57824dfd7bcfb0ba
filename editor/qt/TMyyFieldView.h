#pragma once
// What the form fields built on a platform control share: the control fills
// the view, takes the view's menu and double-click rules, and the view's
// focus follows the control's.

#include "editor/qt/TMyyVisual.h"

namespace kq {

class TMyyFieldView : public TMyyVisual {
    Q_OBJECT
public:
    TMyyFieldView(QWidget* parent, std::string undoCaption);

    void InitFromObject() override;
    QWidget* Control() const { return m_control; }

protected:
    // Called once by the subclass's constructor.
    void SetControl(QWidget* control);
    // The object's kind is the static field kind (20); the dynamic one has
    // no stored value or content.
    bool StaticField() const;
    // The object's main content, empty when none.
    std::vector<std::uint8_t> Content() const;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void DblClick() override;

private:
    QWidget* m_control = nullptr;
};

} // namespace kq
