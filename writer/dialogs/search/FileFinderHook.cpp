/*
 * Wraps the file finder dialog in a callable that sets the mode, runs the dialog once and returns
 * the chosen path, or nullopt on any result but OK.
 */
#include "writer/dialogs/search/FileFinderHook.h"

#include "writer/dialogs/base/PerUseDialog.h"
#include "writer/dialogs/search/TFTrovaFile.h"

namespace kq {

FileBrowser::FinderHook FileFinderHook(DialogServices& services,
                                       std::shared_ptr<const DocumentServices> documentServices)
{
    return [&services, documentServices](QWidget* parent, int mode) -> std::optional<QString> {
        auto finder = std::make_unique<TFTrovaFile>(services, documentServices, parent);
        finder->Mode = std::uint8_t(mode);
        QString chosen;
        // The finder is moved away here, so the callback copies its choice out.
        if (RunPerUseDialog<TFTrovaFile>(std::move(finder), [&](TFTrovaFile& f) { chosen = f.ChosenFile; }) !=
            DialogBase::kResultOk)
            return std::nullopt;
        return chosen;
    };
}

} // namespace kq
