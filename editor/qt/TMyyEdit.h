#pragma once
// The text box and password box of a form.

#include "editor/qt/TMyyFieldView.h"

#include <QLineEdit>

namespace kq {

class TMyyEdit : public TMyyFieldView {
    Q_OBJECT
public:
    explicit TMyyEdit(QWidget* parent = nullptr);

    QLineEdit* Edit() const { return m_edit; }
    std::string GetValue() override { return DocumentText(m_edit->text()); }
    void SetValue(const std::string& value) override { m_edit->setText(ScreenText(value)); }
    void UpdateFromObject() override;

private:
    QLineEdit* m_edit;
};

} // namespace kq
