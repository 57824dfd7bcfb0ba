#pragma once
// Where the folders that ship beside the programs are found: first in the
// user's data folder, where the programs write, then in the installed,
// read-only data folder.

#include <filesystem>
#include <string_view>
#include <vector>

namespace kq {

// $XDG_DATA_HOME/KQ/<program>/<sub>, then <program folder>/../data/<sub>.
std::vector<std::filesystem::path> DataFolderCandidates(std::string_view program, std::string_view sub);

// True when file lies directly in one of those folders.
bool IsInDataFolder(const std::filesystem::path& file, std::string_view program, std::string_view sub);

} // namespace kq
