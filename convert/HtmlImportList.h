#pragma once
// The local pages a start page reaches through its links, level by level,
// for the import dialog to offer with it.

#include "convert/HtmlImportPaths.h"

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace kq {

// Called once per file looked at, so the caller can show progress.
using ImportListStep = std::function<void()>;

// The crawl from a start file, a few files at a time, so that a dialog can
// show its progress and stop it. Each address is looked at once, and made
// canonical once: a page of a thousand links to the same pages costs a
// thousand set look-ups, not a thousand file-system walks.
class ImportListCrawl {
public:
    ImportListCrawl(const std::string& startFile, int levels);

    // Looks at up to count more files; true when nothing is left.
    bool Step(std::size_t count);
    bool Done() const;
    // Files looked at so far, and those found but still waiting.
    std::size_t Looked() const { return m_looked; }
    std::size_t Waiting() const;
    // The files looked at so far, in the order found, without the start file.
    std::vector<std::string> Result() const;

private:
    void follow(const std::string& file);

    std::string m_start;
    ImportFolder m_folder;
    int m_levels;
    int m_level = 0;
    std::vector<std::string> m_frontier;
    std::size_t m_at = 0;
    std::vector<std::string> m_next;
    std::vector<std::string> m_result;
    std::size_t m_looked = 0;
    // Canonical names met, and the spellings already made canonical.
    std::unordered_set<std::string> m_seen;
    std::unordered_set<std::string> m_spelled;
};

// Fills result with the full names (UTF-8, "/") of the ".htm", ".html" and
// ".txt" files linked from startFile at depth 1 to levels - 1, in the
// order found and without duplicates; the start file is not listed. Only
// files in the start file's folder tree are listed; addresses with a scheme
// are not files.
void BuildImportList(const std::string& startFile, std::vector<std::string>& result, const ImportListStep& step,
                     int levels);

// The links of one page's text as BuildImportList follows them: full
// names of the listed kinds, resolved against folder.
std::vector<std::string> ScanPageLinks(std::string_view text, const std::string& folder);

} // namespace kq
