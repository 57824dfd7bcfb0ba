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

ImportListCrawl::ImportListCrawl(const std::string& startFile, int levels)
    : m_start(NormalPath(startFile).generic_string()),
      m_folder(std::filesystem::path(m_start).parent_path()),
      m_levels(levels)
{
    if (m_levels > 0) {
        m_frontier.push_back(m_start);
        m_seen.insert(m_start);
    }
}

bool ImportListCrawl::Done() const { return m_at >= m_frontier.size() && m_next.empty(); }

std::size_t ImportListCrawl::Waiting() const { return m_frontier.size() - m_at + m_next.size(); }

bool ImportListCrawl::Step(std::size_t count)
{
    for (std::size_t n = 0; n < count; ++n) {
        if (m_at >= m_frontier.size()) {
            if (m_next.empty())
                return true;
            // The next level.
            m_frontier = std::move(m_next);
            m_next.clear();
            m_at = 0;
            ++m_level;
        }
        const std::string file = std::move(m_frontier[m_at++]);
        ++m_looked;
        if (file != m_start)
            m_result.push_back(file);
        // Links of the last level's pages would lead past it.
        if (m_level + 1 < m_levels)
            follow(file);
    }
    return Done();
}

void ImportListCrawl::follow(const std::string& file)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return;
    try {
        const std::vector<std::uint8_t> bytes = readFileBytes(file, std::uintmax_t(256) << 20);
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        for (std::string& link : ScanPageLinks(text, std::filesystem::path(file).parent_path().string())) {
            if (!m_spelled.insert(link).second)
                continue;
            std::string normal = NormalPath(link).generic_string();
            if (m_folder.ContainsNormal(normal) && m_seen.insert(normal).second)
                m_next.push_back(std::move(normal));
        }
    } catch (const std::exception&) {
        // An unreadable page keeps its place; its links are not followed.
    }
}

std::vector<std::string> ImportListCrawl::Result() const { return m_result; }

void BuildImportList(const std::string& startFile, std::vector<std::string>& result, const ImportListStep& step,
                     int levels)
{
    ImportListCrawl crawl(startFile, levels);
    while (!crawl.Done()) {
        crawl.Step(1);
        if (step)
            step();
    }
    for (std::string& file : crawl.Result())
        if (std::find(result.begin(), result.end(), file) == result.end())
            result.push_back(std::move(file));
}

} // namespace kq
