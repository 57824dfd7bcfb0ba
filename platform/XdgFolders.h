#pragma once
// The user's freedesktop folders, read from the environment at every call.

#include <filesystem>

namespace kq {

// $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path XdgDataHome();
// $XDG_CONFIG_HOME, else ~/.config.
std::filesystem::path XdgConfigHome();

} // namespace kq
