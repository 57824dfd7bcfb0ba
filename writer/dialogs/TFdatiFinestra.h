#pragma once
// The hidden form whose panel PanelFin the window-record panel borrows: the
// window's name, its position, size and screen position with their
// "includi" boxes, and the bars it shows.

#include <QWidget>

class QCheckBox;
class QLineEdit;

namespace kq {

class TOzSpinEdit;

class TFdatiFinestra : public QWidget {
    Q_OBJECT
public:
    explicit TFdatiFinestra(QWidget* parent = nullptr);

    QWidget* PanelFin = nullptr;
    QLineEdit* Enome = nullptr;
    TOzSpinEdit* Eleft = nullptr;
    TOzSpinEdit* Etop = nullptr;
    QCheckBox* CBlt = nullptr;
    TOzSpinEdit* Ewidth = nullptr;
    TOzSpinEdit* Eheight = nullptr;
    QCheckBox* CBwh = nullptr;
    TOzSpinEdit* Ex = nullptr;
    TOzSpinEdit* Ey = nullptr;
    QCheckBox* CBxy = nullptr;
    QCheckBox* CBdepen = nullptr;
    QCheckBox* CBfulls = nullptr;
    QCheckBox* CBlocat = nullptr;
    QCheckBox* CBmenub = nullptr;
    QCheckBox* CBresiz = nullptr;
    QCheckBox* CBscroll = nullptr;
    QCheckBox* CBstatu = nullptr;
    QCheckBox* CBtoolb = nullptr;
};

} // namespace kq
