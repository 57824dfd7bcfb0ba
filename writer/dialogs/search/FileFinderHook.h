#pragma once
// The file finder as the file browsers' "Trova file...": shown for one use
// in the browser's mode, it gives the file chosen with OK.

#include "writer/dialogs/base/FileBrowser.h"

#include <memory>

namespace kq {

class DialogServices;
struct DocumentServices;

// services must outlive the hook; documentServices go to the finder's preview.
FileBrowser::FinderHook FileFinderHook(DialogServices& services,
                                       std::shared_ptr<const DocumentServices> documentServices);

} // namespace kq
