#pragma once
// The drop-down list of a form: items from the object's item stream, the
// last marked one (else the first) selected.

#include "editor/qt/TMyyFieldView.h"

#include <QComboBox>

namespace kq {

class TMyyComboBox : public TMyyFieldView {
    Q_OBJECT
public:
    explicit TMyyComboBox(QWidget* parent = nullptr);

    QComboBox* FList() const { return m_combo; }
    std::string GetValue() override;
    std::string GetText() override;
    void InitFromObject() override;
    void UpdateFromObject() override;

protected:
    bool DoubleClickSwallows() const override { return false; }
    void DblClick() override { DoProperties(); }

private:
    QComboBox* m_combo;
};

} // namespace kq
