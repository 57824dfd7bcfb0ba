#pragma once
// The list of a form: its items and initial selection come from the item
// stream of the object's content.

#include "editor/qt/TMyyFieldView.h"

#include <QListWidget>

namespace kq {

class TMyyListBox : public TMyyFieldView {
    Q_OBJECT
public:
    explicit TMyyListBox(QWidget* parent = nullptr);

    QListWidget* FList() const { return m_list; }
    std::string GetValue() override;
    void UpdateFromObject() override;

protected:
    bool DoubleClickSwallows() const override { return false; }
    void DblClick() override { DoProperties(); }

private:
    QListWidget* m_list;
};

} // namespace kq
