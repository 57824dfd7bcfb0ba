/*
 * Holds the two program-wide closing flags and carries the stored options into a document.
 * ReadDocumentOptions fetches each text by its setting's name and interprets it by that setting's
 * rule; ApplyDocumentOptions hands the finished values to the set, so reading needs no document.
 */
#include "model/ProgramState.h"

#include "model/StoredSetting.h"
#include "model/TXBKset.h"
#include "model/u3UtilsOptions.h"

#include <algorithm>

namespace kq {

bool ClosingRequested = false;
bool MainWindowClosing = false;

DocumentOptions ReadDocumentOptions(const std::function<std::string(std::string_view)>& readOption)
{
    auto read = [&](const StoredSetting& setting) {
        // An empty readOption falls back to the options store; a given one replaces it for all the
        // settings read here.
        return readOption ? readOption(setting.name) : ReadOption(setting.name);
    };
    auto on = [&](const StoredSetting& setting) { return FlagReads(setting, read(setting)); };
    auto number = [&](const StoredSetting& setting) { return NumberReads(setting, read(setting)); };
    DocumentOptions options;
    options.keepBackup = on(kBakSetting);
    options.copyPictureNames = on(kAltSetting);
    options.debug = on(kDebugSetting);
    options.debugMap = on(kDebugMapSetting);
    // A cache of no picture would drop the picture it has just handed out.
    options.maxCacheImg = std::max(1, number(kMaxCacheImgSetting));
    options.undoDeep = number(kUndoDeepSetting);
    return options;
}

void ApplyDocumentOptions(TXBKset& set, const DocumentOptions& options)
{
    set.SetKeepBackup(options.keepBackup);
    set.SetCopyPictureNames(options.copyPictureNames);
    set.SetMaxCacheImg(options.maxCacheImg);
    set.SetDebugDb(options.debug, options.debugMap);
    set.SetUndoDeep(options.undoDeep);
}

} // namespace kq
