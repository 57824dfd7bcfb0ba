#pragma once
// Program-wide values the writer's main window sets and the document code
// reads, and the options the main window applies to its document.

#include <functional>
#include <string>
#include <string_view>

namespace kq {

class TXBKset;

// Set while the main window asks whether it may close, and left at the
// answer: a save that succeeds then does not bring the frame sets' pages back.
extern bool ClosingRequested;
// Set for good once the main window closes.
extern bool MainWindowClosing;

// What the writer's options say about its document.
struct DocumentOptions {
    bool keepBackup = true;        // "Bak" is not "0"
    bool copyPictureNames = false; // "Alt" is "1"
    bool debug = false;            // "DBdebug" is "1"
    bool debugMap = false;         // "DBdebugMap" is "1"
    int maxCacheImg = 20;          // "maxCacheImg"
    int undoDeep = 20;             // "undoDeep"
};

// Reads the options through readOption (the options store by default). A
// count that is missing or not a number is 20; the cache keeps at least one
// picture.
DocumentOptions ReadDocumentOptions(const std::function<std::string(std::string_view)>& readOption = {});
void ApplyDocumentOptions(TXBKset& set, const DocumentOptions& options);

} // namespace kq
