#include "writer/dialogs/links/DocLinkAddress.h"

#include "platform/Cp1252.h"
#include "platform/Utf8.h"

#include <algorithm>

namespace kq {

namespace fs = std::filesystem;

namespace {

bool writable(std::string_view utf8)
{
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        // n is the decoded length in bytes; a 0 has to leave the loop, since i would not advance.
        const std::size_t n = decodeUtf8(utf8, i, c);
        if (n == 0 || c == U'|' || unicodeToCp1252(c) < 0)
            return false;
        i += n;
    }
    return true;
}

fs::path canonicalFolder(const fs::path& file)
{
    std::error_code ec;
    fs::path folder = fs::weakly_canonical(fs::absolute(file, ec).parent_path(), ec);
    return ec ? fs::absolute(file).parent_path().lexically_normal() : folder;
}

} // namespace

std::variant<std::string, std::string> BuildDocLinkAddress(const fs::path& openDocument, const fs::path& chosenFile,
                                                           int page)
{
    const fs::path from = canonicalFolder(openDocument);
    const fs::path to = canonicalFolder(chosenFile);
    // One root: a relative path always exists.
    fs::path relative = to.lexically_relative(from);
    std::string written;
    for (const fs::path& part : relative) {
        if (part == ".")
            continue;
        written += part.string() + "\\";
    }
    written += chosenFile.filename().string();
    if (!writable(written))
        return std::variant<std::string, std::string>(std::in_place_index<1>, kUnusableLinkName + written);
    return std::variant<std::string, std::string>(std::in_place_index<0>,
                                                  "quil://" + utf8ToCp1252(written) + "|" + std::to_string(std::max(page, 0)));
}

std::string ForeignPageAddress(const fs::path& openDocument, const fs::path& otherFile, int page)
{
    if (otherFile.empty())
        return {};
    if (!openDocument.empty()) {
        const auto built = BuildDocLinkAddress(openDocument, otherFile, page);
        return built.index() == 0 ? std::get<0>(built) : std::string();
    }
    std::error_code ec;
    std::string whole = fs::weakly_canonical(fs::absolute(otherFile, ec), ec).string();
    if (ec || whole.empty())
        whole = fs::absolute(otherFile).lexically_normal().string();
    std::replace(whole.begin(), whole.end(), '/', '\\');
    if (!writable(whole))
        return {};
    return "quil://" + utf8ToCp1252(whole) + "|" + std::to_string(std::max(page, 0));
}

} // namespace kq
