#pragma once
// A titled group of radio buttons with one item index, as the table dialogs
// use them; the buttons are named after the group and their index.

#include <QGroupBox>

#include <initializer_list>
#include <vector>

class QButtonGroup;
class QRadioButton;

namespace kq {

class RadioGroupBox : public QGroupBox {
    Q_OBJECT
public:
    RadioGroupBox(const char* name, const QString& title, std::initializer_list<const char*> items,
                  QWidget* parent = nullptr);

    int ItemIndex() const;
    // Checks the item without the clicked signal.
    void SetItemIndex(int index);
    QRadioButton* Item(int index) const { return m_items.at(std::size_t(index)); }

signals:
    // A click by the user (or click() in a test).
    void ItemClicked(int index);

private:
    QButtonGroup* m_group;
    std::vector<QRadioButton*> m_items;
};

} // namespace kq
