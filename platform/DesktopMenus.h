#pragma once
// Program groups and items in the desktop's menu: a group is a menu folder
// (a .directory and a merged .menu), an item a .desktop file in the user's
// applications folder. The commands of the old program manager, as calls.

#include <filesystem>
#include <string>
#include <vector>

namespace kq {

struct MenuCommand {
    std::filesystem::path program;
    std::vector<std::string> args;
};

// The Exec value of a desktop entry: each argument quoted where the Desktop
// Entry rules ask, '%' doubled.
std::string DesktopExecLine(const MenuCommand& command);
// A string value escaped for a desktop entry (backslash, line breaks).
std::string DesktopStringValue(const std::string& text);

class DesktopMenus {
public:
    // Makes the menu folders; false when they cannot be made.
    bool SetLink();
    // Makes the group (its folder entry and menu) and selects it.
    bool CreateGroup(const std::string& group);
    // Adds an item to the selected group: its title, what it runs and where,
    // and its picture (empty: none).
    bool AddItem(const MenuCommand& command, const std::string& title, const std::filesystem::path& folder,
                 const std::filesystem::path& icon = {});
    // Removes the selected group's item of that title; false when there was none.
    bool DeleteItem(const std::string& title);
    // Removes the group when it holds no items.
    bool DeleteIfEmpty(const std::string& group);

    // Where an item of the group is kept.
    static std::filesystem::path ItemFile(const std::string& group, const std::string& title);
    static std::filesystem::path DirectoryFile(const std::string& group);
    static std::filesystem::path MenuFile(const std::string& group);
    static std::string Category(const std::string& group);

private:
    std::string m_group;
};

} // namespace kq
