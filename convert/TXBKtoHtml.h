#pragma once
// The HTML converter, export side: pages as static HTML files with their
// frame pages, redirect pages, pictures and style sheet, all named by the
// one naming rule. Text put into the pages is document text (Windows-1252);
// the pages declare that character set.

#include "convert/HtmlExportNames.h"
#include "convert/HtmlPictureSource.h"
#include "convert/TXBKconv.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

enum TExpCSS : std::uint8_t {
    ecUseCSS = 0,
    ecEmulateFF = 1,
};

// Script functions a page asks for in its head.
enum HtmlScriptNeed : std::uint8_t {
    kScriptBrowserTest = 1,
    kScriptRollover = 2,
    kScriptCloseWindow = 4,
    kScriptOpenWindow = 8,
    kScriptOpenPlainWindow = 16,
};

// What travels through the writing of one page.
struct HtmlWriteContext {
    ExportObjectList* framePages = nullptr; // pages to write as frame contents (may be absent)
    ExportObjectList* pictures = nullptr;   // objects to copy beside the pages (may be absent)
    std::vector<TXBKoggetto*> rollovers;    // pictures to preload
    int variant = kNamePage;
    std::uint8_t scriptNeeds = 0;
    // The page whose file is being written (links to "this page").
    TXBKoggetto* page = nullptr;
    // Pages whose bodies are being written: one met again writes nothing.
    std::vector<const TXBKoggetto*> bodiesInProgress;

    void AddPicture(TXBKoggetto* object);
    void AddFramePage(TXBKoggetto* object);
};

// Modes of WriteBody.
enum HtmlBodyMode : int {
    kBodyText = 0,
    kBodyTagAndText = 1,
    kBodyFooter = 2,
    kBodyTagOnly = 6,
};

class TXBKtoHtml : public TXBKconv, public HtmlExportNames {
public:
    using TXBKconv::TXBKconv;
    using HtmlExportNames::GetObjectFileName;

    // --- options (ExpTipoExt, ExpSepImage, ExpImages, ExpOrigName: HtmlExportNames)
    bool ExpMetaTitle = true;
    TExpCSS ExpCSS = ecUseCSS;
    bool ImpPreview = false;
    bool ExpMetaKey = true;
    bool ExpCompatibleOB = false;
    bool ExpAlt = false;
    bool ImpSkipTable = false;
    // Decodes the PNG pictures an import meets (a toolkit the core does
    // without); unset, they stay out.
    HtmlPngDecoder decodePng;
    // The maker's address written before "Quorin" in the generator META.
    std::string GeneratorAddress = "https://quorin.example/";

    // The options as the writer keeps them (section "htmlexp"); values
    // missing or unreadable there leave the fields as they are.
    void ReadOptions();
    void WriteOptions() const;

    // --- the converter contract
    void ExportSelection(std::string_view source, std::string& dest) override;
    ExportStatus ExportPages(const std::vector<std::int32_t>& pages) override;
    // The style sheet and one page with its frame pages; pictures are only
    // listed (list1), the pages written go to list2.
    ExportStatus ExportPage(ExportObjectList* list1, ExportObjectList* list2, std::int32_t pageIndex) override;
    int ImportFiles(const std::vector<std::string>& files, bool splitPages) override;
    void ImportClipboard(std::string_view source, std::string& dest, std::int32_t styleIndex, bool asCode) override;

    // --- writing
    // The HTML document of one page, appended to stream. Returns -1.
    int WritePage(TXBKoggetto* page, std::string& stream, ExportObjectList* framePages,
                  ExportObjectList* pictures, int variant);
    // The redirect file of a page that has one, written into folder (UTF-8);
    // its path, or "" when the page has none.
    std::string WriteRedirectPage(TXBKoggetto* page, const std::string& folder);
    // The body of a page (or only its BODY tag) appended to out.
    void WriteBody(std::string& out, int mode, bool mainText, HtmlWriteContext& context, TXBKoggetto* page);
    // No record field holds an alternate file name: always empty.
    std::string PageAltFileName(const TXBKoggetto& page) const;
    static std::string ObjectContentText(const TXBKoggetto& object);

    // --- names
    std::string GetObjectFileName(const TXBKoggetto* object, int variant) const;
    // The export prefix as every name uses it: safe and lower-cased.
    std::string LowerPrefix() const;
    // prefix "_style.css".
    std::string StyleSheetFileName() const;
    std::string GeneratorText() const;

    // --- style sheet and frame sets
    std::string StyleSheetText() const;
    void WriteStyleSheet();
    // The FRAMESET of a frame layout, from the frameset text the document
    // file keeps before the layout's content; its pages are named as frame
    // contents and added to framePages. Empty when there is no such text.
    std::string WritePageFrameset(const TXBKoggetto* layout, std::string& stream, ExportObjectList* framePages);

    // --- HTML Help files (HtmlHelpFiles.cpp); file names are UTF-8 paths
    // and pages the exported page indexes. The contents, index and project
    // files take the project's name with these extensions, spelled alike in
    // the file names and in the project.
    static constexpr const char* kHelpContentsExtension = ".hhc";
    static constexpr const char* kHelpIndexExtension = ".hhk";
    static constexpr const char* kHelpProjectExtension = ".hhp";
    // Only a book with a reading order has contents.
    bool HasHtmlHelpContents() const;
    std::string HtmlHelpContentsText(const std::vector<std::int32_t>& pages) const;
    // Writes nothing without a reading order.
    void WriteHtmlHelpContents(const std::string& fileName, const std::vector<std::int32_t>& pages) const;
    std::string HtmlHelpIndexText(const std::vector<std::int32_t>& pages, bool titlesAsKeywords) const;
    void WriteHtmlHelpIndex(const std::string& fileName, const std::vector<std::int32_t>& pages,
                            bool titlesAsKeywords) const;
    // The project lists every file the last export wrote; it names the
    // contents file only when there is one.
    std::string HtmlHelpProjectText(const std::string& fileName) const;
    void WriteHtmlHelpProject(const std::string& fileName) const;
    // Names (relative to the export folder, "/" separators) of the files the
    // last ExportPages or ExportPage wrote, in writing order.
    const std::vector<std::string>& WrittenFiles() const { return m_written; }

    MessageBoxes& Messages() const { return Boxes(); }

    // UTF-8 path of a file of the export, by its name (document text).
    std::string ExportFilePath(std::string_view name) const;

    // The document's path relative to the export folder, as the page marker
    // names it (document text, "/" separators).
    std::string DocumentPathForMarker() const;

private:
    std::string HeadScripts(std::uint8_t needs) const;
    void WriteExportFile(std::string_view name, std::string_view text);

    std::vector<std::string> m_written;
};

} // namespace kq
