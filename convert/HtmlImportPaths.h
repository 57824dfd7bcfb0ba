#pragma once
// Where the addresses of an imported HTML page lead. Files read because of
// a link (pictures, style sheets, pages, the import list) must lie in the
// folder tree of the import: a page from elsewhere must not make us read a
// user's other files.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

// Letters followed by ":", more than one letter (so "C:" stays a drive).
bool HasUrlScheme(std::string_view address);
// The scheme in lower case ("https"), empty when there is none.
std::string UrlScheme(std::string_view address);
// "%xx" decoded; a "%" without two hex digits stays.
std::string PercentDecode(std::string_view text);
// The address without its "#..." and "?..." part.
std::string_view WithoutFragment(std::string_view address);

// The folder an import may read in.
class ImportFolder {
public:
    ImportFolder() = default;
    explicit ImportFolder(const std::filesystem::path& root);
    // The deepest folder every file lies in.
    static ImportFolder Shared(const std::vector<std::string>& files);

    const std::filesystem::path& Root() const { return m_root; }
    bool Contains(const std::filesystem::path& path) const;
    // The same for a path already in NormalPath's form.
    bool ContainsNormal(const std::filesystem::path& normal) const;

    // A local address (relative, absolute or "file:") read from a page in
    // fromFolder, as an absolute normal path; nothing when it has another
    // scheme, is empty, or leads outside the folder.
    std::optional<std::filesystem::path> Resolve(const std::filesystem::path& fromFolder,
                                                 std::string_view address) const;
    // The path as the address spells it, without checking where it leads.
    static std::filesystem::path Spelled(const std::filesystem::path& fromFolder, std::string_view address);

private:
    std::filesystem::path m_root;
};

// An absolute, normal form of a path, symbolic links resolved as far as
// the path exists.
std::filesystem::path NormalPath(const std::filesystem::path& path);

} // namespace kq
