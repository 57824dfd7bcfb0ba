#pragma once
// The list of files an installation placed in its folder, kept in the folder
// itself: the uninstallers remove what it lists and nothing else, so files a
// user put there stay.

#include <filesystem>
#include <string>
#include <vector>

namespace kq {

inline constexpr const char* kManifestName = ".kq-install";

// The names listed (relative to the folder, '/'-separated); empty when there
// is no manifest. Lines that would leave the folder are skipped.
std::vector<std::string> ReadManifest(const std::filesystem::path& folder);
bool HasManifest(const std::filesystem::path& folder);
bool IsListedInManifest(const std::filesystem::path& folder, const std::string& name);
// Adds the names not listed yet, creating the manifest. Throws
// std::filesystem::filesystem_error when it cannot be written.
void AddToManifest(const std::filesystem::path& folder, const std::vector<std::string>& names);
// Drops a name; the manifest stays even when it lists nothing more.
void RemoveFromManifest(const std::filesystem::path& folder, const std::string& name);

// True for a name that stays inside its folder: relative, no "." or ".."
// part, no empty part.
bool IsSafeRelativeName(const std::string& name);

// Folders no uninstaller may empty: "/", the home folder, and any folder
// without a manifest.
bool IsProtectedFolder(const std::filesystem::path& folder);

// Removes the file (or the empty folder) of a safe relative name inside the
// folder, through real folders only: a folder on the way that is a link, or
// a last part of the other kind, removes nothing. True when it went.
bool RemoveInsideFolder(const std::filesystem::path& folder, const std::string& name, bool isFolder);

// Removes the listed files, the manifest, then the folders that are left
// empty (the folder itself included). Answers what stayed, with each entry
// skipped because a folder on its way is a link.
std::vector<std::filesystem::path> RemoveListedFiles(const std::filesystem::path& folder);

} // namespace kq
