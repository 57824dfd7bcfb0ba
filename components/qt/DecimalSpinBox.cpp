/*
 * Sets a fixed locale at construction and refuses text holding that locale's group separator
 * before the base class can parse it.
 */
#include "components/qt/DecimalSpinBox.h"

#include "platform/qt/NumberLocale.h"

namespace kq {

DecimalSpinBox::DecimalSpinBox(QWidget* parent) : QDoubleSpinBox(parent) { setLocale(NumberLocale()); }

QValidator::State DecimalSpinBox::validate(QString& input, int& pos) const
{
    if (input.contains(locale().groupSeparator()))
        return QValidator::Invalid;
    return QDoubleSpinBox::validate(input, pos);
}

} // namespace kq
