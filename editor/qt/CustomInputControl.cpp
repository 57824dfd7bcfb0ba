/*
 * Maps a form field's type number to a Qt widget and handles that widget's size and value.
 * Creation, sizing and value access each switch on the same type number, so a new type has to be
 * added to each of them and fit the range test. Values travel as document strings and are
 * converted to and from Qt text at this boundary. Callers pass the type along with the widget, and
 * a widget that does not match it is left alone or read as empty.
 */
#include "editor/qt/CustomInputControl.h"

#include "editor/qt/TMyyVisual.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <algorithm>
#include <cctype>

namespace kq {

namespace {

constexpr int kMarkSide = 13;
constexpr int kEditChars = 20;
constexpr int kMemoChars = 40;
constexpr int kListRows = 10;

// The whole value must be the word, in any case: "CHECKED" counts, " checked" with a blank does
// not. The characters pass as unsigned because std::tolower is undefined for negative values other
// than EOF.
bool isChecked(const std::string& value)
{
    std::string lower = value;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower == "checked";
}

} // namespace

// Relies on the type numbers from Edit to ComboBox being consecutive, with each one handled in
// MakeInputControl.
bool HasInputControl(std::uint8_t inputType)
{
    return inputType >= CustomInputTypes::Edit && inputType <= CustomInputTypes::ComboBox;
}

// The parent owns the new widget; with a null parent the caller does. A type without a control
// gives nullptr, so test the result or ask HasInputControl first.
QWidget* MakeInputControl(std::uint8_t inputType, QWidget* parent)
{
    switch (inputType) {
    case CustomInputTypes::Edit: return new QLineEdit(parent);
    case CustomInputTypes::Memo: return new QPlainTextEdit(parent);
    case CustomInputTypes::RadioButton: {
        // Alone in its view: SetValue must be able to uncheck it.
        auto* radio = new QRadioButton(parent);
        radio->setAutoExclusive(false);
        return radio;
    }
    case CustomInputTypes::CheckBox: return new QCheckBox(parent);
    case CustomInputTypes::List: return new QListWidget(parent);
    case CustomInputTypes::ComboBox: return new QComboBox(parent);
    default: return nullptr;
    }
}

QSize InputControlSize(std::uint8_t inputType, const FormControlMetrics& m)
{
    switch (inputType) {
    case CustomInputTypes::Edit: return {m.characterWidth * kEditChars, m.controlHeight};
    case CustomInputTypes::Memo: return {m.characterWidth * kMemoChars, m.itemHeight * kListRows + 4};
    case CustomInputTypes::RadioButton:
    case CustomInputTypes::CheckBox: return {kMarkSide, kMarkSide};
    case CustomInputTypes::List: return {m.listWidth, m.itemHeight * kListRows + 4};
    case CustomInputTypes::ComboBox: return {m.listWidth, m.comboHeight};
    default: return {};
    }
}

std::string InputControlValue(std::uint8_t inputType, const QWidget& control)
{
    switch (inputType) {
    case CustomInputTypes::Edit:
        if (auto* edit = qobject_cast<const QLineEdit*>(&control))
            return DocumentText(edit->text());
        break;
    case CustomInputTypes::Memo:
        if (auto* memo = qobject_cast<const QPlainTextEdit*>(&control))
            return DocumentText(memo->toPlainText());
        break;
    case CustomInputTypes::RadioButton:
    case CustomInputTypes::CheckBox:
        // QAbstractButton is the common base of radio buttons and check boxes, so one cast serves
        // both. The word returned is the one isChecked accepts, so a mark's value survives being
        // read and set again.
        if (auto* mark = qobject_cast<const QAbstractButton*>(&control))
            return mark->isChecked() ? "checked" : "";
        break;
    case CustomInputTypes::List:
        if (auto* list = qobject_cast<const QListWidget*>(&control)) {
            const QList<QListWidgetItem*> selected = list->selectedItems();
            // Only the first of the selected items is reported, and no selection gives an empty
            // value.
            return selected.isEmpty() ? std::string() : DocumentText(selected.front()->text());
        }
        break;
    case CustomInputTypes::ComboBox:
        // A negative index means that nothing is chosen.
        if (auto* combo = qobject_cast<const QComboBox*>(&control))
            return combo->currentIndex() < 0 ? std::string() : DocumentText(combo->currentText());
        break;
    default: break;
    }
    return {};
}

void SetInputControlValue(std::uint8_t inputType, QWidget& control, const std::string& value)
{
    switch (inputType) {
    case CustomInputTypes::Edit:
        if (auto* edit = qobject_cast<QLineEdit*>(&control))
            edit->setText(ScreenText(value));
        break;
    case CustomInputTypes::Memo:
        if (auto* memo = qobject_cast<QPlainTextEdit*>(&control))
            memo->setPlainText(ScreenText(value));
        break;
    case CustomInputTypes::RadioButton:
    case CustomInputTypes::CheckBox:
        if (auto* mark = qobject_cast<QAbstractButton*>(&control))
            mark->setChecked(isChecked(value));
        break;
    // Lists and combo boxes end here too: their value can be read but is not set by this function.
    default: break;
    }
}

} // namespace kq
