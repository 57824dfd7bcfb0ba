// The main window's side of the dialogs: the command shape they open in,
// the cache's window style, and the services dialogs call back.
#include "writer/MainForm.h"

#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKpage.h"
#include "model/DocumentServices.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "model/XBKheader.h"
#include "model/u3UtilsOptions.h"
#include "model/u3UtilsSystem.h"
#include "model/uMsgDirBoxes.h"
#include "writer/SilentAbort.h"
#include "writer/dialogs/base/DialogBase.h"
#include "writer/dialogs/base/DialogServices.h"
#include "writer/dialogs/base/PerUseDialog.h"
#include "writer/dialogs/options/TFopzProg.h"
#include "writer/dialogs/search/TFcerca.h"
#include "writer/dialogs/search/TFricerca.h"

namespace kq::writer {

namespace {

// Wraps commands that open dialogs and answers the requests dialogs make of the main window. A
// dialog command passes the resource check, runs, and is followed by a refresh from the selection;
// a refusal travels as SilentAbort. The rest keeps search windows on top as the option says,
// builds the options dialog with callbacks into the window, picks references for dialogs, and
// finds the page being worked on.
constexpr std::uint8_t kPickImage = 21;
// The range is inclusive: 22, 23 and 24 all pick a page. Codes outside it, other than kPickImage,
// leave the reference alone.
constexpr std::uint8_t kPickPageFirst = 22;
constexpr std::uint8_t kPickPageLast = 24;

// The page view a control sits in: a text box's, a zone's (through its
// image and box) or any object view's, by its parents.
TXBKpage* pageViewOf(QWidget* control)
{
    // Starts at the control itself, so a page view passed in is its own answer.
    for (QWidget* w = control; w; w = w->parentWidget())
        if (auto* page = qobject_cast<TXBKpage*>(w))
            return page;
    return nullptr;
}

void SetStaysOnTop(QWidget& form, bool onTop)
{
    // Leaves early when the flag already matches, which spares a visible window from being hidden
    // and shown again.
    if (bool(form.windowFlags() & Qt::WindowStaysOnTopHint) == onTop)
        return;
    // Changing the flags hides a shown window.
    const bool shown = form.isVisible();
    form.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (shown)
        form.show();
}

} // namespace

// Takes ownership of the new services. A null pointer is ignored, so the ones in place stay.
void TMainForm::SetDialogServices(std::unique_ptr<DialogServices> services)
{
    if (services)
        m_dialogServices = std::move(services);
}

// Acts only on a dialog whose form class is TFcerca; other windows pass through unchanged.
void TMainForm::ApplySearchWindowStyle(QWidget& form)
{
    const auto* dialog = qobject_cast<const DialogBase*>(&form);
    if (!dialog || dialog->FormClass() != "TFcerca")
        return;
    SetStaysOnTop(form, ReadOption("CercaTop") == "1");
}

void TMainForm::ApplySearchWindowsStyle()
{
    // The search window waits hidden for its next command; the link
    // exploration keeps its place on screen.
    const bool onTop = ReadOption("CercaTop") == "1";
    if (TFcerca* search = searchWindow()) {
        // Hidden before the style changes, so SetStaysOnTop finds it not visible and does not show
        // it again.
        search->hide();
        SetStaysOnTop(*search, onTop);
    }
    if (TFricerca* exploration = linkExploration())
        SetStaysOnTop(*exploration, onTop);
}

// Returning normally means the command may go on; a refusal leaves by SilentAbort. Cancel always
// refuses, with an error if there is text for one, while Ask refuses unless the answer is Yes.
void TMainForm::GuardLowResources()
{
    const LowResourcesCheck check = LowResources(true);
    MessageBoxes& boxes = *m_services->messages;
    if (check.action == LowResourcesCheck::Action::Cancel) {
        if (!check.text.empty())
            boxes.ShowError(check.text);
        throw SilentAbort();
    }
    if (check.action == LowResourcesCheck::Action::Ask && boxes.AskYesNo(check.text) != kIdYes)
        throw SilentAbort();
}

// Does nothing and returns false in viewer mode; RunViewerDialogCommand is the way in without that
// test.
bool TMainForm::RunDialogCommand(const std::function<void()>& command)
{
    if (m_viewerMode)
        return false;
    return runDialogCommand(command);
}

bool TMainForm::RunViewerDialogCommand(const std::function<void()>& command) { return runDialogCommand(command); }

bool TMainForm::runDialogCommand(const std::function<void()>& command)
{
    const bool ran = m_commands.run([&] {
        // Checked inside the run and before the command, so a refusal skips the whole command
        // body.
        GuardLowResources();
        command();
    });
    // The refresh is a run of its own, without the resource check, and its result is not returned.
    // It is skipped once m_closed is set, since the command itself may have closed the window.
    if (!m_closed)
        m_commands.run([this] { UpdateFromSelection(); });
    return ran;
}

namespace {

// The callbacks hold formLim, the editor and the window by reference, so all three must outlive
// the dialog. The callers pass the window's own members.
std::unique_ptr<TFopzProg> makeOptionsDialog(TMainForm& window, TInsiemeCornici& editor, int& formLim)
{
    ProgramOptionsHost host;
    host.spellChecker = &window.OzSpellChecker1();
    host.editor = &editor;
    host.formLim = [&formLim] { return formLim; };
    host.setFormLim = [&formLim](int value) { formLim = value; };
    host.loadOptions = [&window] { window.LoadOptions(); };
    host.setDocumentLanguage = [&window](int lcid) {
        // The header field holds 16 bits, so higher bits of the language number are cut off: 1040
        // is stored as 1040, but 66576 would be too.
        window.mainXBKset().Header().setU16(XBKheader::LanguageAt, std::uint16_t(lcid));
    };
    host.stopPlacements = [&window] { window.formPlacements().StopStoring(); };
    return std::make_unique<TFopzProg>(window.dialogServices(), std::move(host), &window);
}

} // namespace

void TMainForm::Opzionidelprogramma1Click()
{
    RunDialogCommand([this] {
        auto dialog = makeOptionsDialog(*this, *m_editor, m_formLim);
        dialog->ShowTab(TFopzProg::StartTab::Editor);
        RunPerUseDialog(std::move(dialog));
        // The dialog opens the checker when it was not.
        spellCheckerChanged();
    });
}

// Does not go through RunDialogCommand, so it adds no resource check and no refresh from the
// selection. The image editing dialog calls it while it is itself open.
void TMainForm::ShowExtensionOptions(bool imageEdit)
{
    auto dialog = makeOptionsDialog(*this, *m_editor, m_formLim);
    dialog->ShowTab(TFopzProg::StartTab::Helper);
    if (imageEdit)
        dialog->SetImageEditLabels();
    RunPerUseDialog(std::move(dialog));
    spellCheckerChanged();
}

// The reference is both input and output: it tells the chooser what to preselect, and it changes
// only when something is chosen.
void TMainForm::PickReference(QObject* /*sender*/, std::uint8_t code, std::int32_t& reference)
{
    if (m_viewerMode)
        return;
    CommandRunner::BusyScope busy(m_commands);
    if (code == kPickImage) {
        if (!m_pickers.image)
            return;
        std::optional<PickedImage> picked = m_pickers.image(reference);
        if (!picked)
            return;
        TXBKoggetto* image = picked->chosen;
        // A new image has to be registered before its reference is read; registering takes over
        // ownership, and the registered object replaces the chosen one.
        if (picked->unregistered)
            image = TXBKoggetto::Register(std::move(picked->unregistered), -1);
        else if (image && !image->Registered())
            return; // an unregistered image the chooser keeps is not the document's to take
        if (image)
            reference = image->GetRef();
    } else if (code >= kPickPageFirst && code <= kPickPageLast) {
        TXBKoggetto* preselected = m_document->ObjectByRef(reference);
        // Without a page chooser installed, the link target picker is used with the same
        // preselected object.
        TXBKoggetto* chosen = m_pickers.page ? m_pickers.page(preselected) : PickLinkTarget(4, preselected);
        if (chosen)
            reference = chosen->GetRef();
    }
}

TXBKpage* TMainForm::GetCurrentPage()
{
    QWidget* control = m_popupControl ? m_popupControl.data() : (m_editor ? m_editor->ActiveControl() : nullptr);
    if (!control)
        return nullptr;
    // The page found is remembered. A control outside any page view therefore gives the last page
    // remembered, while having no control at all gives null.
    if (TXBKpage* page = pageViewOf(control))
        m_currentPage = page;
    return static_cast<TXBKpage*>(m_currentPage.data());
}

// Null when there is no current page view.
TXBKtesto* TMainForm::GetCurrentText()
{
    TXBKpage* page = GetCurrentPage();
    return page ? page->ShownPage() : nullptr;
}

} // namespace kq::writer
