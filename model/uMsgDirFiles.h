#pragma once
// Folder and file helpers shared by every subsystem. Paths are UTF-8 with '/'.
// None of them raises: what cannot be deleted stays, a failed copy answers false.

#include <cstdint>
#include <stdexcept>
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
// with mode 0700 inside $TMPDIR (else /tmp), created when missing. When
// another user holds its name, a fresh folder for this run; when none can be
// made, TempFolderError (what() is the message for the user).
std::string GetTempDir();

class TempFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The name part that marks a temporary folder as made by process pid:
// "kq-<uid>-<pid>-" for fresh per-user folders, "xbk_<pid>_" for a document's.
std::string FreshTempFolderPrefix(int pid);
std::string DocumentTempFolderPrefix(int pid);

// Removes the fresh per-user folders and the documents' folders that
// programs which are gone (killed, crashed) left behind. Run at start (the
// writer once its first page is painted).
void RemoveStaleTempFolders();

// Where the user's menu entries go: $XDG_DATA_HOME/applications (no trailing '/').
std::string GetProgramsFolder();

} // namespace kq
