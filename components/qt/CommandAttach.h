#pragma once
// Menus whose items are made when the menu is first shown: a window starts
// without making the hundreds of items it does not show. Items holding keys
// and everything on toolbars are still made at once, so every key works
// from the start. Looking an item up by name (CommandAction) makes it; it
// goes into its menu when the menu shows or is looked up (CommandMenu), and
// any key given to it works from then on.

#include "components/qt/CommandTable.h"

#include <cstdint>
#include <span>
#include <string_view>

class QMainWindow;
class QMenu;
class QWidget;

namespace kq {

// When a menu's items are made and put in it.
enum class CommandAttach : std::uint8_t {
    AtOnce,
    // When the menu is first shown or looked up. The table must outlive the window.
    WhenShown,
};

// BuildCommands, with the menu items made as the attachment says.
void BuildCommands(QMainWindow& window, std::span<const CommandEntry> table, CommandHandlers handlers,
                   CommandAttach attach);

// Makes and attaches every item still waiting for its menu to show.
void AttachAllCommands(const QWidget& window);

// Makes every waiting item that runs that handler, so a walk of the
// window's actions finds them.
void MakeCommandsRunning(const QWidget& window, std::string_view handler);

// The menu as it is, its items perhaps still waiting: for watching it show
// (its items are attached before any other aboutToShow handler runs).
QMenu* CommandMenuShell(const QWidget& window, std::string_view name);

} // namespace kq
