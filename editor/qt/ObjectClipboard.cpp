/*
 * Copies one image object to the clipboard as a selection stream and, when its picture has
 * content, as a graphic as well. The stream always describes a placed picture, so a bare picture
 * gets a temporary one, while a placed picture is written directly and its underlying picture
 * looked up for the graphic. Both formats go through one writer and are committed together.
 */
#include "editor/qt/ObjectClipboard.h"

#include "editor/SelectionStream.h"
#include "editor/qt/TMyyVisual.h"
#include "editor/qt/TOzClipboard.h"
#include "editor/qt/TXBKbox.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/XBKpicture.h"
#include "model/TXBKset.h"
#include "model/uMsgDirBoxes.h"

#include <memory>

namespace kq {

void CopyObjectToClipboard(TXBKoggetto& object)
{
    TXBKset* document = object.Set();
    if ((object.Kind() != immagine && object.Kind() != immagineNew) || !document) {
        object.Messages().ShowError(kCopyOnlyPictures);
        return;
    }
    TOzClipboard& clipboard = OzClipboard();
    if (!clipboard.Available())
        return;
    // A picture travels inside a placed picture made for it.
    std::unique_ptr<TXBKoggetto> made;
    TXBKoggetto* picture = &object;
    std::vector<std::uint8_t> stream;
    if (object.Kind() == immagine) {
        made = document->AddImmagineNew(&object);
        if (!made)
            return;
        stream = PictureSelectionStream(*made);
    } else {
        // May find no picture; the stream is then copied alone.
        picture = document->GetObject(immagine, std::as_const(object).Record().PlacedPicture().Picture());
        const auto* view = qobject_cast<const TMyyVisual*>(object.View());
        TXBKbox* box = view ? view->ParentBox() : nullptr;
        // The message does not end the copy: the stream is still made, with a null box.
        if (!box)
            object.Messages().ShowInfo(kCopyWithoutView);
        stream = PlacedPictureCopyStream(object, box);
    }
    TOzClipboard::Writer writer(clipboard);
    writer.SetStream(ClipFormat::Picture, stream);
    if (picture)
        if (auto shown = picture->GetPicture(); shown && !shown->Empty())
            writer.SetPicture(shown->Graphic());
    writer.Commit();
}

} // namespace kq
