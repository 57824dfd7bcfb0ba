/*
 * Deletes folders, copies files, finds file sizes by wildcard and provides the user's temporary
 * folder. Deletion walks open folder descriptors and names relative to them, not full paths.
 * GetTempDir and RemoveStaleTempFolders must work out the same base folder and the same names,
 * because the process number in a folder's name is what later shows that it was left behind. Both
 * rely on isPrivateFolder before using or deleting a folder.
 */
#include "model/uMsgDirFiles.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kq {

namespace {

// "/" becomes an empty text, which the two delete functions take as nothing to do. GetTempDir has
// to turn it back into "/" where it needs the folder itself.
std::string withoutTrailingSlashes(std::string path)
{
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    return path;
}

// Collects all names before anything is deleted, so the caller's deletions cannot disturb a
// running readdir. closedir also closes the descriptor it was given, hence the dup: the caller
// still needs its own for unlinkat. Both descriptors share one read position, so a second call on
// the same dirFd would start at the end.
std::vector<std::string> entryNames(int dirFd)
{
    std::vector<std::string> names;
    const int fd = ::dup(dirFd);
    if (fd < 0)
        return names;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

// False for a link to a folder, so callers unlink it instead of entering it.
bool isRealFolder(int dirFd, const std::string& name)
{
    struct stat st{};
    return ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

// Works through folder descriptors opened without following links, so a
// folder swapped for a link while we work cannot lead outside the tree.
void deleteContents(int dirFd)
{
    for (const std::string& name : entryNames(dirFd)) {
        if (isRealFolder(dirFd, name)) {
            // One descriptor stays open for each level of depth. If the folder cannot be opened,
            // the AT_REMOVEDIR call below still removes it when it is empty.
            const int child = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0) {
                deleteContents(child);
                ::close(child);
            }
            ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR);
        } else {
            ::unlinkat(dirFd, name.c_str(), 0);
        }
    }
}

// Greedy matching with one point of return. A '*' first takes nothing; at each later mismatch it
// takes one more character and matching resumes behind it. For "*.txt" and "a.b.txt" the star
// tries "", then "a", where 'b' fails against 't', and ends with "a.b". Only the latest star has
// to be remembered. Comparison is by byte, so case matters and '?' takes one byte of a UTF-8
// character.
bool wildcardMatch(std::string_view mask, std::string_view name)
{
    std::size_t m = 0, n = 0;
    std::size_t starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
            ++m, ++n;
        } else if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

bool maskMatches(std::string_view mask, std::string_view name)
{
    if (wildcardMatch(mask, name))
        return true;
    // For a name without a dot the ".*" is cut off and the rest tried again: "read*.*" finds
    // "readme" through "read*".
    return mask.size() >= 2 && mask.ends_with(".*") && name.find('.') == std::string_view::npos &&
           wildcardMatch(mask.substr(0, mask.size() - 2), name);
}

std::int64_t fileSize(const fs::path& path)
{
    std::error_code ec;
    // Follows links, so a link to a regular file gives the size of its target.
    const auto status = fs::status(path, ec);
    if (ec || !fs::is_regular_file(status))
        return 0;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : static_cast<std::int64_t>(size);
}

bool isPrivateFolder(const std::string& path)
{
    struct stat st{};
    // lstat makes a link fail the test even when it leads to a folder of this user.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // Rights of group and others are taken away, not just reported: a folder with mode 0755 is set
    // to 0700, and it is refused only when that fails.
    if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0)
        return false;
    return true;
}

} // namespace

void DeleteDirTree(const std::string& path)
{
    const std::string folder = withoutTrailingSlashes(path);
    if (folder.empty())
        return;
    struct stat st{};
    if (::lstat(folder.c_str(), &st) != 0)
        return;
    // An ordinary file under this path is left in place; only a link or a real folder is deleted.
    if (!S_ISDIR(st.st_mode)) {
        if (S_ISLNK(st.st_mode))
            ::unlink(folder.c_str());
        return;
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    deleteContents(fd);
    ::close(fd);
    ::rmdir(folder.c_str());
}

void DeleteDirFiles(const std::string& path)
{
    const std::string folder = withoutTrailingSlashes(path);
    if (folder.empty())
        return;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    for (const std::string& name : entryNames(fd))
        if (!isRealFolder(fd, name))
            ::unlinkat(fd, name.c_str(), 0);
    ::close(fd);
}

bool CopyFileOver(const std::string& source, const std::string& target)
{
    if (source.empty() || target.empty())
        return false;
    std::error_code ec;
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

std::int64_t FileSizeByName(const std::string& pattern)
{
    if (pattern.empty())
        return 0;
    const fs::path full(pattern);
    const std::string mask = full.filename().string();
    // Only the last part of the path is a pattern; wildcards in the folder part are taken
    // literally.
    if (mask.find_first_of("*?") == std::string::npos)
        return fileSize(full);
    const fs::path folder = full.has_parent_path() ? full.parent_path() : fs::path(".");
    std::vector<std::string> matches;
    std::error_code ec;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (maskMatches(mask, name))
            matches.push_back(name);
    }
    if (matches.empty())
        return 0;
    // The directory iterator promises no order, so the smallest name in byte order is chosen. If
    // that one is a folder the answer is 0, even when a later match is a file.
    return fileSize(folder / *std::min_element(matches.begin(), matches.end()));
}

std::string GetTempDir()
{
    std::string base = "/tmp";
    // A relative TMPDIR is ignored, as its meaning would change with the current folder.
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp == '/')
        base = withoutTrailingSlashes(tmp);
    std::error_code ec;
    fs::create_directories(base.empty() ? "/" : base, ec);

    // The shared temporary folder is everybody's: callers put files with fixed
    // names here, so they go into a folder only this user can enter.
    const std::string own = base + "/kq-" + std::to_string(::geteuid());
    ::mkdir(own.c_str(), 0700);
    // The result of mkdir is not needed: the folder often exists already, and this test looks at
    // what is really there.
    if (isPrivateFolder(own))
        return own + "/";

    // Someone else holds that name: use a fresh folder for this run, never
    // theirs.
    static std::mutex mutex;
    // Kept per base for the whole run: repeated calls get the same folder, and a changed TMPDIR
    // gets another. The lock spans lookup and creation, so two threads cannot each make one.
    static std::map<std::string, std::string> freshByBase;
    std::string fresh;
    {
        const std::lock_guard lock(mutex);
        std::string& made = freshByBase[base];
        // A failed attempt leaves the entry empty, so the next call tries again. mkdtemp replaces
        // the six X in pattern itself, which is why it gets writable data.
        if (made.empty()) {
            std::string pattern = base + "/" + FreshTempFolderPrefix(int(::getpid())) + "XXXXXX";
            if (::mkdtemp(pattern.data()))
                made = pattern + "/";
        }
        fresh = made;
    }
    // Tested on each call, since the folder may have been removed or replaced after it was made.
    if (fresh.empty() || !isPrivateFolder(withoutTrailingSlashes(fresh)))
        throw TempFolderError("La cartella temporanea " + own
                              + " appartiene a un altro utente e non \xC3\xA8 possibile crearne una propria in " + base
                              + ".");
    return fresh;
}

std::string FreshTempFolderPrefix(int pid) { return "kq-" + std::to_string(::geteuid()) + "-" + std::to_string(pid) + "-"; }

std::string DocumentTempFolderPrefix(int pid) { return "xbk_" + std::to_string(pid) + "_"; }

namespace {

// The process a folder name says made it, 0 when it names none.
int pidAfter(std::string_view name, std::string_view head, char end)
{
    // With head "xbk_" and end '_', "xbk_123_9" gives 123, while "xbk_123" (no end) and "xbk__"
    // (no digit) give 0. The limit in the loop keeps pid at 99999999 or less, so it cannot
    // overflow; in a longer number the next character is a digit instead of end, and the result is
    // 0.
    if (!name.starts_with(head))
        return 0;
    name.remove_prefix(head.size());
    int pid = 0;
    std::size_t i = 0;
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9' && pid < 10000000; ++i)
        pid = pid * 10 + (name[i] - '0');
    return i > 0 && i < name.size() && name[i] == end ? pid : 0;
}

// Signal 0 delivers nothing and only tests for the process. Any error other than ESRCH, such as
// EPERM for another user's process, means it may still run. Number 0 would address the caller's
// own process group, so it is excluded first.
bool processGone(int pid) { return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH; }

// Removes the private folders directly in parent whose name marks a process that is gone.
void removeStale(const std::string& parent, std::string_view head, char end)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(parent, ec)) {
        const std::string name = entry.path().filename().string();
        // Names without a process number give 0 here, which processGone rejects, so unrelated
        // folders are skipped.
        if (processGone(pidAfter(name, head, end)) && isPrivateFolder(entry.path().string()))
            DeleteDirTree(entry.path().string());
    }
}

} // namespace

void RemoveStaleTempFolders()
{
    std::string base = "/tmp";
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp == '/')
        base = withoutTrailingSlashes(tmp);
    // Fresh folders lie directly in the base, documents' folders inside the user's own folder, so
    // two places are searched.
    removeStale(base, "kq-" + std::to_string(::geteuid()) + "-", '-');
    const std::string own = base + "/kq-" + std::to_string(::geteuid());
    if (isPrivateFolder(own))
        removeStale(own, "xbk_", '_');
}

std::string GetProgramsFolder()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return withoutTrailingSlashes(data) + "/applications";
    // The password database is asked only when HOME is unset or empty.
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h)
        home = h;
    else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        home = pw->pw_dir;
    return withoutTrailingSlashes(home) + "/.local/share/applications";
}

} // namespace kq
