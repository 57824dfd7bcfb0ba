#pragma once
// Folder and file helpers shared by every subsystem. Paths are UTF-8 with '/'.
// None of them raises: what cannot be deleted stays, a failed copy answers false.

#include <cstdint>
#include <string>

namespace kq {

// Deletes the folder with everything in it; what cannot be deleted stays, and
// so do the folders holding it. Symbolic links are removed, never followed:
// nothing outside the folder is touched. A path that is itself a link loses
// only the link. An empty path does nothing; a trailing '/' makes no difference.
void DeleteDirTree(const std::string& path);

// Deletes everything directly inside the folder that is not a folder.
void DeleteDirFiles(const std::string& path);

// Copies the file over any existing target; true on success.
bool CopyFileOver(const std::string& source, const std::string& target);

// Size of the file named, or of the first (by name) matching the wildcards
// '*' and '?' in its last part; 0 when nothing matches or the match is a folder.
// As on the old platform, a pattern ending in ".*" also matches names without a dot.
std::int64_t FileSizeByName(const std::string& pattern);

// The program's temporary folder, ending in '/': a folder of this user's own
// inside $TMPDIR (else /tmp), created when missing.
std::string GetTempDir();

// Where the user's menu entries go: $XDG_DATA_HOME/applications (no trailing '/').
std::string GetProgramsFolder();

} // namespace kq
