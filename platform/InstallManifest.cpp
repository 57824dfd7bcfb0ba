#include "platform/InstallManifest.h"

#include "platform/SafeFileWriter.h"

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
    SafeFileWriter out(folder / kManifestName);
    out.write(text);
    out.commit();
}

bool sameFolder(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec) && !ec;
}

} // namespace

bool IsSafeRelativeName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos
        || name.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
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
    std::ifstream in(folder / kManifestName, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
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
    if (it == listed.end())
        return;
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

std::vector<fs::path> RemoveListedFiles(const fs::path& given)
{
    // "a/b/" and "a/b" are one folder.
    fs::path folder = given.lexically_normal();
    if (!folder.has_filename() && folder.has_relative_path())
        folder = folder.parent_path();
    std::vector<fs::path> stayed;
    std::set<fs::path> folders{folder};
    std::error_code ec;
    for (const std::string& name : ReadManifest(folder)) {
        const fs::path file = folder / name;
        // The folders between the file and the folder, never above it.
        fs::path below = folder;
        const fs::path relative(name);
        for (auto part = relative.begin(); std::next(part) != relative.end(); ++part)
            folders.insert(below /= *part);
        // Never through a link: a listed name that became a folder or a
        // link to elsewhere is left alone.
        const fs::file_status st = fs::symlink_status(file, ec);
        if (ec || !fs::exists(st))
            continue;
        if (fs::is_directory(st) || !fs::remove(file, ec) || ec)
            stayed.push_back(file);
    }
    fs::remove(folder / kManifestName, ec);
    // Deepest first, so a parent is empty once its children went.
    std::vector<fs::path> ordered(folders.begin(), folders.end());
    std::sort(ordered.begin(), ordered.end(),
              [](const fs::path& a, const fs::path& b) { return a.string().size() > b.string().size(); });
    for (const fs::path& dir : ordered) {
        if (!fs::is_directory(fs::symlink_status(dir, ec)))
            continue;
        if (fs::is_empty(dir, ec) && !ec)
            fs::remove(dir, ec);
        else
            stayed.push_back(dir);
    }
    return stayed;
}

} // namespace kq
