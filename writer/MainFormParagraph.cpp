// The paragraph commands: indents, the ruler's drag events, alignment,
// lists and the paragraph-style box with its dialogs.
#include "writer/MainForm.h"
#include "writer/EnterKeyFilter.h"

#include "components/qt/CommandTable.h"
#include "components/qt/TOzRuler.h"
#include "editor/DocumentUndo.h"
#include "editor/TXBKParaAttributes.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/TXBKundoList.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "editor/qt/TextEditing.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/uConvert.h"
#include "platform/CaseFold.h"
#include "platform/Cp1252.h"
#include "writer/FlagScope.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <cmath>
#include <optional>

namespace kq::writer {

namespace {

// Turns toolbar, menu and ruler events into changes of the active paragraph, and runs the style
// dialogs. A command passes through formatCommand or m_commands, asks m_editor for the paragraph
// attributes, which may be null, writes to them and refreshes the controls with
// UpdateTextInterface. In the style box, a picked entry and Enter on a known name meet in
// StyleBoxConfirm, while Enter on an unknown name leads to NewStyle. The handlers share
// m_updating, which keeps changes the form makes to its own controls from being taken as commands.
constexpr float kIndentStepMm = 10;
constexpr const char* kNoStyle = "[nessuno stile...]";
// Counted in bytes of the cp1252 name, where one byte is one character.
constexpr std::size_t kStyleNameLimit = 32;

QComboBox* styleBox(const QWidget& form) { return qobject_cast<QComboBox*>(CommandBox(form, "ParStyle")); }

// Without a style box the result is an empty string, which the callers turn away just like a blank
// name. The text leaves Qt as UTF-8 and is brought to cp1252, the encoding the style names are
// kept in.
std::string boxStyleName(const QWidget& form)
{
    QComboBox* box = styleBox(form);
    return box ? utf8ToCp1252(box->currentText().toStdString()) : std::string();
}

} // namespace

// The gate for commands that change the document: in viewer mode the command is dropped before it
// reaches m_commands.
void TMainForm::formatCommand(const std::function<void()>& command)
{
    if (m_viewerMode)
        return;
    m_commands.run(command);
}

namespace {

// A command that changes two lengths of the paragraph is one undo step.
void openStep(std::optional<UndoStepGroup>& step, TXBKParaAttributes& para, const std::string& caption)
{
    // The caller owns the optional, so the group stays open until the caller's scope ends. A box
    // without a document leaves it empty, and the setters then run ungrouped.
    if (TXBKset* document = para.Box().Document())
        step.emplace(DocumentUndo::Of(*document).List(), caption);
}

} // namespace

void TMainForm::RiduciRientroButtonClick()
{
    formatCommand([this] {
        TXBKParaAttributes* para = m_editor->ParaAttributes();
        if (!para || para->NoParagraph())
            return;
        // The step in the paragraph's own unit, so 10 mm stay 10 mm in any unit.
        const float step = ConvertUnit(UnitMillimeter, para->GetUnits(), kIndentStepMm);
        const float left = para->GetMarginLeft();
        // The margin stops at zero: with a 10 mm step, 15 mm becomes 5 mm and 6 mm becomes 0.
        const float margin = left - step > 0 ? left - step : 0;
        std::optional<UndoStepGroup> undoStep;
        openStep(undoStep, *para, "Margine sx " + FloatText(margin));
        // The indent is checked against the new margin, so the margin goes first. From a left
        // margin of 15 mm and an indent of 8 mm the margin becomes 5, 5 - 8 is below zero, and the
        // indent is reset to 0.
        para->SetMarginLeft(margin);
        if (margin - para->GetIndent() < 0)
            para->SetIndent(0);
        UpdateTextInterface();
    });
}

void TMainForm::AumentaRientroButtonClick()
{
    formatCommand([this] {
        TXBKParaAttributes* para = m_editor->ParaAttributes();
        if (!para || para->NoParagraph())
            return;
        para->SetMarginLeft(para->GetMarginLeft() + ConvertUnit(UnitMillimeter, para->GetUnits(), kIndentStepMm));
        UpdateTextInterface();
    });
}

namespace {

enum class RulerValue { Indent, Left, IndentAndLeft, Right };

void applyRuler(TXBKParaAttributes& para, const TOzRuler& ruler, RulerValue which)
{
    // The unit must be set before the values, because the numbers that follow are read in the
    // ruler's unit. Each is cut towards zero, so 12.7 is stored as 12.
    para.SetUnits(std::uint8_t(ruler.UnitOfMeasure()));
    switch (which) {
    case RulerValue::Indent: para.SetIndent(std::trunc(ruler.Indent())); break;
    case RulerValue::Left: para.SetMarginLeft(std::trunc(ruler.MargLeft())); break;
    case RulerValue::IndentAndLeft: {
        // One drag, one step: an undo never leaves the first line moved
        // without its margin.
        const float left = std::trunc(ruler.MargLeft());
        std::optional<UndoStepGroup> step;
        openStep(step, para, "Margine sx " + FloatText(left));
        para.SetIndent(std::trunc(ruler.Indent()));
        para.SetMarginLeft(left);
        break;
    }
    case RulerValue::Right: para.SetMarginRight(std::trunc(ruler.MargRight())); break;
    }
}

} // namespace

// Makes one handler per ruler value. The interface is refreshed even when there is no paragraph to
// write to.
#define KQ_RULER_EVENT(Name, which)                                  \
    void TMainForm::Name()                                           \
    {                                                                \
        formatCommand([this] {                                       \
            if (TXBKParaAttributes* para = m_editor->ParaAttributes()) \
                applyRuler(*para, *m_ruler, which);                  \
            UpdateTextInterface();                                   \
        });                                                          \
    }
KQ_RULER_EVENT(RulerIndentChangedAfterMove, RulerValue::Indent)
KQ_RULER_EVENT(RulerLeftChangedAfterMove, RulerValue::Left)
KQ_RULER_EVENT(RulerIAndLChangedAfterMove, RulerValue::IndentAndLeft)
KQ_RULER_EVENT(RulerRightChangedAfterMove, RulerValue::Right)
#undef KQ_RULER_EVENT

void TMainForm::RulerGetTarget(QWidget** target)
{
    // Climbs from the active text box to the nearest page view above it. Without an active box, or
    // a page among its parents, *target keeps the value the caller gave it.
    if (auto* box = qobject_cast<TXBKbox*>(m_editor->ActiveControl()))
        for (QWidget* w = box; w; w = w->parentWidget())
            if (auto* view = qobject_cast<TXBKpage*>(w)) {
                *target = view;
                return;
            }
}

void TMainForm::RulerMoveStart()
{
    // Takes the focus from the box for the length of the drag and remembers whether it had it, so
    // that RulerMoveStop gives it back only to a box that was in use.
    auto* box = qobject_cast<TXBKbox*>(m_editor->ActiveControl());
    m_caretShownBeforeDrag = box && box->hasFocus();
    if (m_caretShownBeforeDrag)
        box->clearFocus();
}

void TMainForm::RulerMoveStop()
{
    // The exchange resets the flag as it reads it, so a second stop without a start does nothing.
    // The active box is looked up again instead of being kept from the start of the drag.
    if (std::exchange(m_caretShownBeforeDrag, false))
        if (auto* box = qobject_cast<TXBKbox*>(m_editor->ActiveControl()))
            box->setFocus();
}

void TMainForm::AlignButtonClick(int alignment)
{
    if (m_updating)
        return;
    formatCommand([this, alignment] {
        if (TXBKParaAttributes* para = m_editor->ParaAttributes())
            para->SetAlignment(std::uint8_t(alignment));
        UpdateTextInterface();
    });
}

void TMainForm::BulletsButtonClick()
{
    if (m_updating)
        return;
    formatCommand([this] {
        const QAction* bullets = action("BulletsButton");
        const QAction* numbers = action("NumberButton");
        // Bullets win if both buttons are checked: 10 for bullets, 6 for numbers, and 0 when
        // neither is down.
        const std::uint8_t numbering = bullets && bullets->isChecked() ? 10 : numbers && numbers->isChecked() ? 6 : 0;
        if (TXBKParaAttributes* para = m_editor->ParaAttributes())
            para->SetNumbering(numbering);
        UpdateTextInterface();
    });
}

void TMainForm::RefillStyleBox()
{
    QComboBox* box = styleBox(*this);
    if (!box)
        return;
    // Clearing and filling the box changes its text, so m_updating is raised first. The shown text
    // is saved before clear() and put back at the end, even if no style in the list has that name.
    FlagScope updating(m_updating, true);
    const QString shown = box->currentText();
    box->clear();
    m_document->MakeStyleNamesUnique();
    for (const std::string& name : m_document->GetStyleNames())
        box->addItem(QString::fromStdString(cp1252ToUtf8(name)));
    box->setEditText(shown);
}

void TMainForm::ApplyStyleFromBox()
{
    // The style name comes from the box, not from a parameter, so a caller that wants a certain
    // style must put its name there first.
    const std::string name = boxStyleName(*this);
    // A blank name would make a style without a name.
    if (QString::fromStdString(name).trimmed().isEmpty())
        return;
    if (TXBKParaAttributes* para = m_editor->ParaAttributes())
        para->ApplyStyle(name);
    {
        // ParStyleReturn arrives here with m_updating raised; it is lowered just for this refresh.
        FlagScope clear(m_updating, false);
        UpdateTextInterface();
    }
    m_editor->FocusActive();
}

void TMainForm::StyleBoxConfirm()
{
    GuardLowResources();
    TXBKParaAttributes* para = m_editor->ParaAttributes();
    const std::string name = boxStyleName(*this);
    if (!para || QString::fromStdString(name).trimmed().isEmpty())
        return;
    // Case is ignored, so "TITOLO" typed over a paragraph styled "Titolo" counts as the same style
    // and goes on to the question below.
    if (!equalsNoCase1252(name, para->GetStyleName())) {
        ApplyStyleFromBox();
        return;
    }
    TXBKTextAttributes* text = m_editor->TextAttributes();
    // The question is asked only if the text departs from its style and both dialogs are set;
    // otherwise the focus simply returns to the editor.
    if (!text || !text->DiffersFromStyle(name) || !m_styleDialogs.choice || !m_styleDialogs.styles) {
        m_editor->FocusActive();
        return;
    }
    // Answer 1 opens the style editor with the paragraph's present look as an example, 3 applies
    // the style again, and any other answer changes nothing.
    const int answer = m_styleDialogs.choice("Stile \"" + cp1252ToUtf8(name) + "\"");
    if (answer == 1) {
        std::unique_ptr<TXBKoggetto> example = para->NewStyleObject();
        if (example)
            text->StoreFontInStyle(*example);
        // The example is lent to the dialog and stays owned here. The frames are laid out again
        // only if the dialog returns a value.
        if (m_styleDialogs.styles(1, m_document->FindStyle(name), example.get()))
            m_editor->RelayoutFrameBoxes();
        m_editor->FocusActive();
        FlagScope clear(m_updating, false);
        UpdateTextInterface();
    } else if (answer == 3) {
        ApplyStyleFromBox();
    } else {
        m_editor->FocusActive();
    }
}

void TMainForm::ParStyleClick()
{
    QComboBox* box = styleBox(*this);
    // m_updating is up while ParStyleReturn works, so a choice signalled meanwhile is not handled
    // a second time.
    if (m_updating || !box)
        return;
    formatCommand([this] { StyleBoxConfirm(); });
}

void TMainForm::ParStyleReturn()
{
    // Viewer mode is tested here because this path calls m_commands directly, without
    // formatCommand.
    if (m_viewerMode || !m_editor->ParaAttributes())
        return;
    const std::string name = boxStyleName(*this);
    // Enter on an empty or blank name changes nothing.
    if (QString::fromStdString(name).trimmed().isEmpty())
        return;
    // The lambda holds name by reference, so it has to run before this method returns.
    m_commands.run([this, &name] {
        FlagScope updating(m_updating, true);
        if (m_document->StyleExists(name))
            StyleBoxConfirm();
        else
            NewStyle(name, true);
    });
    UpdateTextInterface();
}

std::string TMainForm::NewStyleName() const
{
    // Takes the lowest free number: with 0 and 1 in use the result is "Nuovo stile 2". The name is
    // not reserved, only found.
    for (int n = 0;; ++n) {
        const std::string name = "Nuovo stile " + std::to_string(n);
        if (!m_document->StyleExists(name))
            return name;
    }
}

void TMainForm::NewStyle(const std::string& name, bool apply)
{
    if (!m_styleDialogs.styles)
        return;
    GuardLowResources();
    std::unique_ptr<TXBKoggetto> templ;
    if (TXBKParaAttributes* para = m_editor->ParaAttributes()) {
        templ = para->NewStyleObject();
        if (templ)
            if (TXBKTextAttributes* text = m_editor->TextAttributes())
                text->StoreFontInStyle(*templ);
    }
    // Without a paragraph, or if it gives no style object, the dialog starts from a plain
    // paragraph style.
    if (!templ)
        templ = m_document->MakeObjectOfKind(stileParagrafo);
    // A name of 40 characters keeps its first 32.
    templ->SetName(name.substr(0, kStyleNameLimit));
    const std::optional<std::string> made = m_styleDialogs.styles(2, nullptr, templ.get());
    if (!made)
        return;
    // The order matters: RefillStyleBox restores the old text, so the new name is set after it,
    // and ApplyStyleFromBox then reads that name from the box. It is the name the dialog returned,
    // which need not be the one proposed.
    RefillStyleBox();
    if (QComboBox* box = styleBox(*this))
        box->setEditText(QString::fromStdString(cp1252ToUtf8(*made)));
    if (apply)
        ApplyStyleFromBox();
}

void TMainForm::Nuovostile1Click()
{
    formatCommand([this] { NewStyle(NewStyleName(), false); });
}

void TMainForm::StyleParButtonClick()
{
    formatCommand([this] {
        if (!m_styleDialogs.styles)
            return;
        GuardLowResources();
        TXBKParaAttributes* para = m_editor->ParaAttributes();
        // Without a paragraph the dialog opens with no style preselected.
        TXBKoggetto* style = para ? m_document->FindStyle(para->GetStyleName()) : nullptr;
        if (m_styleDialogs.styles(0, style, nullptr)) {
            RefillStyleBox();
            UpdateTextInterface();
        }
    });
}

void TMainForm::Stileparagrafo1Click()
{
    formatCommand([this] {
        TXBKParaAttributes* para = m_editor->ParaAttributes();
        if (!m_styleDialogs.styles)
            return;
        GuardLowResources();
        if (!para)
            return;
        const std::optional<std::string> edited =
            m_styleDialogs.styles(1, m_document->FindStyle(para->GetStyleName()), nullptr);
        if (!edited)
            return;
        RefillStyleBox();
        if (QComboBox* box = styleBox(*this))
            box->setEditText(QString::fromStdString(cp1252ToUtf8(*edited)));
        // The page may have been shown again meanwhile: its box is a new one.
        if (TXBKParaAttributes* shown = m_editor->ParaAttributes())
            shown->Box().RebuildSelection();
        UpdateTextInterface();
    });
}

void TMainForm::SetStyleDialogs(StyleDialogs dialogs)
{
    m_styleDialogs = std::move(dialogs);
    // Only the styles dialog decides whether the actions are enabled; a missing choice dialog just
    // makes StyleBoxConfirm skip its question.
    const bool there = bool(m_styleDialogs.styles);
    for (const char* name : {"Stili1", "Stileparagrafo1", "Nuovostile1", "StyleParButton"})
        if (QAction* a = action(name))
            a->setEnabled(there);
}

void TMainForm::setupFormatBoxes()
{
    if (QComboBox* box = styleBox(*this)) {
        // lineEdit() is null on a box that is not editable, so ParStyle has to be editable.
        box->lineEdit()->setPlaceholderText(QString::fromLatin1(kNoStyle));
        // Enter can reach the box or its line edit, so both get a filter. The box is the parent of
        // both filters and deletes them with itself.
        box->installEventFilter(new EnterKeyFilter(box, [this] { ParStyleReturn(); }));
        box->lineEdit()->installEventFilter(new EnterKeyFilter(box, [this] { ParStyleReturn(); }));
        connect(box, &QComboBox::activated, this, [this] { ParStyleClick(); });
    }
}

} // namespace kq::writer
