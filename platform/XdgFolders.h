#pragma once
// The user's freedesktop folders, read from the environment at every call.

#include <filesystem>
#include <vector>

namespace kq {

// $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path XdgDataHome();
// $XDG_CONFIG_HOME, else ~/.config.
std::filesystem::path XdgConfigHome();
// $XDG_DATA_DIRS, else /usr/local/share and /usr/share; most important first.
std::vector<std::filesystem::path> XdgDataDirs();
// $XDG_CONFIG_DIRS, else /etc/xdg.
std::vector<std::filesystem::path> XdgConfigDirs();

} // namespace kq
