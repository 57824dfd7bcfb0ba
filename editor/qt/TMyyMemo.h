/*
 * Wraps a QPlainTextEdit as a form field whose live value sits in the widget: GetValue and
 * SetValue work on its text and leave the object's record alone.
 */
#pragma once
// The text area of a form.

#include "editor/qt/TMyyFieldView.h"

#include <QPlainTextEdit>

namespace kq {

class TMyyMemo : public TMyyFieldView {
    Q_OBJECT
public:
    explicit TMyyMemo(QWidget* parent = nullptr);

    QPlainTextEdit* Memo() const { return m_memo; }
    std::string GetValue() override { return DocumentText(m_memo->toPlainText()); }
    void SetValue(const std::string& value) override { m_memo->setPlainText(ScreenText(value)); }
    void InitFromObject() override;
    void UpdateFromObject() override;

private:
    QPlainTextEdit* m_memo;
};

} // namespace kq
