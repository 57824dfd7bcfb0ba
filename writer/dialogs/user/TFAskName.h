#pragma once
// The user-data form both programs show at their first start and the
// reader's Help menu opens: first name, surname, e-mail address and the
// newsletter opt-out, stored in the program key's section "reg". There is
// no cancel button; closing the window changes nothing.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kq {

class TFAskName : public QDialog {
    Q_OBJECT
public:
    explicit TFAskName(QWidget* parent = nullptr);

    QLabel* Label4 = nullptr;
    QLineEdit* Enome = nullptr;
    QLineEdit* Ecognome = nullptr;
    QLineEdit* Eemail = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* BOk = nullptr;

    void EnomeChange();
    void BOkClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormCreate();
};

// Shows the form modally over parent (none: on its own) and frees it.
void AskUserData(QWidget* parent);

} // namespace kq
