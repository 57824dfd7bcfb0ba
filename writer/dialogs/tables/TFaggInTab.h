#pragma once
// "Aggiungi righe/colonne": how many rows or columns to add, before or after
// the selected cell. Made for one use; the opener adds them.

#include "writer/dialogs/base/DialogBase.h"

class QPushButton;

namespace kq {

class RadioGroup;
class TOzSpinEdit;

class TFaggInTab : public DialogBase {
    Q_OBJECT
public:
    explicit TFaggInTab(DialogServices& services, QWidget* parent = nullptr);

    RadioGroup* RGtipo;  // 0 "Righe", 1 "Colonne"
    RadioGroup* RGposiz; // 0 before the cell, 1 after it
    TOzSpinEdit* Enum;      // 1..20
    QPushButton* BOk;
    QPushButton* BAnnulla;
};

} // namespace kq
