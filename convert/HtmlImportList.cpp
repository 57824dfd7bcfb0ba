#include "convert/HtmlImportList.h"

#include "convert/HtmlImportPaths.h"
#include "convert/HtmlTagAttributes.h"
#include "platform/CaseFold.h"
#include "platform/FileBytes.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kq {

namespace {

bool isPageLink(std::string_view link)
{
    const std::string lower = toLower1252(WithoutFragment(link));
    return lower.ends_with(".htm") || lower.ends_with(".html") || lower.ends_with(".txt");
}

bool contains(const std::vector<std::string>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

} // namespace

std::vector<std::string> ScanPageLinks(std::string_view text, const std::string& folder)
{
    std::vector<std::string> links;
    std::string base;
    HtmlTagAttributes attributes;
    std::size_t pos = 0;
    while ((pos = text.find('<', pos)) != std::string_view::npos) {
        std::size_t nameEnd = pos + 1;
        while (nameEnd < text.size() && (unsigned char)text[nameEnd] > ' ' && text[nameEnd] != '>')
            ++nameEnd;
        const std::string name = toUpper1252(text.substr(pos + 1, nameEnd - pos - 1));
        pos = attributes.Read(text, nameEnd);
        if (name == "BASE") {
            if (const std::string* href = attributes.Find("HREF")) {
                base = *href;
                // A web address as base leaves the links local.
                if (HasUrlScheme(base))
                    base.clear();
            }
            continue;
        }
        const std::string* link = attributes.Find("HREF");
        if (!link)
            link = attributes.Find("SRC");
        if (!link || HasUrlScheme(*link) || !isPageLink(*link))
            continue;
        links.push_back(ImportFolder::Spelled(folder, base + std::string(WithoutFragment(*link))).generic_string());
    }
    return links;
}

void BuildImportList(const std::string& startFile, std::vector<std::string>& result, const ImportListStep& step,
                     int levels)
{
    const std::filesystem::path start = NormalPath(startFile);
    const ImportFolder folder(start.parent_path());
    std::vector<std::string> frontier {start.generic_string()};
    for (int level = 0; level < levels; ++level) {
        std::vector<std::string> next;
        for (const std::string& file : frontier) {
            if (!contains(result, file)) {
                result.push_back(file);
                std::error_code error;
                if (std::filesystem::is_regular_file(file, error)) {
                    try {
                        const std::vector<std::uint8_t> bytes = readFileBytes(file, std::uintmax_t(256) << 20);
                        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
                        for (const std::string& link : ScanPageLinks(text, std::filesystem::path(file).parent_path().string()))
                            if (folder.Contains(link))
                                next.push_back(NormalPath(link).generic_string());
                    } catch (const std::exception&) {
                        // An unreadable page keeps its place; its links are not followed.
                    }
                }
            }
            if (step)
                step();
        }
        frontier = std::move(next);
    }
    std::erase(result, start.generic_string());
}

} // namespace kq
