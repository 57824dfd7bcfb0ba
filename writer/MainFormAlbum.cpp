// The album's commands: deleting objects with every reference to them, the
// album itself and editing a picture in another program.
#include "writer/MainForm.h"

#include "editor/SelectionStream.h"
#include "editor/TXBKTextAttributes.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TXBKbox.h"
#include "editor/qt/TXBKcursor.h"
#include "editor/qt/TXBKpage.h"
#include "model/TXBKset.h"
#include "platform/qt/Launcher.h"
#include "writer/MainFormLinks.h"
#include "writer/dialogs/base/PerUseDialog.h"
#include "writer/dialogs/images/TFalbum.h"
#include "writer/dialogs/images/TFcancella.h"
#include "writer/dialogs/images/TFeditImg.h"
#include "writer/dialogs/search/TFricerca.h"

namespace kq::writer {

int TMainForm::DeleteObjects(const std::vector<TXBKoggetto*>& objects)
{
    // Nothing chosen: nothing to show or delete.
    if (objects.empty())
        return 0;
    DeletionEditor editor;
    editor.shownPage = [this] { return m_editor ? m_editor->MainPageNumber() : -1; };
    editor.showPage = [this](int page) {
        if (m_editor)
            m_editor->SetMainPageNumber(page);
    };
    auto dialog = std::make_unique<TFcancella>(*m_document, std::move(editor), dialogServices(), this);
    dialog->SetObjects(objects);
    const int result = RunPerUseDialog(std::move(dialog));
    if (result == DialogBase::kResultOk)
        SetModified(true);
    return result;
}


namespace {

// The chooser's picture as the album and the editing dialog take it.
NewPictureObject choosePicture(const TMainForm::AlbumImageChooser& choose)
{
    NewPictureObject result;
    if (!choose)
        return result;
    std::unique_ptr<TXBKoggetto> made;
    TXBKoggetto* chosen = choose(made);
    if (made)
        result.made = std::move(made);
    else
        result.existing = chosen;
    return result;
}

} // namespace

void TMainForm::OpenAlbum(int tab, TXBKoggetto* select)
{
    if (!m_launcher)
        m_launcher = std::make_shared<DesktopLauncher>();
    AlbumHost host;
    host.flushCurrentPage = [this] { ReloadCurrentPage(); };
    // A new page is shown, not chosen: OK is what tells it was made.
    host.newPage = [this] { return RunLinkDialog(9, nullptr); };
    host.chooseImage = [this] { return choosePicture(m_albumImageChooser); };
    host.deleteObjects = [this](const std::vector<TXBKoggetto*>& objects) { return DeleteObjects(objects); };
    host.setModified = [this] { SetModified(true); };
    host.shownPage = [this] { return m_editor ? m_editor->MainPageNumber() : -1; };
    host.showPage = [this](int page) {
        if (m_editor)
            m_editor->SetMainPageNumber(page);
    };
    host.relayout = [this] {
        if (m_editor) {
            m_editor->RelayoutFrameBoxes();
            m_editor->update();
        }
    };
    // The new page's text box took the focus: no caret blinks behind the album.
    host.hideCaret = [this] {
        if (auto* box = qobject_cast<TXBKbox*>(focusWidget()))
            box->Cursor().SetActive(false);
    };
    host.closeExploration = [this] {
        if (m_fricerca)
            m_fricerca->close();
    };
    auto dialog = std::make_unique<TFalbum>(*m_document, std::move(host), *m_launcher, dialogServices(), this);
    dialog->SetTab(tab);
    dialog->SelectObject = select;
    RunPerUseDialog(std::move(dialog));
}

int TMainForm::OpenImageEditor(int mode, TXBKoggetto* placed, const QString& program, const QString& params,
                                const QStringList& arguments)
{
    if (!m_launcher)
        m_launcher = std::make_shared<DesktopLauncher>();
    EditImgHost host;
    host.openOptions = [this] { ShowExtensionOptions(true); };
    host.setModified = [this] { SetModified(true); };
    host.relayout = [this] {
        if (m_editor) {
            m_editor->RelayoutFrameBoxes();
            m_editor->update();
        }
    };
    host.replaceSelection = [this](TXBKoggetto& picture) {
        auto* box = m_editor ? qobject_cast<TXBKbox*>(m_editor->ActiveControl()) : nullptr;
        if (!box)
            return;
        std::unique_ptr<TXBKoggetto> placedPicture = m_document->AddImmagineNew(&picture);
        if (!placedPicture)
            return;
        if (TXBKTextAttributes* attributes = box->GetTextAttributes())
            attributes->DeleteSelection();
        box->PasteStream(PictureSelectionStream(*placedPicture), "Inserimento oggetti", false);
    };
    auto dialog = std::make_unique<TFeditImg>(*m_document, std::move(host), *m_launcher, dialogServices(), this);
    dialog->Mode = mode;
    dialog->PlacedImage = mode == 2 ? nullptr : placed;
    dialog->AlbumImage = mode == 2 || !placed ? nullptr : placed->GetImageObject();
    dialog->PluginProgram = program;
    dialog->PluginParams = params;
    dialog->PluginArguments = arguments;
    return RunPerUseDialog(std::move(dialog));
}

void TMainForm::Editafile1Click()
{
    TXBKoggetto* link = m_editor ? m_editor->CurrentLinkObject() : nullptr;
    if (!link)
        return;
    // The page's edits go in first; the object is found again by its
    // reference, as flushing may have replaced what the pop-up pointed at.
    const std::int32_t ref = link->GetRef();
    FlushCurrentPage();
    if (TXBKoggetto* file = m_document->ObjectByRef(ref))
        OpenAlbum(1, file);
}

void MainFormLinks::EditLinkInAlbum()
{
    // The caret stays where the click left it: the album shows no page of its own.
    m_form.OpenAlbum(4);
}

} // namespace kq::writer
