/*
 * Turns the addresses found in an imported page into file paths and decides whether those paths
 * lie in the import's folder tree. ImportFolder holds one root in NormalPath's form; Resolve turns
 * away foreign schemes, empty addresses and drive letters, lets Spelled build the path, and
 * compares it with the root after symbolic links are resolved. The free functions take an address
 * apart for it: scheme, fragment, percent codes. An ImportFolder without a root contains no path,
 * so a default one resolves nothing.
 */
#include "convert/HtmlImportPaths.h"

#include "platform/CaseFold.h"

#include <system_error>
#include <vector>

namespace kq {

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string_view trimLeft(std::string_view text)
{
    while (!text.empty() && (unsigned char)text.front() <= ' ')
        text.remove_prefix(1);
    return text;
}

} // namespace

std::string UrlScheme(std::string_view address)
{
    address = trimLeft(address);
    std::size_t i = 0;
    while (i < address.size() && isLetter(address[i]))
        ++i;
    // Two letters at least must stand before the colon: "https:x" gives "https", while "C:/x" and
    // "a.b:c" give nothing.
    if (i < 2 || i >= address.size() || address[i] != ':')
        return {};
    return toLower1252(address.substr(0, i));
}

bool HasUrlScheme(std::string_view address) { return !UrlScheme(address).empty(); }

std::string PercentDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A decoded byte is not looked at again: "%2541" becomes "%41", not "A".
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string_view WithoutFragment(std::string_view address)
{
    return address.substr(0, address.find_first_of("#?"));
}

std::filesystem::path NormalPath(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        absolute = path;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
    // A path that cannot be resolved, such as a loop of links, still gets a normal form from its
    // text alone.
    if (error)
        canonical = absolute.lexically_normal();
    return canonical.lexically_normal();
}

ImportFolder::ImportFolder(const std::filesystem::path& root) : m_root(NormalPath(root)) {}

// Cuts the shared folder down, file by file, to the leading names it has in common with the next
// file's folder: /a/b/c and /a/b/d leave /a/b. An empty list leaves the root empty.
ImportFolder ImportFolder::Shared(const std::vector<std::string>& files)
{
    std::filesystem::path shared;
    bool first = true;
    for (const std::string& file : files) {
        const std::filesystem::path folder = NormalPath(file).parent_path();
        if (first) {
            shared = folder;
            first = false;
            continue;
        }
        std::filesystem::path common;
        auto a = shared.begin();
        auto b = folder.begin();
        for (; a != shared.end() && b != folder.end() && *a == *b; ++a, ++b)
            common /= *a;
        shared = common;
    }
    ImportFolder result;
    result.m_root = shared;
    return result;
}

bool ImportFolder::Contains(const std::filesystem::path& path) const
{
    return !m_root.empty() && ContainsNormal(NormalPath(path));
}

bool ImportFolder::ContainsNormal(const std::filesystem::path& normal) const
{
    if (m_root.empty())
        return false;
    // Compared name by name and not as text, so that /a/bc does not count as lying in /a/b. The
    // root itself does count.
    auto r = m_root.begin();
    auto p = normal.begin();
    for (; r != m_root.end(); ++r, ++p) {
        if (r->empty() && std::next(r) == m_root.end())
            break; // a trailing separator
        if (p == normal.end() || *r != *p)
            return false;
    }
    return true;
}

std::filesystem::path ImportFolder::Spelled(const std::filesystem::path& fromFolder, std::string_view address)
{
    address = trimLeft(address);
    if (UrlScheme(address) == "file") {
        address.remove_prefix(5);
        // file:///x and file://localhost/x name /x.
        if (address.starts_with("//")) {
            address.remove_prefix(2);
            address.remove_prefix(std::min(address.size(), address.find('/')));
        }
    }
    // The fragment is cut before decoding, since an encoded "#" belongs to the name:
    // "a%23b.htm#top" gives "a#b.htm".
    std::string local = PercentDecode(WithoutFragment(address));
    for (char& c : local)
        if (c == '\\')
            c = '/';
    const std::filesystem::path path(local);
    if (path.is_absolute())
        return path.lexically_normal();
    return (fromFolder / path).lexically_normal();
}

std::optional<std::filesystem::path> ImportFolder::Resolve(const std::filesystem::path& fromFolder,
                                                           std::string_view address) const
{
    const std::string scheme = UrlScheme(address);
    if (!scheme.empty() && scheme != "file")
        return std::nullopt;
    if (WithoutFragment(trimLeft(address)).empty())
        return std::nullopt;
    // A drive letter names a Windows disk, never a file of ours.
    const std::string_view trimmed = trimLeft(address);
    if (trimmed.size() >= 2 && isLetter(trimmed[0]) && trimmed[1] == ':')
        return std::nullopt;
    const std::filesystem::path spelled = Spelled(fromFolder, address);
    // Contains resolves symbolic links first, so a link inside the tree that leads out of it is
    // turned away, as is a "../" that climbs past the root.
    if (!Contains(spelled))
        return std::nullopt;
    return NormalPath(spelled);
}

} // namespace kq
