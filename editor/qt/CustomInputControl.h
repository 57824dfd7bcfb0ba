#pragma once
// The platform input control an instance of a custom component shows,
// chosen by its prototype's input type, with its size and its form value.

#include "editor/qt/FormControlMetrics.h"

#include <QSize>

#include <cstdint>
#include <string>

class QWidget;

namespace kq {

// Input types of a custom component (the prototype's state byte).
struct CustomInputTypes {
    enum : std::uint8_t {
        None = 0,
        Icon = 1,
        Sized = 2,
        Edit = 3,
        Memo = 4,
        RadioButton = 5,
        CheckBox = 6,
        List = 7,
        ComboBox = 8,
        IconToo = 9,
    };
};

// Whether the type has an embedded control (3 to 8).
bool HasInputControl(std::uint8_t inputType);
// A new control of that type (nullptr for the others).
QWidget* MakeInputControl(std::uint8_t inputType, QWidget* parent);
// The view's size with that control.
QSize InputControlSize(std::uint8_t inputType, const FormControlMetrics& metrics);

// The control's form value (Windows-1252): its text, "checked" or empty,
// or its selected item.
std::string InputControlValue(std::uint8_t inputType, const QWidget& control);
// Texts take the value, marks are checked by "checked" in any case; lists
// take nothing.
void SetInputControlValue(std::uint8_t inputType, QWidget& control, const std::string& value);

} // namespace kq
