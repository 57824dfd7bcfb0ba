#pragma once
// The local pages a start page reaches through its links, level by level,
// for the import dialog to offer with it.

#include <functional>
#include <string>
#include <vector>

namespace kq {

// Called once per file looked at, so the caller can show progress.
using ImportListStep = std::function<void()>;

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
