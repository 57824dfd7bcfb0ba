// Where the commands of one part of the window open the dialogs another
// part builds: the image chooser and image properties for the page and
// table dialogs, the frame-set properties, and the one insert path for the
// object commands.
#include "writer/MainForm.h"

#include "editor/qt/TMyyImage.h"
#include "editor/qt/TXBKbox.h"
#include "writer/PageDialogs.h"
#include "writer/dialogs/base/DialogBase.h"
#include "writer/dialogs/images/TFPropImm.h"
#include "writer/dialogs/images/TFimmagini.h"
#include "writer/dialogs/pages/TFpropCorn.h"

namespace kq::writer {

std::optional<ChosenImage> TMainForm::ChooseOneImage(std::int32_t preselected)
{
    TFimmagini& chooser = FetchImageChooser();
    chooser.Mode = 0;
    chooser.SelectRef = preselected;
    if (chooser.exec() != DialogBase::kResultOk || !chooser.ChosenObject)
        return std::nullopt;
    ChosenImage picked;
    picked.unregistered = chooser.TakeObject(chooser.ChosenObject);
    picked.chosen = picked.unregistered ? nullptr : chooser.ChosenObject;
    return picked;
}

void TMainForm::plugDialogs()
{
    PageDialogs dialogs = pageDialogs();
    dialogs.frameSetProperties = [this] { OpenFrameSetProperties(TFpropCorn::kTabFrames); };
    dialogs.backgroundPicture = [this](TXBKoggetto* preselected) {
        return ChooseOneImage(preselected ? preselected->GetRef() : -1);
    };
    dialogs.imageProperties = [this](TMyyImage& image) {
        TFPropImm& properties = FetchImageProperties();
        properties.PlacedImage = image.Object();
        properties.exec();
        properties.PlacedImage = nullptr;
    };
    dialogs.album = [this](int tab) { OpenAlbum(tab < 0 ? 0 : tab); };
    dialogs.editImage = [this](TXBKoggetto* placed, TXBKoggetto*) { OpenImageEditor(0, placed); };
    SetPageDialogs(std::move(dialogs));
    SetAlbumEditFile([this](QWidget*, TXBKoggetto* file) { OpenAlbum(1, file); });
    // The album adds pictures from the disk and other e-books.
    SetAlbumImageChooser([this](std::unique_ptr<TXBKoggetto>& made) -> TXBKoggetto* {
        TFimmagini& chooser = FetchImageChooser();
        chooser.Mode = 2;
        if (chooser.exec() != DialogBase::kResultOk || !chooser.ChosenObject)
            return nullptr;
        made = chooser.TakeObject(chooser.ChosenObject);
        return chooser.ChosenObject;
    });
    SetTableImageChooser([this](std::int32_t preselected) { return ChooseOneImage(preselected); });
    SetObjectInsertPath([this](const std::function<std::unique_ptr<TXBKoggetto>()>& make) {
        RunInsertCommand([&](TXBKbox& box) {
            if (std::unique_ptr<TXBKoggetto> object = make())
                InsertAtCaret(box, *object);
        });
    });
}

} // namespace kq::writer
