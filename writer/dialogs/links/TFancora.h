#pragma once
// Asks for an anchor's new number. The caller sets Eancora to the anchor's
// number, shows the dialog and, after OK, stores Eancora's value.

#include "writer/dialogs/base/DialogBase.h"

class QPushButton;

namespace kq {

class TOzSpinEdit;

class TFancora : public DialogBase {
    Q_OBJECT
public:
    explicit TFancora(DialogServices& services, QWidget* parent = nullptr);
    ~TFancora() override;

    TOzSpinEdit* Eancora;
    QPushButton* Bok;
    QPushButton* Bcancel;
};

} // namespace kq
