#pragma once
// The reader's main window vocabulary as data: its menus, pop-up menus and
// toolbars, the items the viewer set-up hides, and the pop-ups the frame set
// opens.

#include "components/qt/CommandTable.h"

#include <span>

namespace kq::reader {

std::span<const CommandEntry> ReaderCommands();

// Hidden after every load and new document: the editing commands the
// reader's menus share with the writer's.
std::span<const char* const> ViewerHiddenCommands();

// Enabled once a document is open: copying, selecting and printing.
std::span<const char* const> DocumentCommands();

struct PopupBinding {
    int popup; // a FramePopup
    const char* menu;
};
std::span<const PopupBinding> EditorPopupBindings();

} // namespace kq::reader
