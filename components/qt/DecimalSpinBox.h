#pragma once
// A number box for lengths: shows and takes "." as decimal separator whatever
// the programs' locale, and refuses ",", which Qt would otherwise read as a
// thousands separator in a box with a wide range.

#include <QDoubleSpinBox>

namespace kq {

class DecimalSpinBox : public QDoubleSpinBox {
public:
    explicit DecimalSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& input, int& pos) const override;
};

} // namespace kq
