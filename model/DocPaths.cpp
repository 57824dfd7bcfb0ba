/*
 * Maps the Windows-style paths stored in documents to files on this system. ResolveDocumentPath
 * sends drive and share paths straight to the document's folder by base name; it joins other
 * relative paths to that folder and walks the result part by part through FindNoCase, falling back
 * to the base name when a folder on the way is missing. A missing last part is no failure: the
 * path is still returned, so a result does not prove that the file exists.
 */
#include "model/DocPaths.h"

#include "platform/CaseFold.h"
#include "platform/Cp1252.h"

#include <algorithm>
#include <vector>

namespace kq {

namespace fs = std::filesystem;

namespace {

bool isPathSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string withSlashes(std::string_view path)
{
    std::string s(path);
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

// Follows path part by part from its root, taking a case-insensitive match
// where a part is not there as written. Nothing when a folder is missing;
// a missing last part is kept as written.
std::optional<fs::path> walkNoCase(const fs::path& path)
{
    // FindNoCase needs a folder to list, so a relative path starts at ".", which is taken off
    // again at the end.
    fs::path current = path.has_root_directory() ? path.root_path() : fs::path(".");
    std::vector<fs::path> parts;
    for (const fs::path& part : path.relative_path())
        parts.push_back(part);
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string name = parts[i].string();
        if (name.empty() || name == ".")
            continue;
        // After a trailing slash the iteration ends with an empty part, so the folder before it
        // does not count as last and has to exist.
        const bool last = i + 1 == parts.size();
        if (name == "..") {
            current /= name;
            continue;
        }
        if (auto found = FindNoCase(current, name)) {
            current = *found;
            continue;
        }
        if (!last)
            return std::nullopt;
        current /= name;
    }
    // A relative path keeps its own spelling, without the "./" the walk added.
    return path.has_root_directory() ? current : current.lexically_relative(".");
}

} // namespace

bool HasDrive(std::string_view storedPath)
{
    if (storedPath.size() >= 2 && isLetter(storedPath[0]) && storedPath[1] == ':')
        return true;
    return storedPath.size() >= 2 && storedPath[0] == '\\' && storedPath[1] == '\\';
}

std::string StoredBaseName(std::string_view storedPath)
{
    size_t start = 0;
    if (storedPath.size() >= 2 && isLetter(storedPath[0]) && storedPath[1] == ':')
        start = 2;
    // "C:a\b.gif" gives "b.gif"; a path ending in a separator gives an empty name.
    for (size_t i = start; i < storedPath.size(); ++i)
        if (isPathSeparator(storedPath[i]))
            start = i + 1;
    return std::string(storedPath.substr(start));
}

std::optional<fs::path> FindNoCase(const fs::path& folder, std::string_view name)
{
    std::error_code ec;
    const fs::path exact = folder / fs::path(std::string(name));
    // symlink_status does not follow the link, so a link whose target is gone still counts as
    // present.
    if (fs::exists(fs::symlink_status(exact, ec)))
        return exact;
    const std::string wanted = utf8ToCp1252(name);
    std::optional<std::string> best;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        // Directory order is unspecified, so the smallest spelling wins: for "readme", "README" is
        // taken before "Readme".
        if (equalsNoCase1252(utf8ToCp1252(entry), wanted) && (!best || entry < *best))
            best = entry;
    }
    if (!best)
        return std::nullopt;
    return folder / *best;
}

fs::path ResolveDocumentPath(std::string_view storedPath, const fs::path& documentFolder)
{
    if (storedPath.empty())
        return {};
    const std::string base = StoredBaseName(storedPath);
    auto inDocumentFolder = [&]() -> fs::path {
        if (base.empty())
            return documentFolder;
        if (auto found = FindNoCase(documentFolder.empty() ? fs::path(".") : documentFolder, base))
            return documentFolder.empty() ? found->filename() : *found;
        return documentFolder / base;
    };
    if (HasDrive(storedPath))
        return inDocumentFolder();
    // In "/docs", "sub\a.gif" stays "/docs/sub/a.gif" when only a.gif is missing, but becomes
    // "/docs/a.gif" when the folder sub is missing.
    const fs::path written(withSlashes(storedPath));
    const fs::path full = (written.is_absolute() ? written : documentFolder / written).lexically_normal();
    if (auto found = walkNoCase(full))
        return *found;
    return inDocumentFolder();
}

} // namespace kq
