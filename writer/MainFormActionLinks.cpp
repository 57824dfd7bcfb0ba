// The main window's special-link commands: a new special link on the
// selected text, zone or image, and the properties of an existing one.
#include "writer/MainForm.h"
#include "writer/SilentAbort.h"

#include "components/qt/TOzSpinEdit.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TMyyZona.h"
#include "editor/qt/TXBKbox.h"
#include "model/TXBKoggetto.h"
#include "model/uMsgDirBoxes.h"
#include "writer/dialogs/base/PerUseDialog.h"
#include "writer/dialogs/links/TFCollega.h"
#include "writer/dialogs/links/TFLinkAction.h"

#include <QAction>

namespace kq::writer {

namespace {

// Opens the special-link dialog for selected text, a zone, an image or an existing special link.
// Each command runs inside RunDialogCommand, finds its control and link, and hands them to
// RunSpecialLinkDialog. That method fills a host with callbacks into the main window, runs the
// dialog modally, then refreshes the editor. A link that is not a special link is treated as no
// link at all.
constexpr const char* kSelectFirst = "Seleziona prima un'immagine o un blocco di testo!";
constexpr const char* kNoZoneSelected = "Problem detected #2. (DefCollSpecZoneClick)";

// The walk starts at the parent, so a box passed in does not find itself, only a box around it. A
// null control gives null.
TXBKbox* boxAround(QWidget* control)
{
    for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* box = qobject_cast<TXBKbox*>(w))
            return box;
    return nullptr;
}

// A link of another kind comes back as null: the zone and image commands then open the dialog for
// a new link, while the properties commands do nothing.
TXBKoggetto* specialLinkOr(TXBKoggetto* link) { return link && link->Kind() == speclink ? link : nullptr; }

} // namespace

// An existing link forces mode 2 whatever mode was passed: a zone that already has a special link
// arrives with 0 and opens with 2. Only a null link lets the caller's mode through. The result is
// true only when the dialog ends with OK.
bool TMainForm::RunSpecialLinkDialog(std::uint8_t mode, TXBKoggetto* link, QWidget* control)
{
    SpecialLinkHost host;
    host.document = m_document.get();
    host.editor = m_editor;
    host.control = control;
    // The anchor and chosen object are written back only after OK, so cancelling the target form
    // leaves the caller's values as they were.
    host.pickTarget = [this](std::uint8_t pickMode, TXBKoggetto* current, std::int32_t& anchor,
                             TXBKoggetto*& chosen) {
        TFCollega& form = FetchLinkDialog();
        form.Mode = pickMode;
        form.CurrentObject = current;
        form.Anchor = anchor;
        form.OnLinkChosen = nullptr;
        if (form.exec() != DialogBase::kResultOk)
            return false;
        chosen = form.ChosenObject;
        // An object made in the form is still owned by it. TakeMadeObject moves it out and
        // KeepMadeLinkObject takes it over, so the pointer it returns replaces the one read above.
        if (std::unique_ptr<TXBKoggetto> made = form.TakeMadeObject(chosen))
            chosen = KeepMadeLinkObject(std::move(made));
        anchor = form.EditAncor->Value();
        return true;
    };
    host.addVisitedPage = [this](std::int32_t page) { AddVisitedPage(page); };
    host.pickReference = [this](QObject* sender, std::uint8_t kind, std::int32_t& reference) {
        PickReference(sender, kind, reference);
    };
    host.resourcesAllow = [this] {
        // GuardLowResources refuses by throwing; the dialog gets a plain false instead, so the
        // exception does not pass through its code.
        try {
            GuardLowResources();
            return true;
        } catch (const SilentAbort&) {
            return false;
        }
    };
    host.linkCancelled = [this] {
        if (QAction* button = action("LinkButton"))
            button->setChecked(false);
    };
    auto dialog = std::make_unique<TFLinkAction>(dialogServices(), std::move(host), this);
    dialog->Mode = link ? 2 : mode;
    dialog->LinkObject = link;
    const bool done = RunPerUseDialog(std::move(dialog)) == DialogBase::kResultOk;
    // A link edited in place changes no text: the book is told it changed.
    if (done && link) {
        m_editor->SetModified();
        SetModified(true);
    }
    // Runs after a cancel too, so the focus returns to the editor and the controls match the text
    // again.
    m_editor->FocusActive();
    UpdateTextInterface();
    return done;
}

void TMainForm::Collegamentospeciale1Click()
{
    RunDialogCommand([this] {
        TXBKbox* box = m_editor->ActiveBox();
        // Equal start and end mean a bare caret with nothing selected, which is refused like a
        // missing box.
        if (!box || box->SelStartIndex() == box->SelEndIndex()) {
            m_services->messages->ShowInfo(kSelectFirst);
            return;
        }
        // Over a linked selection the command takes the link away, as the link button does.
        if (QAction* button = action("LinkButton"); button && button->isChecked()) {
            LinkChosen(nullptr, nullptr);
            button->setChecked(false);
            UpdateTextInterface();
            return;
        }
        RunSpecialLinkDialog(0, nullptr, box);
    });
}

void TMainForm::DefCollSpecZoneClick()
{
    RunDialogCommand([this] {
        // The control the pop-up was opened on wins over the active one. The cast gives null for
        // anything but a zone, so an active text box ends in the message.
        auto* zone = qobject_cast<TMyyZona*>(m_popupControl ? m_popupControl.data() : m_editor->ActiveControl());
        if (!zone) {
            m_services->messages->ShowInfo(kNoZoneSelected);
            return;
        }
        RunSpecialLinkDialog(0, specialLinkOr(zone->LinkObject()), zone);
    });
}

void TMainForm::DefCollSpecImageClick()
{
    RunDialogCommand([this] {
        QWidget* control = m_popupControl ? m_popupControl.data() : m_editor->ActiveControl();
        auto* image = qobject_cast<TMyyImage*>(control);
        // A zone is no TMyyImage, so the cast above gave null for it; its own image is used
        // instead.
        if (auto* zone = qobject_cast<TMyyZona*>(control))
            image = zone->Image();
        TXBKbox* box = image ? boxAround(image) : nullptr;
        // The image must be selected in its box first, because the link is then read from the
        // box's text attributes.
        if (!box || !box->SelectEmbeddedControl(image))
            return;
        TXBKTextAttributes* text = box->GetTextAttributes();
        RunSpecialLinkDialog(0, specialLinkOr(text ? text->GetLink() : nullptr), box);
    });
}

void TMainForm::Proprietcollegamento1Click()
{
    RunDialogCommand([this] {
        // Takes the link from the editor's current link object, whereas Proprietcollegamento2Click
        // reads it from the text attributes.
        if (TXBKoggetto* link = specialLinkOr(m_editor->CurrentLinkObject()))
            RunSpecialLinkDialog(2, link, m_editor->ActiveControl());
    });
}

void TMainForm::Proprietcollegamento2Click()
{
    RunDialogCommand([this] {
        TXBKTextAttributes* text = m_editor->TextAttributes();
        if (TXBKoggetto* link = specialLinkOr(text ? text->GetLink() : nullptr))
            RunSpecialLinkDialog(2, link, m_editor->ActiveControl());
    });
}

} // namespace kq::writer
