// The character commands: the font dialog, the font-name, colour and size
// boxes, bold and italic, normal, superscript and subscript.
#include "writer/MainForm.h"
#include "writer/EnterKeyFilter.h"
#include "writer/FontDialogChoice.h"

#include "components/qt/CommandTable.h"
#include "components/qt/TFColorComboBox.h"
#include "components/qt/TFFontComboBox.h"
#include "components/qt/TOzSpinEdit.h"
#include "editor/MyFont.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "writer/dialogs/base/DialogServices.h"
#include "platform/Cp1252.h"

#include <QAbstractItemView>
#include <QAction>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLineEdit>

namespace kq::writer {

namespace {

// Applies font, colour, size, style and position to the editor's current text attributes. Each
// command works inside formatCommand, tolerates having no text attributes, and calls
// UpdateTextInterface after a change so the controls follow the text. The handlers of the name,
// colour, size, bold and italic controls do nothing while m_updating is set. Picking a font name
// and pressing Enter share m_fontNameApplied, which keeps one choice from being applied twice.
// setupCharacterBoxes connects the boxes to these handlers.
constexpr std::uint8_t kBold = 1;
// A separate bit from kBold, so either style can be added or removed through ModifyStyle without
// touching the other.
constexpr std::uint8_t kItalic = 2;
// Used when the size field holds no whole number: "abc" and "12.5" both become 10.
constexpr std::int32_t kUnreadableSize = 10;

// Null when the form has no such box or it is of another type; the callers check for that.
TFFontComboBox* fontNameBox(const QWidget& form) { return qobject_cast<TFFontComboBox*>(CommandBox(form, "FontName")); }
TFColorComboBox* fontColorBox(const QWidget& form)
{
    return qobject_cast<TFColorComboBox*>(CommandBox(form, "FontColor"));
}
TOzSpinEdit* fontSizeBox(const QWidget& form) { return qobject_cast<TOzSpinEdit*>(CommandBox(form, "FontSize")); }

} // namespace

void TMainForm::SelectFont()
{
    formatCommand([this] {
        TXBKTextAttributes* text = m_editor->TextAttributes();
        if (!text)
            return;
        TMyFont format;
        text->AssignTo(format);
        // Kept as the baseline for the comparison after the dialog, so both sides are fonts as the
        // dialog shows them.
        const QFont shown = FontForDialog(format);
        QFontDialog dialog(shown, this);
        dialog.setObjectName(QStringLiteral("FontDialog"));
        if (dialog.exec() == QDialog::Accepted) {
            // Only what the user changed: the dialog knows no colour and may
            // name the stand-in of a font the document keeps by its own name.
            const FontDialogChanges changes = ChangesBetween(shown, dialog.selectedFont());
            if (changes.Any()) {
                // One step spans the name, size and style setters, and none is opened when the
                // user accepts without changing anything.
                TXBKTextAttributes::FormatStep step(*text, "Applica carattere");
                if (changes.name)
                    text->SetName(*changes.name);
                if (changes.size)
                    text->SetSize(*changes.size);
                // Both masks go in one call: turning bold into italic adds 2 and removes 1.
                if (changes.addStyle || changes.removeStyle)
                    text->ModifyStyle(changes.addStyle, changes.removeStyle);
            }
        }
        UpdateTextInterface();
    });
}

// Clears the mark left by a pick, so the next Enter applies the name in the box. Editing the name
// by hand calls this as well.
void TMainForm::FontNameDropDown() { m_fontNameApplied = false; }

void TMainForm::FontNameClick()
{
    TFFontComboBox* box = fontNameBox(*this);
    if (m_updating || !box)
        return;
    formatCommand([this, box] {
        // The box gives Unicode text, while the document's font names are set in code page 1252.
        if (TXBKTextAttributes* text = m_editor->TextAttributes())
            text->SetName(utf8ToCp1252(box->FontName().toStdString()));
        m_fontNameApplied = true;
        UpdateTextInterface();
    });
}

void TMainForm::FontNameReturn()
{
    // Reads and clears the mark in one go. After a pick, the first Enter is swallowed because the
    // name is already applied; a second Enter finds false and applies it again.
    if (std::exchange(m_fontNameApplied, false))
        return;
    FontNameClick();
    // FontNameClick has just set the mark; left set, it would swallow the next Enter.
    m_fontNameApplied = false;
}

void TMainForm::FontColorClick()
{
    TFColorComboBox* box = fontColorBox(*this);
    if (m_updating || !box)
        return;
    formatCommand([this, box] {
        if (TXBKTextAttributes* text = m_editor->TextAttributes())
            text->SetColor(std::int32_t(box->ColorValue()));
        UpdateTextInterface();
    });
}

namespace {

// The callers pass 0 for normal, 1 for subscript and 2 for superscript. With no text attributes
// nothing happens.
void applyPosition(TInsiemeCornici& editor, std::uint8_t position)
{
    if (TXBKTextAttributes* text = editor.TextAttributes())
        text->SetPosition(position);
}

} // namespace

void TMainForm::Normale1Click()
{
    formatCommand([this] {
        applyPosition(*m_editor, 0);
        UpdateTextInterface();
    });
}

void TMainForm::Apice1Click()
{
    formatCommand([this] {
        applyPosition(*m_editor, 2);
        UpdateTextInterface();
    });
}

void TMainForm::Pedice1Click()
{
    formatCommand([this] {
        applyPosition(*m_editor, 1);
        UpdateTextInterface();
    });
}

void TMainForm::BoldButtonClick()
{
    if (m_updating)
        return;
    formatCommand([this] {
        const QAction* button = action("BoldButton");
        // The button's checked state is the wanted result, not the text's present style: checked
        // adds bold, unchecked removes it. A missing button counts as unchecked.
        if (TXBKTextAttributes* text = m_editor->TextAttributes())
            button && button->isChecked() ? text->ModifyStyle(kBold, 0) : text->ModifyStyle(0, kBold);
        UpdateTextInterface();
    });
}

void TMainForm::ItalicButtonClick()
{
    if (m_updating)
        return;
    formatCommand([this] {
        const QAction* button = action("ItalicButton");
        if (TXBKTextAttributes* text = m_editor->TextAttributes())
            button && button->isChecked() ? text->ModifyStyle(kItalic, 0) : text->ModifyStyle(0, kItalic);
        UpdateTextInterface();
    });
}

void TMainForm::ApplyFontSize()
{
    TOzSpinEdit* box = fontSizeBox(*this);
    if (m_updating || !box)
        return;
    formatCommand([this, box] {
        // Read here: the field's own value gives 0 for an unreadable text.
        bool readable = false;
        // Surrounding spaces are dropped and numbers below 1 are raised: " 14 " gives 14, while
        // "0" and "-3" give 1.
        std::int32_t size = box->text().trimmed().toInt(&readable);
        if (!readable)
            size = kUnreadableSize;
        else if (size <= 0)
            size = 1;
        if (TXBKTextAttributes* text = m_editor->TextAttributes())
            text->SetSize(size);
        // Puts the size really used back in the field, so rejected text such as "abc" is replaced
        // by 10.
        box->setText(QString::number(size));
        UpdateTextInterface();
    });
}

void TMainForm::setupCharacterBoxes()
{
    if (TFFontComboBox* name = fontNameBox(*this)) {
        // Must come before the line edit is used below, as a combo box has one only while it is
        // editable.
        name->setEditable(true);
        name->SetTrueTypeOnly(true);
        // Qt emits activated only for a choice by the user, not when code changes the current
        // index.
        connect(name, &QComboBox::activated, this, [this] { FontNameClick(); });
        name->installEventFilter(new EnterKeyFilter(name, [this] { FontNameReturn(); }));
        if (name->lineEdit()) {
            name->lineEdit()->installEventFilter(new EnterKeyFilter(name, [this] { FontNameReturn(); }));
            // A name typed after a click is a new choice: its Enter applies it.
            connect(name->lineEdit(), &QLineEdit::textEdited, this, [this] { FontNameDropDown(); });
        }
    }
    if (TFColorComboBox* colour = fontColorBox(*this)) {
        connect(colour, &TFColorComboBox::OnClick, this, [this] { FontColorClick(); });
        connect(colour, &TFColorComboBox::OnCustomColor, this, [this] { FontColorCustomColor(); });
        colour->installEventFilter(new EnterKeyFilter(colour, [this] { FontColorClick(); }));
    }
    if (TOzSpinEdit* size = fontSizeBox(*this)) {
        // Typing alone changes no text: the size is applied on Enter or by the spin buttons.
        connect(size, &TOzSpinEdit::OnReturn, this, [this] { ApplyFontSize(); });
        connect(size, &TOzSpinEdit::OnBtnClick, this, [this] { ApplyFontSize(); });
    }
}

} // namespace kq::writer
