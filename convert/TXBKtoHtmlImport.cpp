// The import side of the HTML converter: HTML files become pages through
// the HTML reader.

#include "convert/HtmlReader.h"
#include "convert/TXBKtoHtml.h"

namespace kq {

int TXBKtoHtml::ImportFiles(const std::vector<std::string>& files, bool)
{
    const HtmlImportOutcome outcome =
        ImportHtmlFiles(*this, Boxes(), files, HtmlImportOptions {ImpPreview, ImpSkipTable, decodePng});
    WarnUnreadableFiles(outcome.unreadable);
    return outcome.firstPage;
}

// HTML on the clipboard is not taken.
void TXBKtoHtml::ImportClipboard(std::string_view, std::string&, std::int32_t, bool) {}

} // namespace kq
