// The main window's object commands: the property dialogs of embedded
// objects (from a double click or a pop-up menu), the floating-frame
// commands and the spell check of the page or of the whole book.
#include "writer/MainForm.h"
#include "editor/spell/TOzSpellChecker.h"

#include "components/qt/TOzSpinEdit.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/QtMediaPlayback.h"
#include "editor/qt/TMyyButton.h"
#include "editor/qt/TMyyFloating.h"
#include "editor/qt/TMyyVisual.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKpage.h"
#include "model/ObjectStates.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/TXBKtesto.h"
#include "writer/dialogs/base/PerUseDialog.h"
#include "writer/dialogs/links/TFancora.h"
#include "writer/dialogs/objects/TFFloat.h"
#include "writer/dialogs/objects/TFcommenti.h"
#include "writer/dialogs/objects/TFmultimedia.h"
#include "model/u3UtilsOptions.h"
#include "platform/SystemInfo.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace kq::writer {

namespace {

// The three pop-ups whose property commands hand their menu to PopupTargetObject. That menu is how
// it knows a remembered control may be used.
constexpr const char* kInputPopup = "PopupMenuInput";
constexpr const char* kButtonPopup = "PopupMenuButton";
constexpr const char* kSimplePopup = "PopupMenuSemplice";

// Climbs from the widget itself through its parents and returns the first one of type View, or
// null when there is none. A null widget gives null, so callers can pass a parent without testing
// it.
template <class View>
View* viewAt(QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (auto* view = qobject_cast<View*>(w))
            return view;
    return nullptr;
}

// A standard control sits inside an object view; anything else stands alone.
bool standardControl(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w)
           || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractButton*>(w)
           || qobject_cast<const QComboBox*>(w) || qobject_cast<const QListWidget*>(w);
}

// Finds the object a control stands for. An object view answers for itself; a standard control,
// such as the line edit inside a view, is traced up to the view that holds it. Any other widget
// gives null, even when some parent of it is an object view.
TXBKoggetto* objectOfControl(QWidget* control)
{
    if (auto* view = qobject_cast<TMyyVisual*>(control))
        return view->Object();
    // The search starts at the parent, because the cast above has already shown that the control
    // is not a view.
    if (control && standardControl(control))
        if (auto* view = viewAt<TMyyVisual>(control->parentWidget()))
            return view->Object();
    return nullptr;
}

// The floating-frame dialog's page chooser: the link dialog choosing a page.
FloatHost floatHost(TMainForm& window, TXBKset* document)
{
    // The lambda keeps the window by reference and the document by raw pointer, so a host must not
    // outlive either of them. The callers here build one for each dialog and don't store it.
    return {document, [&window, document](QWidget*, std::int32_t preselected) -> std::optional<std::int32_t> {
                TXBKoggetto* chosen = window.PickLinkTarget(5, document->ObjectByRef(preselected));
                // No choice becomes nullopt and not some number, so the dialog can tell a
                // cancelled choice from any page reference.
                if (!chosen)
                    return std::nullopt;
                return chosen->GetRef();
            }};
}

// Both ends of this range count: ShowObjectProperties sends short objects with states 10, 11, 12
// and 13 to the TFcommenti dialog, while 9 and 14 are left out.
constexpr std::uint8_t kFirstInsertedObject = 10;
// The reference picker's request for an image.
constexpr std::uint8_t kImageMarker = 21;
constexpr std::uint8_t kLastInsertedObject = 13;

} // namespace

// Gathers what TFcommenti needs from the window, so the dialog doesn't depend on TMainForm itself.
// A new host is made for each dialog; the document pointer is the one current at that moment,
// while the callbacks ask the window each time they are called.
CommentiHost TMainForm::commentiHost()
{
    CommentiHost host;
    host.document = m_document.get();
    // The page being edited: the window command's link is listed with the
    // copy the object goes into, which replaces the stored page at save.
    host.currentText = [this]() -> TXBKoggetto* {
        ForgetCurrentPage();
        TXBKpage* page = GetCurrentPage();
        return page ? page->WorkingPage() : nullptr;
    };
    host.chooseWindowPage = [this](QWidget*, TXBKoggetto* preselected) { return PickLinkTarget(7, preselected); };
    host.userName = systemInfo().userName;
    host.pickReference = [this](QObject* sender, std::uint8_t code, std::int32_t& reference) {
        PickReference(sender, code, reference);
    };
    return host;
}

// Runs TFcommenti on an existing object, or with a null object to make a new one. There are two
// results: the return value says whether OK was chosen, and a newly made object is left in
// m_madeObject for the caller to take.
bool TMainForm::runCommenti(TXBKoggetto* object, int page)
{
    auto dialog = std::make_unique<TFcommenti>(dialogServices(), commentiHost(), this);
    dialog->EditObject = object;
    dialog->SetStartPage(TFcommenti::Page(page));
    // The dialog is handed over by move below, so it can't be asked for anything afterwards. The
    // callback copies its results into these two locals while it still exists.
    TXBKoggetto* target = nullptr;
    std::unique_ptr<TXBKoggetto> made;
    const bool ok = RunPerUseDialog<TFcommenti>(std::move(dialog), [&](TFcommenti& d) {
        target = d.EditTarget();
        made = d.TakeMadeObject();
    }) == DialogBase::kResultOk;
    if (ok)
        m_editor->SetModified();
    // Assigned after a cancel too. The null then replaces whatever an earlier call left behind, so
    // a caller never picks up an old object.
    m_madeObject = std::move(made);
    // Stays null unless the dialog named an object to go on with; only then does the editor move
    // to that object's page.
    if (target)
        m_editor->PostGoToPage(target->Index());
    return ok;
}

// The counterpart of commentiHost for TFmultimedia, with the library, playback, option storage and
// the pickers added.
MultimediaHost TMainForm::multimediaHost()
{
    MultimediaHost host;
    host.document = m_document.get();
    host.library = m_library.get();
    // The dialog offers the custom component exactly when the menu item is visible, so hiding the
    // item withdraws both. Without such an item the host keeps its default.
    if (QAction* customItem = action("Componentepersonalizzato1"))
        host.customOffered = customItem->isVisible();
    host.makePlayback = QtMediaServices().makePlayback;
    host.chooseFile = [this](QWidget*) { return PickLinkTarget(11, nullptr); };
    host.choosePageOrFile = [this](QWidget*, TXBKoggetto* preselected) { return PickLinkTarget(4, preselected); };
    host.editFile = m_albumEditFile;
    host.chooseImage = [this](QWidget*, std::int32_t preselected) -> TXBKoggetto* {
        // PickReference reports its choice by changing this number in place. An unchanged number
        // is read as no choice: starting from 12, a result of 12 gives null and a result of 15
        // gives the object with reference 15. Choosing the preselected image again therefore also
        // gives null.
        std::int32_t reference = preselected;
        PickReference(nullptr, kImageMarker, reference);
        return reference == preselected ? nullptr : m_document->ObjectByRef(reference);
    };
    host.pickReference = [this](QObject* sender, std::uint8_t code, std::int32_t& reference) {
        PickReference(sender, code, reference);
    };
    host.loadLibrary = [this](const std::filesystem::path& file) { return m_library->LoadFromFile(file); };
    // The option names a library file, and the dialog needs its folder: /media/sets/base would
    // give /media/sets.
    host.libraryFolder = std::filesystem::path(ReadOption("DefaultLib")).parent_path();
    host.readOption = [](const char* name) { return ReadOption(name); };
    host.writeOption = [](const char* name, const std::string& value) { WriteOption(name, value); };
    return host;
}

// Runs TFmultimedia and passes a newly made object to the caller, who then owns it. Null stands
// for nothing made, as after a cancel, and the document is marked modified only on OK.
std::unique_ptr<TXBKoggetto> TMainForm::runMultimedia(TXBKoggetto* object, int page)
{
    auto dialog = std::make_unique<TFmultimedia>(dialogServices(), multimediaHost(), this);
    dialog->EditObject = object;
    dialog->SetStartPage(TFmultimedia::Page(page));
    std::unique_ptr<TXBKoggetto> made;
    if (RunPerUseDialog<TFmultimedia>(std::move(dialog), [&](TFmultimedia& d) { made = d.TakeMadeObject(); })
        == DialogBase::kResultOk)
        m_editor->SetModified();
    return made;
}

void TMainForm::AniButtonClick()
{
    // Viewers don't insert, and until m_objectInsertPath is set there is nothing to insert
    // through; in both cases the command does nothing.
    if (m_viewerMode || !m_objectInsertPath)
        return;
    // The insert path is given a function that makes the object, not the object itself, so the
    // path decides when the dialog opens and receives the result directly.
    m_objectInsertPath([this] { return runMultimedia(nullptr, TFmultimedia::kMedia); });
}

void TMainForm::Componentepersonalizzato1Click()
{
    if (m_viewerMode || !m_objectInsertPath)
        return;
    m_objectInsertPath([this] { return runMultimedia(nullptr, TFmultimedia::kCustom); });
}

// One command for three kinds of insert, told apart by the item's name: Annotazioni1 opens the
// annotation page, Lanciafinestre1 the window page, and any other item or a null sender the HTML
// page.
void TMainForm::InMezzoAlTestoClick(QAction* sender)
{
    if (m_viewerMode || !m_objectInsertPath)
        return;
    const QString name = sender ? sender->objectName() : QString();
    const int page = name == QLatin1String("Annotazioni1")     ? TFcommenti::kAnnotation
                     : name == QLatin1String("Lanciafinestre1") ? TFcommenti::kWindow
                                                                : TFcommenti::kHtml;
    // The result of runCommenti can be ignored, since after a cancel m_madeObject is null and so
    // is the returned pointer. Moving it out also leaves the member empty for the next insert.
    m_objectInsertPath([this, page]() -> std::unique_ptr<TXBKoggetto> {
        runCommenti(nullptr, page);
        return std::move(m_madeObject);
    });
}

CommandHandlers TMainForm::objectCommandHandlers()
{
    // Calls the method directly, without a runner. Each method listed below starts its own runner
    // where it needs one, so adding one here would nest them.
    auto command = [this](void (TMainForm::*method)()) -> CommandHandler {
        return [this, method](QAction&) { (this->*method)(); };
    };
    return {
        {"ProprietaOggettoInClick", command(&TMainForm::ProprietaOggettoInClick)},
        {"ProprietaBottoniClick", command(&TMainForm::ProprietaBottoniClick)},
        {"ProprietaSempliceClick", command(&TMainForm::ProprietaSempliceClick)},
        {"PrecedenteFloatClick", command(&TMainForm::PrecedenteFloatClick)},
        {"ProprietaFloatingClick", command(&TMainForm::ProprietaFloatingClick)},
        {"EditaFloatingClick", command(&TMainForm::EditaFloatingClick)},
        {"FloatingButtonClick", command(&TMainForm::FloatingButtonClick)},
        {"InMezzoAlTestoClick", [this](QAction& a) { InMezzoAlTestoClick(&a); }},
        {"AniButtonClick", command(&TMainForm::AniButtonClick)},
        {"Componentepersonalizzato1Click", command(&TMainForm::Componentepersonalizzato1Click)},
        {"MenuItem12Click", command(&TMainForm::Componentepersonalizzato1Click)},
        {"SeguicollegamentoBtnClick", command(&TMainForm::SeguicollegamentoBtnClick)},
        {"Vaiapaginariferita1Click", command(&TMainForm::Vaiapaginariferita1Click)},
        {"Segui1Click", command(&TMainForm::Segui1Click)},
        {"Vaiaprossimaslide1Click", command(&TMainForm::Vaiaprossimaslide1Click)},
        {"Controlloortografia1Click", command(&TMainForm::Controlloortografia1Click)},
        {"Controlloortografiaipertesto1Click", command(&TMainForm::Controlloortografiaipertesto1Click)},
    };
}

void TMainForm::setupObjectCommands()
{
    // Objects report a request for their properties through the editor's signal. It goes to
    // EditorProperties and not straight to ShowObjectProperties, because the editor may be
    // read-only.
    connect(m_editor, &TXBKCustomFrameSet::OnProperties, this, [this](TXBKoggetto* object) { EditorProperties(object); });
    setupPopupPreparation();
}

// Chooses the dialog by the object's kind and, for short objects, by its state. It is shared by
// the editor's signal and the pop-up commands. An object that matches no case opens nothing, and
// the editor still gets the focus back.
void TMainForm::ShowObjectProperties(TXBKoggetto* object)
{
    if (m_viewerMode || !object)
        return;
    RunDialogCommand([this, object] {
        if (object->Kind() == shortObj && object->State() == ShortObjectStates::Anchor) {
            auto dialog = std::make_unique<TFancora>(dialogServices(), this);
            auto fields = object->Record().ShortObject();
            dialog->Eancora->SetValue(fields.Value());
            // The field was filled before the dialog opened, and the value goes back only inside
            // this callback. It is stored first and the view redrawn from the object second; the
            // other way round, the view would show the old value.
            RunPerUseDialog<TFancora>(std::move(dialog), [&](TFancora& d) {
                fields.SetValue(d.Eancora->Value());
                // Gives null when the object has no view at present or one of another class. The
                // value is stored all the same.
                if (auto* view = qobject_cast<TMyyVisual*>(object->View()))
                    view->UpdateFromObject();
                m_editor->SetModified();
            });
        }
        if (object->Kind() == shortObj && object->State() >= kFirstInsertedObject
            && object->State() <= kLastInsertedObject)
            runCommenti(object, TFcommenti::kAnnotation);
        // An existing object is being edited, so the return value isn't needed; anything it held
        // would be destroyed right here.
        if (object->Kind() == multiMedia)
            (void)runMultimedia(object, TFmultimedia::kMedia);
    });
    // Outside the runner, so that the focus returns once the dialog and the command are both over.
    m_editor->FocusActive();
}

// Finds the object a pop-up command is meant for. With a menu and a remembered control, that
// control decides, even if it stands for no object; otherwise the editor's active control is used.
// With a null menu the remembered control is neither used nor cleared.
TXBKoggetto* TMainForm::PopupTargetObject(QMenu* menu)
{
    QWidget* remembered = menu ? m_popupControl.data() : nullptr;
    if (menu && remembered) {
        // Used once and then forgotten, so a later command started without a pop-up can't act on
        // the control of an earlier one.
        m_popupControl = nullptr;
        return objectOfControl(remembered);
    }
    // Here the active control must itself be an object view; unlike in objectOfControl, its
    // parents are not searched.
    auto* view = qobject_cast<TMyyVisual*>(m_editor->ActiveControl());
    return view ? view->Object() : nullptr;
}

// Finds the floating frame meant by a pop-up command: the remembered control itself, then the
// frame around it, then the frame around the editor's active control. A button inside a frame, for
// example, leads to that frame through its object view.
TMyyFloating* TMainForm::PopupFloatingFrame()
{
    QWidget* remembered = m_popupControl.data();
    // Cleared before anything is tested, so the control is used up even when no frame is found. A
    // second call within the same command would see only the active control.
    m_popupControl = nullptr;
    if (remembered) {
        if (auto* floating = qobject_cast<TMyyFloating*>(remembered))
            return floating;
        // An object view or a text box inside a frame: the frame that holds it.
        if (qobject_cast<TMyyVisual*>(remembered) || qobject_cast<TXBKbox*>(remembered))
            if (auto* floating = viewAt<TMyyFloating>(remembered->parentWidget()))
                return floating;
    }
    // After a command the menu has forgotten its control: the frame that is,
    // or holds, the current control is still the one meant.
    return viewAt<TMyyFloating>(m_editor->ActiveControl());
}

// The read-only test belongs to this path alone. The pop-up commands call ShowObjectProperties
// directly, and that checks only for viewer mode.
void TMainForm::EditorProperties(TXBKoggetto* object)
{
    if (!m_viewerMode && !m_editor->ReadOnly())
        ShowObjectProperties(object);
}

void TMainForm::ProprietaOggettoInClick() { ShowObjectProperties(PopupTargetObject(CommandMenu(*this, kInputPopup))); }

void TMainForm::ProprietaBottoniClick() { ShowObjectProperties(PopupTargetObject(CommandMenu(*this, kButtonPopup))); }

void TMainForm::ProprietaSempliceClick()
{
    // Looks at the remembered control without clearing it, because PopupTargetObject still has to
    // read it. The control must itself be an object view; when none is remembered, the command
    // stops here and doesn't fall back on the active control.
    if (qobject_cast<TMyyVisual*>(m_popupControl.data()))
        ShowObjectProperties(PopupTargetObject(CommandMenu(*this, kSimplePopup)));
}

// Has no viewer test, unlike the commands below that edit: going back inside a frame is part of
// reading.
void TMainForm::PrecedenteFloatClick()
{
    if (TMyyFloating* floating = PopupFloatingFrame(); floating && floating->NestedSet())
        floating->NestedSet()->GoLastVisited();
    m_editor->FocusActive();
}

void TMainForm::ProprietaFloatingClick()
{
    if (m_viewerMode)
        return;
    // The frame is settled before the runner and the dialog start, since finding it uses up the
    // remembered control and may depend on which control is active.
    TMyyFloating* floating = PopupFloatingFrame();
    if (!floating || !floating->Object())
        return;
    m_commands.run([this, floating] {
        auto dialog = std::make_unique<TFFloat>(dialogServices(), floatHost(*this, m_document.get()), this);
        dialog->EditObject = floating->Object();
        // The result of exec isn't looked at: the dialog works on EditObject, and no new object
        // has to be collected as in FloatingButtonClick.
        dialog->exec();
    });
    m_editor->FocusActive();
}

void TMainForm::EditaFloatingClick()
{
    if (m_viewerMode)
        return;
    // Opens the frame's main page in the main editor, where it is edited like any other page and
    // not inside the frame.
    if (TMyyFloating* floating = PopupFloatingFrame(); floating && floating->NestedSet())
        m_editor->PostGoToPage(floating->NestedSet()->MainPageNumber());
}

void TMainForm::FloatingButtonClick()
{
    if (m_viewerMode || !m_objectInsertPath)
        return;
    m_objectInsertPath([this]() -> std::unique_ptr<TXBKoggetto> {
        auto dialog = std::make_unique<TFFloat>(dialogServices(), floatHost(*this, m_document.get()), this);
        // The frame's home page is the page it goes into.
        const TXBKtesto* page = GetCurrentText();
        // Without a current text the home page is 0.
        dialog->NewHomePage = page ? page->GetRef() : 0;
        std::unique_ptr<TXBKoggetto> made;
        // The new frame has to be taken in the callback, while the dialog still exists. If nothing
        // is taken, null goes back to the insert path.
        RunPerUseDialog<TFFloat>(std::move(dialog), [&](TFFloat& d) { made = d.TakeMadeObject(); });
        return made;
    });
}

void TMainForm::Controlloortografia1Click()
{
    if (m_viewerMode)
        return;
    m_commands.run([this] {
        // The check comes first, within the same run, because the report reads the state in which
        // the check left the spell checker.
        m_editor->SpellCheckFromCaret();
        reportSpellCheckEnd();
    });
    m_editor->FocusActive();
}

// Differs from Controlloortografia1Click only in its reach: the whole document instead of the text
// from the caret on.
void TMainForm::Controlloortografiaipertesto1Click()
{
    if (m_viewerMode)
        return;
    m_commands.run([this] {
        m_editor->SpellCheckDocument();
        reportSpellCheckEnd();
    });
    m_editor->FocusActive();
}

// Shared by both spell-check commands. It stays silent when the checker isn't open or was
// cancelled, so the message appears only if both conditions hold.
void TMainForm::reportSpellCheckEnd()
{
    // The dialog closes by itself once nothing is left: say so, unless the
    // author closed it.
    if (m_spellChecker->IsOpen() && !m_spellChecker->Cancelled())
        m_services->Messages().ShowInfo(kSpellCheckDone);
}

} // namespace kq::writer
