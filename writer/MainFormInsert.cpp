// The insert commands: each collects its object with its dialog and puts it
// at the caret of the editor's active text box, all through RunInsertCommand.
#include "writer/MainForm.h"

#include "components/qt/CommandTable.h"
#include "components/qt/TFFontComboBox.h"
#include "editor/ObjectSelectionStream.h"
#include "editor/SelectionStream.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyTable.h"
#include "editor/qt/TMyyZona.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/ObjectStates.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "platform/Cp1252.h"
#include "writer/SilentAbort.h"

#include <QAction>

#include <utility>

namespace kq::writer {

namespace {

// The view a control is, or the box it sits in, as the editor's current control.
TXBKbox* boxOf(QWidget* control)
{
    for (QWidget* w = control; w; w = w->parentWidget())
        if (auto* box = qobject_cast<TXBKbox*>(w))
            return box;
    return nullptr;
}

// An image a dialog gave, now the document's.
TXBKoggetto* registered(ChosenImage& image)
{
    if (image.unregistered)
        return TXBKoggetto::Register(std::move(image.unregistered), -1);
    return image.chosen;
}

} // namespace

bool TMainForm::RunInsertCommand(const std::function<void(TXBKbox& box)>& command, bool guard)
{
    if (m_viewerMode)
        return false;
    const bool ran = m_commands.run([&] {
        if (guard)
            GuardLowResources();
        TXBKbox* box = m_editor->ActiveBox();
        if (!box || !m_editor->TextAttributes())
            throw SilentAbort();
        command(*box);
    });
    if (m_editor && !m_closed)
        m_editor->FocusActive();
    return ran;
}

bool TMainForm::InsertAtCaret(TXBKbox& box, TXBKoggetto& object)
{
    if (box.ReadOnly())
        return false;
    // Through the selection stream, as a paste: the object gets its view
    // and its place in the page's registry, and the undo step its caption.
    const std::vector<std::uint8_t> stream
        = object.Kind() == immagineNew ? PictureSelectionStream(object) : ObjectSelectionStream(object);
    const bool done = box.PasteStream(stream, "Inserimento oggetti", false);
    if (!done)
        return false;
    box.SetModified();
    // The pasted paragraphs are selected; a new table stands first among them.
    TMyyTable* table = nullptr;
    if (object.Kind() == tabellaHtml && box.Selection().selectionActive) {
        const std::int32_t at = box.Selection().start.paragraph;
        if (at >= 0 && std::size_t(at) < box.ParagraphList().size() && !box.ParagraphList()[std::size_t(at)]->text.empty())
            table = dynamic_cast<TMyyTable*>(box.ParagraphList()[std::size_t(at)]->ObjectAt(0));
    }
    // The caret after the object, nothing selected: the next insert goes after it.
    const TXBKPos after = box.Selection().selectionActive ? box.Selection().end : box.Selection().caret;
    box.SetSelection(after, after);
    // Typing goes on in a new table's first cell.
    if (TXBKbox* cell = table ? table->GetCell(0, 0) : nullptr) {
        cell->setFocus();
        m_editor->SelectionChanged(cell);
    }
    return true;
}

void TMainForm::ImageButtonClick()
{
    RunInsertCommand([this](TXBKbox& box) {
        if (!m_insertDialogs.chooseImages)
            return;
        std::optional<std::vector<ChosenImage>> chosen = m_insertDialogs.chooseImages(4, QString());
        if (!chosen)
            return;
        for (ChosenImage& image : *chosen) {
            TXBKoggetto* picture = registered(image);
            if (!picture)
                continue;
            if (std::unique_ptr<TXBKoggetto> placed = m_document->AddImmagineNew(picture))
                InsertAtCaret(box, *placed);
        }
    });
}

void TMainForm::EditorImageFromClip(QObject* /*sender*/, TXBKoggetto** object)
{
    if (!object || m_viewerMode || !m_insertDialogs.imageFromClip || !m_insertDialogs.imageProperties)
        return;
    m_commands.run([&] {
        CommandRunner::BusyScope busy(m_commands);
        TXBKoggetto* placed = std::exchange(*object, nullptr); // none until something is made
        std::optional<ChosenImage> picture = m_insertDialogs.imageFromClip();
        if (!picture || !picture->get())
            return;
        std::optional<ChosenImage> result = m_insertDialogs.imageProperties(placed, std::move(*picture), true);
        if (placed && result)
            *object = placed; // its picture replaced
        if (!placed && result && result->get()) {
            // The editor inserts a copy of the new placement; it stays here
            // until the next paste.
            m_pastedPlacement = std::move(result->unregistered);
            *object = m_pastedPlacement ? m_pastedPlacement.get() : result->chosen;
        }
    });
}

void TMainForm::Ancora1Click()
{
    RunInsertCommand(
        [this](TXBKbox& box) {
            auto* page = qobject_cast<TXBKpage*>(dynamic_cast<QObject*>(box.Page()));
            auto anchor = std::make_unique<TXBKoggetto>(m_document.get());
            (void)anchor->SetType(shortObj);
            anchor->SetState(ShortObjectStates::Anchor);
            const std::int32_t number = page ? page->NextAnchorNumber() : 0;
            anchor->Record().ShortObject().SetValue(number);
            if (InsertAtCaret(box, *anchor))
                m_lastAnchor = number;
        },
        false);
}

void TMainForm::QuickSpecialLink(std::int32_t pageIndex)
{
    if (m_viewerMode || !m_editor)
        return;
    m_commands.run([&] {
        QWidget* control = m_editor->ActiveControl();
        if (!control)
            return;
        TXBKbox* box = boxOf(control);
        // A zone takes the link itself; an object in the text is selected to take it.
        const bool zone = qobject_cast<TMyyZona*>(control) != nullptr;
        if (!zone && control != box && box && !box->SelectEmbeddedControl(control))
            return;
        TXBKoggetto* target = m_document->GetObject(testoHtml, pageIndex);
        TXBKtesto* current = GetCurrentText();
        if (!target || target->IsFree() || !current)
            return;
        auto link = std::make_unique<TXBKoggetto>(m_document.get());
        (void)link->SetType(speclink);
        link->SetState(SpecialLinkStates::ToTarget);
        auto fields = link->Record().SpecialLink();
        fields.SetTargetMode(0);
        fields.SetAnchor(-1);
        fields.SetWindowName("");
        fields.SetScope(0);
        fields.SetTarget(target->IsContainedIn(current));
        LinkChosen(nullptr, TXBKoggetto::Register(std::move(link), -1));
    });
}

void TMainForm::Copertina2Click()
{
    QuickSpecialLink(m_document->GetCoverPage());
}

void TMainForm::Simbolo1Click()
{
    if (m_viewerMode || !m_insertDialogs.symbol)
        return;
    m_commands.run([&] {
        GuardLowResources();
        CommandRunner::BusyScope busy(m_commands);
        TXBKbox* box = m_editor->ActiveBox();
        TXBKTextAttributes* text = m_editor->TextAttributes();
        if (!box || !text)
            return;
        std::string font = "Times New Roman";
        if (auto* fonts = qobject_cast<TFFontComboBox*>(CommandBox(*this, "FontName")))
            font = fonts->FontName().toStdString();
        const std::optional<unsigned char> symbol = m_insertDialogs.symbol(font);
        if (!symbol)
            return;
        if (text->InsertChar(*symbol)) {
            box->SetModified();
            box->CaretRight();
        }
        UpdateTextInterface();
    });
    m_editor->FocusActive();
}

void TMainForm::InsertDroppedPicture(const QString& file)
{
    if (!m_editor->TextAttributes() || !m_insertDialogs.chooseImages || !m_insertDialogs.imageProperties) {
        m_editor->FocusActive();
        return;
    }
    RunInsertCommand(
        [&](TXBKbox& box) {
            activateWindow();
            std::optional<std::vector<ChosenImage>> chosen = m_insertDialogs.chooseImages(3, file);
            if (!chosen || chosen->empty())
                return;
            std::optional<ChosenImage> placed
                = m_insertDialogs.imageProperties(nullptr, std::move(chosen->back()), false);
            if (placed && placed->get())
                InsertAtCaret(box, *placed->get());
        },
        false);
}

} // namespace kq::writer
