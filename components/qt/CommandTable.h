#pragma once
// A window's vocabulary declared once as data: menus, pop-up menus,
// toolbars and their items, each with its component name, caption,
// shortcuts, hint and the name of the handler it runs. From the table come
// the QActions (objectName = component name), the menus, the toolbars and
// the window's localisation table, which sets every caption and hint. Each
// program keeps its own table; an item whose handler the program has not
// bound yet exists disabled.

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

class QAction;
class QMainWindow;
class QMenu;
class QWidget;

namespace kq {

class TOzToolBar97;

enum class CommandKind : std::uint8_t {
    Menu,      // a menu of the menu bar (parent empty) or a submenu
    Popup,     // a pop-up menu of the window
    Item,      // a menu item
    Separator, // a menu separator
    Toolbar,   // a dockable toolbar
    Button,    // a toolbar button
    ComboBox,  // a box on a toolbar
    SpinBox,   // a number box on a toolbar
    FontBox,   // the font-name box on a toolbar
    ColorBox,  // the colour box on a toolbar
};

enum CommandFlag : unsigned {
    kHidden = 1u << 0,
    kCheckable = 1u << 1,
    kChecked = 1u << 2,      // down at the start
    kStartDisabled = 1u << 3, // disabled at the start even with a handler
    kBottom = 1u << 4,        // a toolbar docked at the bottom
    kAllowAllUp = 1u << 5,    // in a radio group that may have none down
    kDropArrow = 1u << 6,     // a button shown as the drop arrow beside the button before it
    kEditable = 1u << 7,      // a box that takes typed text
    kNewRow = 1u << 8,        // a toolbar that starts a row of its own
};

struct CommandEntry {
    CommandKind kind = CommandKind::Item;
    const char* name = "";     // component name
    const char* parent = "";   // the menu, pop-up or toolbar holding it
    const char* caption = "";  // Italian, with "&" mnemonics
    const char* shortcuts = ""; // portable key texts, "; " between several
    const char* hint = "";
    const char* handler = "";  // the command it runs; "" for none
    unsigned flags = 0;
    const char* group = ""; // a radio group, or the drop-down menu of a button
};

// A handler gets the item that ran it, to tell apart the items it serves.
using CommandHandler = std::function<void(QAction& sender)>;
using CommandHandlers = std::map<std::string, CommandHandler, std::less<>>;

// Creates what the table declares in the window, in the table's order, each
// part with the caption and hint its localisation table gives. Items, buttons and separators are
// QActions that are direct children of the window; menus and pop-ups are
// QMenus below it; the shortcuts are window-wide.
void BuildCommands(QMainWindow& window, std::span<const CommandEntry> table, const CommandHandlers& handlers);

// The localisation table (UTF-8) the table's captions and hints make.
std::string CommandLocalizationTable(std::span<const CommandEntry> table);

// The entry named so, or nullptr.
const CommandEntry* FindCommand(std::span<const CommandEntry> table, std::string_view name);

// The action of an item, button or separator, or the menu action of a menu
// or pop-up; nullptr when the window has none so named.
QAction* CommandAction(const QWidget& window, std::string_view name);
QMenu* CommandMenu(const QWidget& window, std::string_view name);
TOzToolBar97* CommandToolbar(const QWidget& window, std::string_view name);
QWidget* CommandBox(const QWidget& window, std::string_view name);

// Shows or hides whatever is so named (item, menu, toolbar button or box).
void SetCommandVisible(const QWidget& window, std::string_view name, bool visible);

} // namespace kq
