#include "model/ProgramState.h"

#include "model/TXBKset.h"
#include "model/u3UtilsOptions.h"

#include <algorithm>
#include <charconv>

namespace kq {

bool ClosingRequested = false;
bool MainWindowClosing = false;

namespace {

int countOption(const std::string& text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        return 20;
    return value;
}

} // namespace

DocumentOptions ReadDocumentOptions(const std::function<std::string(std::string_view)>& readOption)
{
    auto read = [&](std::string_view name) { return readOption ? readOption(name) : ReadOption(name); };
    DocumentOptions options;
    options.keepBackup = read("Bak") != "0";
    options.copyPictureNames = read("Alt") == "1";
    options.debug = read("DBdebug") == "1";
    options.debugMap = read("DBdebugMap") == "1";
    // A cache of no picture would drop the picture it has just handed out.
    options.maxCacheImg = std::max(1, countOption(read("maxCacheImg")));
    options.undoDeep = countOption(read("undoDeep"));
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
