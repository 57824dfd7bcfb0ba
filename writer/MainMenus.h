#pragma once
// The writer's main window vocabulary as data: its menus, pop-up menus and
// toolbars, and the items each mode or start-up switch shows or hides.

#include "components/qt/CommandTable.h"

#include <span>

namespace kq::writer {

std::span<const CommandEntry> WriterCommands();

// Shown only in edit mode (hidden in preview).
std::span<const char* const> EditOnlyCommands();
// Hidden in preview, left as they are in edit mode.
std::span<const char* const> HiddenInPreviewCommands();
// Hidden when the writer runs as a viewer (/HELP).
std::span<const char* const> ViewerHiddenCommands();

// The pop-up menus bound to the editor's pop-up properties.
struct PopupBinding {
    int popup; // a FramePopup
    const char* menu;
};
std::span<const PopupBinding> EditorPopupBindings();

} // namespace kq::writer
