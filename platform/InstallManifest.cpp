/*
 * Keeps a plain text list of relative names, one per line, in the installation folder and deletes
 * by it. Reading filters and every change rewrites the whole list, so a line that
 * IsSafeRelativeName refuses disappears at the next rewrite. RemoveListedFiles drives the removal:
 * it deletes files first, then the manifest, then folders from the deepest up, passing each listed
 * name through RemoveInsideFolder. Callers test IsProtectedFolder themselves, because the removal
 * does not consult it.
 */
#include "platform/InstallManifest.h"

#include "platform/SafeFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

namespace kq {

namespace fs = std::filesystem;

namespace {

void writeManifest(const fs::path& folder, const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += name + "\n";
    // The new text counts only once commit has run, so it stays the last step.
    SafeFileWriter out(folder / kManifestName);
    out.write(text);
    out.commit();
}

bool sameFolder(const fs::path& a, const fs::path& b)
{
    // Compares what the paths lead to, not their spelling, so a link to the home folder matches
    // it. A path that cannot be examined counts as different.
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

} // namespace

bool IsSafeRelativeName(const std::string& name)
{
    // A NUL would cut the name short in the system calls, which take C strings.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos
        || name.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    // The bound is inclusive so that a trailing slash is seen: for "a/" the second round starts at
    // 2, the size, finds an empty part and refuses the name.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

std::vector<std::string> ReadManifest(const fs::path& folder)
{
    std::vector<std::string> names;
    // A missing manifest leaves the stream failed, so the loop never runs and the list is empty.
    std::ifstream in(folder / kManifestName, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The manifest's own name is dropped because RemoveListedFiles deletes that file
        // separately, after the listed ones.
        if (IsSafeRelativeName(line) && line != kManifestName
            && std::find(names.begin(), names.end(), line) == names.end())
            names.push_back(line);
    }
    return names;
}

bool HasManifest(const fs::path& folder)
{
    std::error_code ec;
    return fs::is_regular_file(folder / kManifestName, ec);
}

bool IsListedInManifest(const fs::path& folder, const std::string& name)
{
    const std::vector<std::string> names = ReadManifest(folder);
    return std::find(names.begin(), names.end(), name) != names.end();
}

void AddToManifest(const fs::path& folder, const std::vector<std::string>& names)
{
    std::vector<std::string> listed = ReadManifest(folder);
    for (const std::string& name : names)
        if (IsSafeRelativeName(name) && std::find(listed.begin(), listed.end(), name) == listed.end())
            listed.push_back(name);
    writeManifest(folder, listed);
}

void RemoveFromManifest(const fs::path& folder, const std::string& name)
{
    std::vector<std::string> listed = ReadManifest(folder);
    const auto it = std::find(listed.begin(), listed.end(), name);
    // Returning before the write keeps this from creating a manifest where there was none.
    if (it == listed.end())
        return;
    // One erase is enough, since ReadManifest returns no duplicates.
    listed.erase(it);
    writeManifest(folder, listed);
}

bool IsProtectedFolder(const fs::path& folder)
{
    if (folder.empty() || sameFolder(folder, "/"))
        return true;
    if (const char* home = std::getenv("HOME"); home && *home && sameFolder(folder, home))
        return true;
    return !HasManifest(folder);
}

bool RemoveInsideFolder(const fs::path& folder, const std::string& name, bool isFolder)
{
    if (!IsSafeRelativeName(name))
        return false;
    const fs::path relative(name);
    // Every folder on the way is opened without following a link, so a
    // folder that became a link never leads outside.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return false;
    bool ok = true;
    // Stops before the last part, which is unlinked rather than opened. Only one descriptor is
    // held at a time; after a failed openat it is negative and the final close is skipped.
    for (auto part = relative.begin(); ok && std::next(part) != relative.end(); ++part) {
        const int next = ::openat(dir, part->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(dir);
        dir = next;
        ok = dir >= 0;
    }
    if (ok) {
        const std::string last = relative.filename().string();
        struct stat st {};
        // A listed file that became a folder is left alone; a link goes, not what it names.
        ok = ::fstatat(dir, last.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) == isFolder
             && ::unlinkat(dir, last.c_str(), isFolder ? AT_REMOVEDIR : 0) == 0;
    }
    if (dir >= 0)
        ::close(dir);
    return ok;
}

std::vector<fs::path> RemoveListedFiles(const fs::path& given)
{
    // "a/b/" and "a/b" are one folder.
    fs::path folder = given.lexically_normal();
    if (!folder.has_filename() && folder.has_relative_path())
        folder = folder.parent_path();
    std::vector<fs::path> stayed;
    std::set<std::string> folders;
    std::error_code ec;
    for (const std::string& name : ReadManifest(folder)) {
        // The folders between the file and the folder, never above it.
        fs::path below;
        const fs::path relative(name);
        // Collects each parent once: "a/b/c.txt" adds "a" and "a/b".
        for (auto part = relative.begin(); std::next(part) != relative.end(); ++part)
            folders.insert((below /= *part).string());
        const fs::file_status st = fs::symlink_status(folder / name, ec);
        if (!ec && !fs::exists(st))
            continue;
        if (!RemoveInsideFolder(folder, name, false))
            stayed.push_back(folder / name);
    }
    // Must precede the folder removal, or the manifest itself would keep the folder from being
    // empty.
    fs::remove(folder / kManifestName, ec);
    // Deepest first, so a parent is empty once its children went.
    std::vector<std::string> ordered(folders.begin(), folders.end());
    // A child's path contains its parent's, so it is always longer and sorts earlier.
    std::sort(ordered.begin(), ordered.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const std::string& dir : ordered) {
        if (RemoveInsideFolder(folder, dir, true))
            continue;
        // Gone already (a missing listed folder) is no news.
        const fs::file_status st = fs::symlink_status(folder / dir, ec);
        if (ec || fs::exists(st))
            stayed.push_back(folder / dir);
    }
    // Files the manifest does not list keep the folder in place, and it is then reported as
    // stayed.
    if (fs::is_empty(folder, ec) && !ec)
        fs::remove(folder, ec);
    else if (fs::exists(folder, ec))
        stayed.push_back(folder);
    return stayed;
}

} // namespace kq
