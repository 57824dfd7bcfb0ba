// The main window's link commands: linking the selected text, an image or
// a zone through the link dialog, the address made of the selected text,
// the link to the last inserted anchor, and following the link under the
// caret or a pop-up menu.
#include "writer/MainForm.h"

#include "editor/TXBKTextAttributes.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyImage.h"
#include "editor/qt/TMyyZona.h"
#include "editor/qt/TXBKbox.h"
#include "model/ObjectRecordEmbeddedKinds.h"
#include "model/ObjectStates.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/uMsgDirBoxes.h"
#include "platform/qt/DataFolders.h"
#include "writer/SilentAbort.h"
#include "writer/dialogs/base/PerUseDialog.h"
#include "writer/dialogs/links/TFCollega.h"
#include "writer/dialogs/search/TFTrovaFile.h"

#include <QAction>
#include <QPointer>

namespace kq::writer {

namespace {

constexpr const char* kMainFormLinkCommandsSelectFirst = "Seleziona prima un'immagine o un blocco di testo!";
constexpr const char* kNoZoneAnchor = "Problem detected #3. (Definiscicollancora1)";
constexpr std::uint8_t kShowAnchorOnPage = 6;

// The search starts at the control's parent, so a control that is itself a TXBKbox yields the box
// around it, not itself. Null comes back for a null control or one with no box above it.
TXBKbox* boxOfMainFormLinkCommands(QWidget* control)
{
    for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* box = qobject_cast<TXBKbox*>(w))
            return box;
    return nullptr;
}

// Tells a real selection from a bare caret by unequal start and end indices. A null box counts as
// no selection, so callers can pass the result of a failed qobject_cast straight in.
bool hasSelection(const TXBKbox* box) { return box && box->SelStartIndex() != box->SelEndIndex(); }

// Failures of following a link are not the user's to see here.
template <class F>
void ignoring(F f)
{
    // Whatever f throws ends here, so the enclosing command carries on:
    // Collegamentoautoreferente1Click still restores the focus and refreshes the interface after a
    // failed link.
    try {
        f();
    } catch (...) {
    }
}

} // namespace

// The one link dialog is shared by the commands here and kept in m_fcollega. PickLinkTarget
// fetches it a second time to read the choice, so both calls must give the same form. Its fields
// outlast a run: each caller sets Mode and the other inputs it depends on before exec.
TFCollega& TMainForm::FetchLinkDialog()
{
    return GetCachedDialog(m_fcollega, [this] {
        CollegaHost host;
        host.document = m_document.get();
        host.editor = m_editor;
        host.cursors = m_cursors.get();
        host.saveAs = [this] { FileSaveAs(); };
        host.deleteObjects = [this](const std::vector<TXBKoggetto*>& objects) { DeleteObjects(objects); };
        host.findFile = [this](QWidget*, int mode, const QString& caption, const QString& preset) -> std::optional<QString> {
            auto finder = std::make_unique<TFTrovaFile>(dialogServices(), m_document->SharedServices(), this);
            finder->Mode = std::uint8_t(mode);
            if (!caption.isEmpty())
                finder->setWindowTitle(caption);
            if (!preset.isEmpty())
                finder->SetSingleFile(preset);
            // The finder is moved into RunPerUseDialog, so its ChosenFile is copied out through
            // the callback. A result other than OK gives no value, which keeps a cancelled search
            // apart from an empty name.
            QString chosen;
            if (RunPerUseDialog<TFTrovaFile>(std::move(finder), [&](TFTrovaFile& f) { chosen = f.ChosenFile; }) !=
                DialogBase::kResultOk)
                return std::nullopt;
            return chosen;
        };
        host.templateFolders = [] { return DataFolderCandidates("quorin", "Templates"); };
        return new TFCollega(dialogServices(), std::move(host), this);
    });
}

// Runs the dialog just to pick something. The cleared OnLinkChosen keeps the choice from being put
// on the editor's selection; the caller reads it from the form afterwards.
bool TMainForm::RunLinkDialog(std::uint8_t mode, TXBKoggetto* preselected)
{
    TFCollega& form = FetchLinkDialog();
    form.Mode = mode;
    form.CurrentObject = preselected;
    form.OnLinkChosen = nullptr;
    return form.exec() == DialogBase::kResultOk;
}

// Null means the dialog was not accepted. Otherwise the result is either an object that existed
// already, returned as it is, or one the dialog made, which is kept through KeepMadeLinkObject
// first.
TXBKoggetto* TMainForm::PickLinkTarget(std::uint8_t mode, TXBKoggetto* preselected)
{
    if (!RunLinkDialog(mode, preselected))
        return nullptr;
    TFCollega& form = FetchLinkDialog();
    TXBKoggetto* chosen = form.ChosenObject;
    // The returned pointer must replace chosen: when an equal address is already registered, the
    // made object is destroyed and the old pointer would dangle.
    if (std::unique_ptr<TXBKoggetto> made = form.TakeMadeObject(chosen))
        chosen = KeepMadeLinkObject(std::move(made));
    return chosen;
}

// Takes ownership of a new link object and returns the one to use from now on. An internetLink
// equal to a registered one is dropped in favour of that one, so the document does not collect
// copies of the same address; other kinds go straight to Register.
TXBKoggetto* TMainForm::KeepMadeLinkObject(std::unique_ptr<TXBKoggetto> made)
{
    if (made && made->Kind() == internetLink)
        if (TXBKoggetto* equal = m_document->FindEqualObject(*made); equal && equal->Registered())
            return equal;
    return TXBKoggetto::Register(std::move(made));
}

// Opens the dialog in mode 10 with the file and page already filled in. CurrentObject and
// OnLinkChosen are cleared because an earlier use of the shared dialog may have left them set.
void TMainForm::CopyPageFromDocument(const std::filesystem::path& source, std::int32_t page)
{
    TFCollega& form = FetchLinkDialog();
    form.Mode = 10;
    form.CurrentObject = nullptr;
    form.OnLinkChosen = nullptr;
    form.PasteFile = QString::fromStdString(source.string());
    form.PastePage = page;
    form.exec();
    m_editor->FocusActive();
}

// Puts the object on whatever the editor has active: the selected text of a box, or a zone. Null
// is a valid object, and LinkSelection passes it for text when LinkButton is already checked. The
// dialog may be null too, when the object does not come from it.
void TMainForm::LinkChosen(TFCollega* dialog, TXBKoggetto* object)
{
    CommandRunner::BusyScope busy(m_commands);
    QWidget* control = m_editor->ActiveControl();
    auto* box = qobject_cast<TXBKbox*>(control);
    auto* zone = qobject_cast<TMyyZona*>(control);
    const bool text = box && hasSelection(box) && box->GetTextAttributes();
    // The made object is taken from the dialog only when there is a place to put the link;
    // otherwise it stays with the dialog. It has to be kept before SetLink or SetLinkObject, since
    // keeping it may change the pointer.
    if ((text || zone) && object && dialog && !object->Registered())
        if (std::unique_ptr<TXBKoggetto> made = dialog->TakeMadeObject(object))
            object = KeepMadeLinkObject(std::move(made));
    if (text)
        box->GetTextAttributes()->SetLink(object);
    else if (zone) {
        zone->SetLinkObject(object);
        m_editor->SetModified();
    }
    if (object && object->Kind() == testoHtml)
        AddVisitedPage(object->Index());
    m_editor->FocusActive();
}

// Acts as a toggle on the active box's selection: a checked LinkButton takes the link off, an
// unchecked one opens the dialog. True means a link was removed or the dialog ended with OK.
// Without selected text the user gets a message and nothing changes.
bool TMainForm::LinkSelection()
{
    CommandRunner::BusyScope busy(m_commands);
    auto* box = qobject_cast<TXBKbox*>(m_editor->ActiveControl());
    if (!hasSelection(box)) {
        m_services->messages->ShowInfo(kMainFormLinkCommandsSelectFirst);
        return false;
    }
    bool result = false;
    QAction* button = action("LinkButton");
    if (button && button->isChecked()) {
        LinkChosen(nullptr, nullptr);
        button->setChecked(false);
        result = true;
    } else {
        TFCollega& form = FetchLinkDialog();
        form.Mode = 0;
        form.PageChanged = 0;
        // The dialog applies its choice through this callback during exec. It is cleared again
        // afterwards because the form is kept for other commands.
        form.OnLinkChosen = [this](TFCollega& dialog, TXBKoggetto*& object) { LinkChosen(&dialog, object); };
        result = form.exec() == DialogBase::kResultOk;
        form.OnLinkChosen = nullptr;
        // PageChanged was set to 0 before exec. Any other value now means the dialog changed it,
        // and the button is then left to UpdateTextInterface.
        if (result && form.PageChanged == 0 && button)
            button->setChecked(true);
    }
    m_editor->FocusActive();
    UpdateTextInterface();
    return result;
}

// Qt has already flipped a checkable action when its click arrives. With LinkButton unchecked, the
// click checks it, the code below unchecks it, and LinkSelection then reads unchecked and opens
// the dialog. Other senders keep their state.
void TMainForm::LinkButtonClick(QAction* sender)
{
    if (m_updating)
        return;
    // The button shows the state before the click: the command decides.
    if (sender && sender->objectName() == QLatin1String("LinkButton"))
        sender->setChecked(!sender->isChecked());
    RunDialogCommand([this] { LinkSelection(); });
}

// Links a picture by selecting it as an object in its surrounding text and then running
// LinkSelection, which works on a box's selection and knows nothing of images.
void TMainForm::LinkImmagineClick(QAction* sender)
{
    if (m_updating)
        return;
    if (sender && sender->objectName() == QLatin1String("LinkImmagine"))
        sender->setChecked(!sender->isChecked());
    RunDialogCommand([this] {
        QWidget* control = m_editor->ActiveControl();
        auto* image = qobject_cast<TMyyImage*>(control);
        // With a zone active, the link goes to the zone's image, not to the zone; LinkZoneClick
        // serves the zone itself.
        if (auto* zone = qobject_cast<TMyyZona*>(control))
            image = zone->Image();
        TXBKbox* box = image ? boxOfMainFormLinkCommands(image) : nullptr;
        if (!box || !box->SelectEmbeddedControl(image))
            return;
        const int page = m_editor->MainPageNumber();
        // The dialog may rebuild the page's views, the picture's among them.
        const QPointer<TMyyImage> picture(image);
        // The button was put back to its old state above, so one flip shows the new one: unchecked
        // becomes checked after linking, checked becomes unchecked after removal. A cancelled
        // dialog leaves it alone.
        if (LinkSelection())
            if (QAction* button = action("LinkImmagine"))
                button->setChecked(!button->isChecked());
        // The picture gets the focus back only if its view still exists, the same page is shown
        // and the view accepts focus.
        if (picture && m_editor->MainPageNumber() == page && picture->focusPolicy() != Qt::NoFocus) {
            picture->setFocus();
            m_editor->FocusActive();
        }
    });
}

void TMainForm::LinkZoneClick()
{
    RunDialogCommand([this] {
        auto* zone = qobject_cast<TMyyZona*>(m_editor->ActiveControl());
        TFCollega& form = FetchLinkDialog();
        form.Mode = 0;
        form.PageChanged = 0;
        TXBKoggetto* link = zone ? zone->LinkObject() : nullptr;
        // A speclink is not offered as the current object; the dialog then starts with none, as it
        // does for a zone without a link.
        form.CurrentObject = link && link->Kind() != speclink ? link : nullptr;
        // The choice goes on this zone, whatever the focus selected meanwhile.
        form.OnLinkChosen = [this, target = QPointer<TMyyZona>(zone)](TFCollega& dialog, TXBKoggetto*& object) {
            // LinkChosen takes its target from the editor's active control, so the zone is made
            // current again first. The QPointer is null if the zone was destroyed while the dialog
            // was open.
            if (target)
                m_editor->SelectionChanged(target);
            LinkChosen(&dialog, object);
        };
        form.exec();
        form.OnLinkChosen = nullptr;
    });
}

// Gives the active zone a link to the anchor last inserted. The number comes from m_lastAnchor,
// which Ancora1Click sets once its anchor is in the text.
void TMainForm::Definiscicollancora1Click()
{
    m_commands.run([this] {
        auto* zone = qobject_cast<TMyyZona*>(m_editor->ActiveControl());
        if (!zone) {
            m_services->messages->ShowInfo(kNoZoneAnchor);
            return;
        }
        auto link = std::make_unique<TXBKoggetto>(m_document.get());
        (void)link->SetType(speclink);
        link->Clear();
        link->SetInUse();
        link->SetState(SpecialLinkStates::ToTarget);
        auto fields = link->Record().SpecialLink();
        fields.SetTargetMode(kShowAnchorOnPage);
        fields.SetAnchor(m_lastAnchor);
        // No target object is named: the link carries just the anchor number and the target mode.
        fields.SetTarget(kNoRef);
        zone->SetLinkObject(TXBKoggetto::Register(std::move(link)));
        m_editor->SetModified();
    });
}

// Uses the selected text itself as the address of a new internet link and puts that link on the
// same text. Nothing is made when the selection is empty.
void TMainForm::Collegamentoautoreferente1Click()
{
    if (m_viewerMode)
        return;
    m_commands.run([this] {
        TXBKbox* box = m_editor->ActiveBox();
        TXBKTextAttributes* text = box ? box->GetTextAttributes() : nullptr;
        if (text && hasSelection(box))
            ignoring([&] {
                TXBKoggetto* link = TXBKoggetto::Register(m_document->NewInternetLink(text->GetSelText()));
                text->SetLink(link);
            });
        m_editor->FocusActive();
        UpdateTextInterface();
    });
}

// Goes through EditorDoLink, the route a clicked link takes in the main window. The box is passed
// as the source, from which the click's details are worked out.
void TMainForm::Seguicollegamentodoppioclic1Click()
{
    if (m_viewerMode || m_updating)
        return;
    m_commands.run([this] {
        TXBKbox* box = m_editor->ActiveBox();
        TXBKTextAttributes* text = box ? box->GetTextAttributes() : nullptr;
        if (TXBKoggetto* link = text ? text->GetLink() : nullptr)
            ignoring([&] { EditorDoLink(box, link); });
    });
}

// Needs both a box under the pop-up menu and a current link in the editor; if either is missing
// nothing happens.
void TMainForm::Seguicollegamento1Click()
{
    m_commands.run([this] {
        auto* box = qobject_cast<TXBKbox*>(m_popupControl.data());
        if (TXBKoggetto* link = m_editor->CurrentLinkObject(); box && link)
            ignoring([&] { box->FollowLink(link->LocalRef()); });
    });
}

// Differs from Seguicollegamento1Click in the reference it hands to the box: GetRef instead of
// LocalRef.
void TMainForm::SeguiGenLinkClick()
{
    m_commands.run([this] {
        auto* box = qobject_cast<TXBKbox*>(m_popupControl.data());
        if (TXBKoggetto* link = m_editor->CurrentLinkObject(); box && link)
            ignoring([&] { box->FollowLink(link->GetRef()); });
    });
}

// The control under the pop-up menu comes first, and the active control is tried only when there
// is none. A pop-up control that is not a zone therefore ends the command, even with a zone
// active.
void TMainForm::SeguiCollZoneClick()
{
    m_commands.run([this] {
        auto* zone = qobject_cast<TMyyZona*>(m_popupControl ? m_popupControl.data() : m_editor->ActiveControl());
        if (zone)
            ignoring([&] { zone->FollowLink(); });
    });
}

} // namespace kq::writer
