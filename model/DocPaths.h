#pragma once
// How a path stored in a document becomes a file here. Stored paths are
// Windows-style ("\" separates folders, they may start with a drive letter);
// paths on this system use "/". A path with a drive or a folder that is not
// there falls back to the document's folder plus the base name, and a name
// not found as written is matched without regard to case in its folder.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kq {

// "C:..." or a network share ("\\server\..."): a place only the writer's
// machine knew.
bool HasDrive(std::string_view storedPath);

// The last part of a stored path, after any "\" or "/" (and a drive).
std::string StoredBaseName(std::string_view storedPath);

// The entry of folder called name: the exact one when it exists, otherwise
// the first (by name) equal to it without regard to case.
std::optional<std::filesystem::path> FindNoCase(const std::filesystem::path& folder, std::string_view name);

// The file a stored path (UTF-8, converted from document text by the caller)
// names for a document in documentFolder. Relative paths start at that
// folder. Empty for an empty path. When nothing matches, the answer is the
// path as it would be, so the caller can report it missing.
std::filesystem::path ResolveDocumentPath(std::string_view storedPath, const std::filesystem::path& documentFolder);

} // namespace kq
