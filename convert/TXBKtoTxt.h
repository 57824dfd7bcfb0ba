#pragma once
// The plain-text converter: pages and copied selections as text, text files
// as new pages, clipboard text as paragraphs. Pasted into a code editor the
// lines take the monospaced style "Codice" and placeholder codes come back as
// placeholder objects.

#include "convert/TXBKconv.h"

namespace kq {

class TXBKtoTxt : public TXBKconv {
public:
    using TXBKconv::TXBKconv;

    // Plain text in UTF-8, then one 0 byte.
    void ExportSelection(std::string_view source, std::string& dest) override;
    // Every page into ExportFileName (UTF-8), each starting on a line of its own.
    ExportStatus ExportPages(const std::vector<std::int32_t>& pages) override;
    // One page into ExportFileName; the lists are not used.
    ExportStatus ExportPage(ExportObjectList* list1, ExportObjectList* list2, std::int32_t pageIndex) override;
    // One page per readable text file; splitPages is not used. Files that
    // cannot be read are named in one warning.
    int ImportFiles(const std::vector<std::string>& files, bool splitPages) override;
    // Text lines (UTF-8, else Windows-1252) to a selection stream, one
    // paragraph per line in styleIndex, or with asCode in "Codice".
    void ImportClipboard(std::string_view source, std::string& dest, std::int32_t styleIndex, bool asCode) override;

    // The text of the markup as the text writer writes it, with this
    // converter's current page, control registry and document.
    std::string WriteText(std::string_view markup) const;

    // The document's "Codice" style, made (Courier New, 10 points) when it
    // has none; 0 without a document.
    std::int32_t CodeStyleIndex();

private:
    // The text of one page of the linked document; throws when its content
    // cannot be read.
    std::string PageText(std::int32_t pageIndex);
    ExportStatus WriteFile(const std::vector<std::int32_t>& pages, bool withProgress);
};

} // namespace kq
