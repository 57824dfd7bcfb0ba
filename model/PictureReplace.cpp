/*
 * Gives one picture object the content of another by way of a stream in memory. The owning
 * overload settles who frees the source and passes on to the other, which does the work.
 */
#include "model/PictureReplace.h"

#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/uMsgDirBoxes.h"

#include <vector>

namespace kq {

bool ReplaceContent(TXBKoggetto& target, std::unique_ptr<TXBKoggetto> other, const PictureBackupHook& backup)
{
    if (!other)
        return false;
    if (other->Registered()) {
        TXBKoggetto& kept = *other.release(); // its document owns it
        return ReplaceContent(target, kept, backup);
    }
    return ReplaceContent(target, *other, backup);
}

bool ReplaceContent(TXBKoggetto& target, TXBKoggetto& other, const PictureBackupHook& backup)
{
    if (target.Kind() != immagine || other.Kind() != immagine) {
        target.Messages().ShowInfo("ReplaceContent called improperly...");
        return false;
    }
    std::vector<std::uint8_t> stream;
    // The source is saved in full before the target is touched, so a failing read leaves the
    // target and the undo list as they were.
    other.SaveToStream(stream);
    if (target.Registered() && backup)
        backup(target, "Modifica immagine " + target.GetName());
    target.DropMainContent();
    target.DropAuxContent();
    target.LoadFromStream(stream);
    if (TXBKset* document = target.Set()) {
        // The cache finds pictures by object address, which stays the same here, so the old
        // picture would still be shown.
        document->UncachePicture(target);
        target.SetChangeStamp(document->SaveCounter());
    }
    return true;
}

} // namespace kq
