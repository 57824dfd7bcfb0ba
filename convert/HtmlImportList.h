#pragma once
// The local pages a start page reaches through its links, level by level,
// for the import dialog to offer with it.

#include "convert/HtmlImportPaths.h"
#include "convert/HtmlTagAttributes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kq {

// Called once per file looked at, so the caller can show progress.
using ImportListStep = std::function<void()>;

// The page links of one page's text, a tag at a time, so that a page of a
// million links can be read in short steps.
class PageLinkScanner {
public:
    PageLinkScanner(std::string text, std::filesystem::path folder);

    // Reads one tag; false at the end of the text. `link` gets the spelled
    // full name (lexically normal) when the tag links to a page, else stays
    // empty; `read` gets the bytes the tag took.
    bool Next(std::string& link, std::size_t& read);

private:
    std::string m_text;
    std::filesystem::path m_folder;
    std::size_t m_pos = 0;
    std::string m_base;
    HtmlTagAttributes m_attributes;
};

// The crawl from a start file, in steps of a bounded amount of work, so
// that a dialog can show its progress and stop it between two steps. Names
// are made canonical lexically, and each distinct name is checked on disk
// once (one status call; a folder once for all its files): a missing page
// is not listed.
class ImportListCrawl {
public:
    // Work units: a tag is one, a file looked at costs more; the bytes
    // read add theirs, those up to a link more, as it is resolved a
    // folder at a time.
    static constexpr std::size_t kFileWork = 32;
    static constexpr std::size_t kBytesPerWork = 1024;
    static constexpr std::size_t kLinkBytesPerWork = 64;

    ImportListCrawl(const std::string& startFile, int levels);

    // Does about `work` units more (a tag or a file is never split); true
    // when nothing is left.
    bool Step(std::size_t work);
    bool Done() const;
    // Files looked at so far, and those found but still waiting.
    std::size_t Looked() const { return m_looked; }
    std::size_t Waiting() const;
    // The files looked at so far, in the order found, without the start file.
    std::vector<std::string> Result() const { return m_result; }

private:
    // Takes the next file of the frontier; the work it cost.
    std::size_t lookAtNext();
    void found(const std::string& spelled);
    // The canonical name of an existing regular file, from its lexically
    // normal name; nothing when there is no such file.
    std::optional<std::string> existing(const std::filesystem::path& spelled);
    // The canonical form of a lexically normal folder; nullptr when missing.
    const std::string* canonicalFolder(const std::filesystem::path& folder);

    std::string m_start;
    ImportFolder m_folder;
    int m_levels;
    int m_level = 0;
    std::vector<std::string> m_frontier;
    std::size_t m_at = 0;
    std::vector<std::string> m_next;
    std::vector<std::string> m_result;
    std::size_t m_looked = 0;
    std::optional<PageLinkScanner> m_scanning;
    // Folders met, one node per real folder, each with the names met under
    // it: a folder is found one name at a time under its parent, so a link
    // costs its length however deep it leads. Names that lead to a folder
    // already known (".", a link to itself or to a folder met by another
    // road) lead to its node, and every missing folder is the one missing
    // node, below which nothing is kept.
    struct FolderNode {
        std::string canonical;  // empty: missing
        std::unordered_map<std::string, std::size_t> children;
    };
    // The node of a canonical folder, made when it is first met.
    std::size_t folderNode(std::string canonical);

    // Canonical names met; hashes of the spellings already checked (a
    // page of a million links to missing pages must not keep a million
    // names); folders already made canonical.
    std::unordered_set<std::string> m_seen;
    std::unordered_set<std::uint64_t> m_spelled;
    std::vector<FolderNode> m_folders;
    std::unordered_map<std::string, std::size_t> m_folderOf;
};

// Fills result with the full names (UTF-8, "/") of the existing ".htm",
// ".html" and ".txt" files linked from startFile at depth 1 to levels - 1,
// in the order found and without duplicates; the start file is not listed.
// Only files in the start file's folder tree are listed; addresses with a
// scheme are not files.
void BuildImportList(const std::string& startFile, std::vector<std::string>& result, const ImportListStep& step,
                     int levels);

// The links of one page's text as BuildImportList follows them: full
// names of the listed kinds, resolved against folder.
std::vector<std::string> ScanPageLinks(std::string_view text, const std::string& folder);

} // namespace kq
