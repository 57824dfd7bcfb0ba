#pragma once
// The question the style box asks when the caret paragraph already has the
// chosen style but its text is formatted otherwise: change the style after
// the text (1), or reformat the text with the style (3); 2 changes nothing.
// Cached by the main window, so the choice stays from one use to the next.

#include "writer/dialogs/base/DialogBase.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace kq {

class TFstileRif : public DialogBase {
    Q_OBJECT
public:
    static constexpr int kResultReformat = 3;

    explicit TFstileRif(DialogServices& services, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    void Button1Click();

protected:
    void FormShow() override;
};

} // namespace kq
