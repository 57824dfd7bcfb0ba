#pragma once
// What the writer's and the reader's install steps share: the machine keys
// below CurrentVersion, the menu's program-manager steps with their messages,
// and the error texts.

#include "platform/DesktopMenus.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace kq {
class MessageBoxes;
}

namespace kq::writer {

inline constexpr const char* kCurrentVersionKey = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\";
inline constexpr const char* kMakerName = "Morvane";
inline constexpr const char* kXbkExtension = ".xbk";
inline constexpr const char* kXbkMimeType = "application/x-xbk";
inline constexpr const char* kNoSetLink = "PM: No set link!";
inline constexpr const char* kAddItemFailed = "PM error 2";
inline constexpr const char* kRemoveManually = "Something to remove manually!";

// Writes the string value into HKLM CurrentVersion\subkey, making the key;
// nothing when it cannot be written.
void SetCurrentVersionValue(std::string_view subkey, std::string_view name, std::string_view text);
void DeleteCurrentVersionKey(std::string_view subkey);

// Makes the menu folders; when they cannot be made, "PM: No set link!" and
// the steps go on.
void SetMenuLink(DesktopMenus& menus, MessageBoxes& messages);
// An item, "PM error 2" when it cannot be written.
void AddMenuItem(DesktopMenus& menus, const MenuCommand& command, const std::string& title,
                 const std::filesystem::path& folder, MessageBoxes& messages, const std::filesystem::path& icon = {});

// "Error in DoInit. Please report to <address>. Please reinstall." and the
// DoDeinst one; the address is the option supportAddress.
std::string InitErrorText(std::string_view address);
std::string DeinstErrorText(std::string_view address);
std::string SupportAddress();

// Copies the program to the folder, executable; the copy, or empty on failure.
std::filesystem::path CopyProgramTo(const std::filesystem::path& program, const std::filesystem::path& folder);

} // namespace kq::writer
