// The image dialogs behind the insert commands and the reference picker:
// the cached chooser, properties and symbol table, and the clipboard image
// dialog made for each paste.
#include "writer/MainForm.h"

#include "components/qt/TOzFileListView.h"
#include "editor/qt/TInsiemeCornici.h"
#include "editor/qt/TMyyVisual.h"
#include "editor/qt/TOzClipboard.h"
#include "editor/qt/TogBackup.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "writer/dialogs/base/PerUseDialog.h"
#include "writer/dialogs/images/TFInsSym.h"
#include "writer/dialogs/images/TFPropImm.h"
#include "writer/dialogs/images/TFimgFromClip.h"
#include "writer/dialogs/images/TFimmagini.h"
#include "writer/dialogs/search/TFTrovaFile.h"

namespace kq::writer {

namespace {

// These functions run the image dialogs and turn what the user picks into ChosenImage values.
// FetchImageChooser and FetchImageProperties return cached dialogs that are used again, so callers
// set the inputs before each exec. takeChosen reads the chooser after OK, and ProgramInsertDialogs
// wraps the dialogs in callbacks for the insert commands, where nullopt means cancelled. viewOf
// gives null for an object without a TMyyVisual view, and the edit hooks then do nothing.
TMyyVisual* viewOf(TXBKoggetto& object)
{
    return dynamic_cast<TMyyVisual*>(object.View());
}

// What the chooser gave after OK, in list order.
std::vector<ChosenImage> takeChosen(TFimmagini& chooser)
{
    std::vector<ChosenImage> images;
    // A copy, so the loop does not depend on what TakeObject does to the chooser's own list. An
    // empty list falls back to the single ChosenObject, if there is one.
    std::vector<TXBKoggetto*> objects = chooser.ChosenObjects;
    if (objects.empty() && chooser.ChosenObject)
        objects.push_back(chooser.ChosenObject);
    for (TXBKoggetto* object : objects) {
        ChosenImage image;
        // Each image carries its object in one place: what TakeObject hands over goes into
        // unregistered, and only when that is empty does chosen point at the object.
        image.unregistered = chooser.TakeObject(object);
        if (!image.unregistered)
            image.chosen = object;
        images.push_back(std::move(image));
    }
    return images;
}

} // namespace

TFimmagini& TMainForm::FetchImageChooser()
{
    return GetCachedDialog(m_fimmagini, [this] {
        auto* chooser = new TFimmagini(dialogServices(), *m_document, m_document->SharedServices(), this);
        // The cache may have let an earlier chooser go: the new one opens
        // where the user left it.
        if (!m_pictureFolder.isEmpty())
            chooser->FileListF->SetDirectory(m_pictureFolder);
        // Connected after the folder is restored, so restoring does not write back to
        // m_pictureFolder. From here on each folder change is remembered for the next chooser.
        connect(chooser->FileListF, &TOzFileListView::OnDirectoryChanged, this, [this, chooser] {
            m_pictureFolder = chooser->FileListF->Directory();
        });
        chooser->ClipartFolders = m_hooks.clipartFolders;
        chooser->SetAddressOpener([this](const QString& address) { OpenWithDesktop(address); });
        chooser->SetFinder([this](QWidget*, int mode) -> std::optional<QString> {
            auto finder = std::make_unique<TFTrovaFile>(dialogServices(), m_document->SharedServices(), this);
            finder->Mode = std::uint8_t(mode);
            QString chosen;
            if (RunPerUseDialog<TFTrovaFile>(std::move(finder), [&](TFTrovaFile& f) { chosen = f.ChosenFile; })
                != DialogBase::kResultOk)
                return std::nullopt;
            return chosen;
        });
        return chooser;
    });
}

TFPropImm& TMainForm::FetchImageProperties()
{
    return GetCachedDialog(m_fpropimm, [this] {
        PropImmHooks hooks;
        // The properties dialog takes one image: if three were chosen, the last is returned. A
        // cancel or a missing ChosenObject gives an empty ChosenImage.
        hooks.chooseImage = [this](int mode) {
            TFimmagini& chooser = FetchImageChooser();
            chooser.Mode = std::uint8_t(mode);
            if (chooser.exec() != DialogBase::kResultOk || !chooser.ChosenObject)
                return ChosenImage();
            std::vector<ChosenImage> images = takeChosen(chooser);
            return images.empty() ? ChosenImage() : std::move(images.back());
        };
        // Pairs with afterEdit: the backup has to be made while the object still holds its old
        // values.
        hooks.beforeEdit = [](TXBKoggetto& placed) {
            if (TMyyVisual* view = viewOf(placed))
                view->CreateBackup();
        };
        hooks.afterEdit = [](TXBKoggetto& placed) {
            if (TMyyVisual* view = viewOf(placed)) {
                view->UpdateFromObject();
                view->ObjectChanged(true);
            }
        };
        hooks.pictureBackup = [](TXBKoggetto& object, const std::string& caption) {
            TogBackup::Create(object, caption);
        };
        hooks.relayout = [this] { m_editor->RelayoutFrameBoxes(); };
        return new TFPropImm(dialogServices(), *m_document, std::move(hooks), this);
    });
}

InsertDialogs TMainForm::ProgramInsertDialogs()
{
    // Set only while still empty, so a picker installed earlier stays in place.
    if (!m_pickers.image)
        m_pickers.image = [this](std::int32_t preselected) { return ChooseOneImage(preselected, 1); };
    InsertDialogs dialogs;
    dialogs.chooseImages = [this](int mode, const QString& fileToFind) -> std::optional<std::vector<ChosenImage>> {
        // The cached chooser may still hold values from an earlier use, so mode and file are both
        // set at every call, even when fileToFind is empty.
        TFimmagini& chooser = FetchImageChooser();
        chooser.Mode = std::uint8_t(mode);
        chooser.FileToFind = fileToFind;
        if (chooser.exec() != DialogBase::kResultOk)
            return std::nullopt;
        return takeChosen(chooser);
    };
    dialogs.imageProperties = [this](TXBKoggetto* placed, ChosenImage image,
                                     bool replacement) -> std::optional<ChosenImage> {
        TFPropImm& properties = FetchImageProperties();
        properties.PlacedImage = placed;
        if (replacement)
            properties.SetReplacementImage(std::move(image));
        else
            properties.SetNewImage(std::move(image));
        const bool ok = properties.exec() == DialogBase::kResultOk;
        // Cleared on OK and on cancel alike: the cached dialog can live on and must not keep a
        // pointer to an object that may be deleted later.
        properties.PlacedImage = nullptr;
        if (!ok)
            return std::nullopt;
        // An image handed over by the dialog goes back as unregistered; otherwise the result is
        // the placed object itself, which is null if none was passed in.
        ChosenImage result;
        result.unregistered = properties.TakePlacedImage();
        if (!result.unregistered)
            result.chosen = placed;
        return result;
    };
    dialogs.imageFromClip = [this]() -> std::optional<ChosenImage> {
        auto dialog = std::make_unique<TFimgFromClip>(dialogServices(), *m_document, OzClipboard(), this);
        ChosenImage result;
        if (RunPerUseDialog<TFimgFromClip>(std::move(dialog), [&](TFimgFromClip& d) {
                result = std::move(d.ResultImage);
            }) != DialogBase::kResultOk)
            return std::nullopt;
        return result;
    };
    dialogs.symbol = [this](const std::string& font) -> std::optional<unsigned char> {
        // The table is cached between calls, so the font is set again each time; the last caller
        // may have used another.
        TFInsSym& table = GetCachedDialog(m_finssym, [this] { return new TFInsSym(dialogServices(), this); });
        table.SymbolFont = font;
        if (table.exec() != DialogBase::kResultOk)
            return std::nullopt;
        return table.Symbol;
    };
    return dialogs;
}

} // namespace kq::writer
