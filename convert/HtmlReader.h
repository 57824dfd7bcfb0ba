#pragma once
// The HTML reader: HTML files become text pages of the linked document, one
// page per file, with the objects their markup refers to. The HTML
// converter's import operation is built on it.

#include "convert/HtmlImportPaths.h"
#include "convert/HtmlPictureSource.h"
#include "convert/HtmlStyleSheetReader.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

class MessageBoxes;
class TXBKconv;
class TXBKoggetto;
class TXBKset;

struct HtmlImportOptions {
    // Stop a page once its text passes 4999 characters.
    bool preview = false;
    // TABLE, TR, TD, TH and TEXTAREA tags ignored: their contents flow as text.
    bool skipTables = false;
    // PNG pictures; unset, they are left out.
    HtmlPngDecoder decodePng;
};

// What the files of one import share.
struct HtmlImportContext {
    HtmlImportContext(TXBKset& set, ImportFolder folder, HtmlImportOptions options)
        : set(set), folder(std::move(folder)), options(options)
    {
    }
    TXBKset& set;
    // Files read because of a link must lie here.
    ImportFolder folder;
    HtmlImportOptions options;
    // Shown once, at the end of the import.
    std::vector<std::string> warnings;
    // The language a file named, 0 when none did.
    int language = 0;
    // Pictures and addresses already made, so that each is looked up once.
    std::map<std::string, TXBKoggetto*, std::less<>> pictures;
    std::map<std::string, TXBKoggetto*, std::less<>> addresses;

    void Warn(std::string text);
    // folder.Resolve, each address of a folder looked up once. The answer
    // stays good while the context lives.
    const std::optional<std::filesystem::path>& Resolve(const std::filesystem::path& from, std::string_view address);

private:
    // By folder, then by address.
    using ResolvedAddresses = std::map<std::string, std::optional<std::filesystem::path>, std::less<>>;
    std::map<std::string, ResolvedAddresses, std::less<>> m_resolved;
};

// What one file gave.
struct HtmlPageScan {
    std::string pageText; // well-formed around its tables, without the 0 byte
    std::string headText;
    std::string title;
    std::vector<std::string> keywords;
    std::int32_t bodyBackground = -1;
    std::int32_t bodyText = -1;
    std::int32_t bodyLink = -1;
    std::int32_t bodyVisited = -1;
    TXBKoggetto* bodyPicture = nullptr;
    // Links to the page itself (to an anchor of it or to its top): their
    // target is the page the scan becomes.
    std::vector<TXBKoggetto*> pageLinks;
};

// Scans the bytes of one HTML file read from fileName (an absolute path),
// making the objects its markup refers to in the context's document.
HtmlPageScan ScanHtmlPage(HtmlImportContext& context, std::string_view bytes, const std::filesystem::path& fileName);

struct HtmlImportOutcome {
    // The index of the first page created, kNoImportedPage when none was.
    int firstPage = -1;
    // Files that could not be read.
    std::vector<std::string> unreadable;
};

// Every readable file (UTF-8 paths) becomes a new page of the converter's
// document. Warnings go to boxes in one message at the end; the language
// found becomes the converter's.
HtmlImportOutcome ImportHtmlFiles(TXBKconv& converter, MessageBoxes& boxes, const std::vector<std::string>& files,
                                  const HtmlImportOptions& options);

// The page marker an export of ours writes in its pages: the page index
// and the document's path (absolute, or resolved against the page's
// folder); only a path ending in ".XBK" is answered. (0, "") without one.
struct HtmlPageMarker {
    std::int32_t pageIndex = 0;
    std::string documentPath;
};
HtmlPageMarker ReadPageMarker(const std::string& fileName);
// The same on a file's text already read; folder resolves a relative path.
HtmlPageMarker ReadPageMarkerText(std::string_view text, const std::filesystem::path& folder);

} // namespace kq
