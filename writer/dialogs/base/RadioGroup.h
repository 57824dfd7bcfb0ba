#pragma once
// A captioned column of radio buttons answering the index of the chosen one;
// the buttons are named after the group with their index ("RGdim0"...).

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

namespace kq {

class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const char* name, const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    int ItemIndex() const;
    // Checks the button without raising Clicked.
    void SetItemIndex(int index);
    // Clicks the button as the user would.
    void Click(int index);
    QRadioButton* Item(int index) const;

signals:
    // The user chose a button.
    void Clicked(int index);

private:
    QButtonGroup* m_buttons;
};

} // namespace kq
