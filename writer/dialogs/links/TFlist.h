#pragma once
// "Scegli:": picks one item of a list for a marker of the prototype kind.

#include "writer/dialogs/base/DialogBase.h"

class QListWidget;
class QPushButton;

namespace kq {

class TFlist : public DialogBase {
    Q_OBJECT
public:
    explicit TFlist(DialogServices& services, QWidget* parent = nullptr);
    ~TFlist() override;

    QListWidget* ListBox1 = nullptr;
    QPushButton* Bok = nullptr;
    QPushButton* Bcancel = nullptr;
};

} // namespace kq
