/*
 * Finds the local pages that can be reached from a start page by following links, level by level.
 * PageLinkScanner goes through one page tag by tag and yields links as spelled paths;
 * ImportListCrawl resolves them to existing files, keeps those inside the start folder and queues
 * each file once. The crawl counts its effort in work units, so a caller can advance it in short
 * steps and stop between them. BuildImportList drives it to the end in one call.
 */
#include "convert/HtmlImportList.h"

#include "convert/HtmlImportPaths.h"
#include "platform/CaseFold.h"
#include "platform/FileBytes.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kq {

namespace fs = std::filesystem;

namespace {

// A page larger than this is listed, but its links are not followed: one
// read must stay short.
constexpr std::uintmax_t kMaxScannedPage = std::uintmax_t(32) << 20;

bool isPageLink(std::string_view link)
{
    const std::string lower = toLower1252(WithoutFragment(link));
    return lower.ends_with(".htm") || lower.ends_with(".html") || lower.ends_with(".txt");
}

} // namespace

PageLinkScanner::PageLinkScanner(std::string text, fs::path folder)
    : m_text(std::move(text)), m_folder(std::move(folder))
{
}

// Handles one tag a call. True with an empty link means the tag had no page link and the scan goes
// on; false means no further tag. read also counts the text skipped before the tag.
bool PageLinkScanner::Next(std::string& link, std::size_t& read)
{
    link.clear();
    const std::string_view text = m_text;
    const std::size_t from = m_pos;
    const std::size_t pos = text.find('<', m_pos);
    if (pos == std::string_view::npos) {
        read = text.size() - from;
        m_pos = text.size();
        return false;
    }
    std::size_t nameEnd = pos + 1;
    while (nameEnd < text.size() && (unsigned char)text[nameEnd] > ' ' && text[nameEnd] != '>')
        ++nameEnd;
    const std::string name = toUpper1252(text.substr(pos + 1, nameEnd - pos - 1));
    m_pos = m_attributes.Read(text, nameEnd);
    read = m_pos - from;
    if (name == "BASE") {
        if (const std::string* href = m_attributes.Find("HREF")) {
            // The base is put in front of later links as plain text: "docs/" and "a.htm" give
            // "docs/a.htm". It affects only links that come after it.
            m_base = *href;
            // A web address as base leaves the links local.
            if (HasUrlScheme(m_base))
                m_base.clear();
        }
        return true;
    }
    const std::string* found = m_attributes.Find("HREF");
    if (!found)
        found = m_attributes.Find("SRC");
    if (found && !HasUrlScheme(*found) && isPageLink(*found))
        link = ImportFolder::Spelled(m_folder, m_base + std::string(WithoutFragment(*found))).generic_string();
    return true;
}

std::vector<std::string> ScanPageLinks(std::string_view text, const std::string& folder)
{
    std::vector<std::string> links;
    PageLinkScanner scanner {std::string(text), folder};
    std::string link;
    std::size_t read = 0;
    while (scanner.Next(link, read))
        if (!link.empty())
            links.push_back(std::move(link));
    return links;
}

// m_folder is computed from m_start, so m_start has to be declared first in the class. With levels
// of 0 or less nothing is queued and the crawl is done at once.
ImportListCrawl::ImportListCrawl(const std::string& startFile, int levels)
    : m_start(NormalPath(startFile).generic_string()),
      m_folder(fs::path(m_start).parent_path()),
      m_levels(levels)
{
    if (m_levels > 0) {
        m_frontier.push_back(m_start);
        m_seen.insert(m_start);
    }
}

// A page half scanned can still add links, so an empty queue alone does not mean the end.
bool ImportListCrawl::Done() const { return !m_scanning && m_at >= m_frontier.size() && m_next.empty(); }

std::size_t ImportListCrawl::Waiting() const { return m_frontier.size() - m_at + m_next.size(); }

// Works until the given units are used up; the last item may overshoot them. Each pass that does
// work adds at least one unit, which keeps the loop finite.
bool ImportListCrawl::Step(std::size_t work)
{
    std::size_t done = 0;
    std::string link;
    while (done < work) {
        if (!m_scanning) {
            if (m_at >= m_frontier.size()) {
                if (m_next.empty())
                    return true;
                // The next level.
                m_frontier = std::move(m_next);
                // A moved-from vector has no guaranteed content, so it is emptied explicitly.
                m_next.clear();
                m_at = 0;
                ++m_level;
            }
            done += lookAtNext();
            continue;
        }
        std::size_t read = 0;
        if (!m_scanning->Next(link, read))
            m_scanning.reset();
        else if (!link.empty())
            found(link);
        // A tag with a link is charged at its own rate, since found() may have to ask the file
        // system.
        done += 1 + read / (link.empty() ? kBytesPerWork : kLinkBytesPerWork);
    }
    return Done();
}

std::size_t ImportListCrawl::lookAtNext()
{
    const std::string file = std::move(m_frontier[m_at++]);
    ++m_looked;
    // The start page is looked at and counted, but not listed in the result.
    if (file != m_start)
        m_result.push_back(file);
    // Links of the last level's pages would lead past it.
    if (m_level + 1 >= m_levels)
        return 1;
    try {
        const std::vector<std::uint8_t> bytes = readFileBytes(file, kMaxScannedPage);
        m_scanning.emplace(std::string(bytes.begin(), bytes.end()), fs::path(file).parent_path());
        return kFileWork + bytes.size() / kBytesPerWork;
    } catch (const std::exception&) {
        // An unreadable page keeps its place; its links are not followed.
        return kFileWork;
    }
}

// A spelling met before is dropped without touching the disk. Different spellings can still reach
// one file, which m_seen catches by the resolved path; files outside the start folder never enter
// it.
void ImportListCrawl::found(const std::string& spelled)
{
    if (!m_spelled.insert(std::hash<std::string> {}(spelled)).second)
        return;
    std::optional<std::string> file = existing(fs::path(spelled));
    if (file && m_folder.ContainsNormal(fs::path(*file)) && m_seen.insert(*file).second)
        m_next.push_back(std::move(*file));
}

// Resolves a folder part by part in a tree of known folders, so after /a/b/c a request for /a/b/d
// checks only d. The result points into m_folders, which later calls may extend; use it before the
// next call.
const std::string* ImportListCrawl::canonicalFolder(const fs::path& folder)
{
    if (!folder.is_absolute())
        return nullptr;
    if (m_folders.empty()) {
        // The order of these two entries is fixed: index 0 means missing, index 1 is the root
        // where each walk begins.
        m_folders.push_back({});  // the missing folder
        folderNode(folder.root_path().generic_string());
    }
    std::size_t at = 1;
    for (const fs::path& part : folder.relative_path()) {
        const std::string& name = part.native();
        if (name.empty())
            continue;
        const auto known = m_folders[at].children.find(name);
        if (known != m_folders[at].children.end()) {
            at = known->second;
        } else {
            // One status call a folder: a symbolic link on the way is
            // followed once.
            std::string canonical;
            std::error_code error;
            fs::path path = fs::path(m_folders[at].canonical) / part;
            const fs::file_status status = fs::symlink_status(path, error);
            if (!error && status.type() == fs::file_type::symlink)
                path = fs::canonical(path, error);
            if (!error && fs::is_directory(status.type() == fs::file_type::symlink ? fs::status(path, error) : status))
                canonical = path.generic_string();
            const std::size_t node = folderNode(std::move(canonical));
            // A missing folder is remembered too, as a child with index 0, so it is not looked up
            // again.
            m_folders[at].children.emplace(name, node);
            at = node;
        }
        if (m_folders[at].canonical.empty())
            return nullptr;
    }
    return &m_folders[at].canonical;
}

std::size_t ImportListCrawl::folderNode(std::string canonical)
{
    if (canonical.empty())
        return 0;
    // The size before the insertion is the index the new entry will get. Two routes to one
    // canonical folder share a node and so its children.
    const auto [known, added] = m_folderOf.try_emplace(canonical, m_folders.size());
    if (added)
        m_folders.push_back({std::move(canonical), {}});
    return known->second;
}

std::optional<std::string> ImportListCrawl::existing(const fs::path& spelled)
{
    const std::string* folder = canonicalFolder(spelled.parent_path());
    if (!folder || !spelled.has_filename())
        return std::nullopt;
    std::error_code error;
    fs::path file = fs::path(*folder) / spelled.filename();
    fs::file_status status = fs::symlink_status(file, error);
    if (error)
        return std::nullopt;
    // A linked file is replaced by its target, so the folder check in found() judges where the
    // file really lies.
    if (status.type() == fs::file_type::symlink) {
        file = fs::canonical(file, error);
        if (error)
            return std::nullopt;
        status = fs::status(file, error);
    }
    if (error || !fs::is_regular_file(status))
        return std::nullopt;
    return file.generic_string();
}

void BuildImportList(const std::string& startFile, std::vector<std::string>& result, const ImportListStep& step,
                     int levels)
{
    ImportListCrawl crawl(startFile, levels);
    std::size_t looked = 0;
    while (!crawl.Done()) {
        // The smallest step, so that the callback keeps pace with the pages looked at; an empty
        // callback is allowed.
        crawl.Step(1);
        for (; step && looked < crawl.Looked(); ++looked)
            step();
    }
    // Files already in the caller's list keep their place and are not added again.
    for (std::string& file : crawl.Result())
        if (std::find(result.begin(), result.end(), file) == result.end())
            result.push_back(std::move(file));
}

} // namespace kq
