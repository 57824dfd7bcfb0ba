#pragma once
// The RTF converter's writer: the whole document (or a list of pages) as one
// file, one page as a file, a copied selection for the clipboard, and the
// topic file of a WinHelp project with its project and contents files.
// The font, colour and style tables list only what the body used, so the
// header is made after the body.

#include "convert/RtfPicture.h"
#include "convert/TRtfImp.h"
#include "convert/TXBKconv.h"
#include "platform/Picture.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

class TXBKParaStyle;

// What the writer needs from the graphics side; the core has no image
// encoder and no font catalogue. Either may be empty.
struct RtfServices {
    // PNG bytes of an image; nullopt when it cannot be encoded. Without it
    // GIF and bitmap pictures are left out.
    PngEncoder encodePng;
    // The pitch-and-family byte of an installed font (family in the high
    // nibble, bit 0 set for variable pitch); nullopt when it is unknown.
    std::function<std::optional<std::uint8_t>(std::string_view name)> pitchAndFamily;
    // The pixels of a PNG picture of an imported file; empty when it does
    // not decode. Without it PNG pictures are not imported.
    std::function<RgbaImage(std::span<const std::uint8_t>)> decodePng;
    // A metafile drawn on white at a size in pixels, for pictures converted
    // on import; empty when it cannot be drawn. Without it a converted
    // metafile keeps only a bitmap it holds alone, or stays a metafile.
    MetafileDrawer drawMetafile;
};

// A line of the import report: kind 0 a page, 1 a new keyword.
struct RtfImportReportLine {
    std::string text;
    int kind = 0;
};

// One line of the page-order tree text as the contents file reads it.
struct WinHelpTreeLine {
    std::string level;
    std::int32_t number = 1;
    std::string caption;
};

class TXBKtortf : public TXBKconv {
public:
    explicit TXBKtortf(MessageBoxes& boxes);
    ~TXBKtortf() override;

    // The selection as a complete RTF text, then one 0 byte.
    void ExportSelection(std::string_view source, std::string& dest) override;
    // The pages into ExportFileName; the body goes through "rtfBody.tmp" in
    // the document's temporary folder, which is gone afterwards.
    ExportStatus ExportPages(const std::vector<std::int32_t>& pages) override;
    // One page with its header and footer into ExportFileName.
    ExportStatus ExportPage(ExportObjectList* list1, ExportObjectList* list2, std::int32_t pageIndex) override;
    // RTF files (WinHelp topic files in WinHelp mode) as pages; splitPages:
    // a page at every page or section break, else one page per file.
    // Files that cannot be read are named in one warning.
    int ImportFiles(const std::vector<std::string>& files, bool splitPages) override;
    // RTF clipboard data as a native selection stream; pictures go into the
    // document itself.
    void ImportClipboard(std::string_view source, std::string& dest, std::int32_t styleIndex, bool asCode) override;

    // prefix + "index.rtf" for the cover page, prefix + 6 hex digits + ".rtf"
    // for other pages; empty for anything else.
    std::string GetPageFileName(const TXBKoggetto* object) const;

    // The WinHelp context string of a page: the letters, digits, "." and
    // "_" of the title, cut so that "_" and the index fit in 20 characters.
    static std::string ContextId(std::string_view title, std::int32_t index);
    // Document text as RTF text: CR starts a paragraph, other control bytes
    // go, "\", "{" and "}" are escaped, bytes from 126 on become \'xx.
    static std::string EscapeText(std::string_view text);
    // EscapeText with ";" turned into "," (keywords are separated by ";").
    static std::string EscapeKeyword(std::string_view text);
    // An address for a HYPERLINK field or a macro string: EscapeText with
    // '"' as "%22", which would end the quoted address.
    static std::string EscapeAddress(std::string_view text);
    static std::string StripEqualsAndGreater(std::string_view text);
    static WinHelpTreeLine ParseTreeLine(std::string_view line, const WinHelpTreeLine& previous);

    // The project file (.HPJ) for the exported pages, with the window names
    // the last export's links used.
    ExportStatus WriteWinHelpProject(const std::string& fileName, const std::vector<std::int32_t>& pages);
    // The contents file (.CNT) from the page order; with an empty page order
    // no file, and a contents file left by an earlier export is deleted.
    ExportStatus WriteWinHelpContents(const std::string& fileName, const std::vector<std::int32_t>& pages);

    // --- options
    bool WinHelpMode = false;
    bool PicturesInRtf = false;
    bool TitlesAsKeywords = false;
    std::int32_t paperWidth = 11905;
    std::int32_t paperHeight = 16837;
    std::int32_t marginTop = 1417;
    std::int32_t marginBottom = 1417;
    std::int32_t marginLeft = 1417;
    std::int32_t marginRight = 1417;
    RtfServices services;

    // --- import options
    bool SplitByHeadings = false;
    bool CommonContents = false;
    bool ConvertPicturesToGif = false;
    std::int32_t MaxHeadingLevel = 4;        // 1..15
    std::int32_t MaxParagraphsPerPage = 60;  // 6..300
    // Lines the WinHelp import reports; the caller clears and shows them.
    std::vector<RtfImportReportLine> ImportReport;
    // Files larger than this are not read.
    static constexpr std::uintmax_t kMaxImportFileSize = std::uintmax_t(256) << 20;
    // The paragraph limit of a page.
    static constexpr std::int32_t kMinParagraphsPerPage = 6;
    static constexpr std::int32_t kMaxParagraphsPerPage = 300;
    static constexpr std::int32_t kMaxHeadingLevel = 15;
    // The time written as the revision time; the clock by default.
    std::function<std::time_t()> now;
    // The web address after "Built with Morvane Quil" in the project file.
    std::string makerAddress = "https://www.morvane.it";

    // Window names (cut to 8 characters, made unique) the links of the last
    // export used, in order of first use.
    const std::vector<std::string>& WindowNames() const { return m_windowNames; }

    // The header the body written so far calls for (tables of fonts,
    // colours and styles, document information, page setup).
    std::string WriteHeader();
    // The markup as RTF body text; kind 0 a page, 1 a header, 2 a footer.
    // page is the page it belongs to (resolves its own objects), or null.
    std::string WriteText(std::string_view markup, int kind, TXBKoggetto* page);

    // Numbers in the tables of the header, the entry added when new: fonts
    // from 0, colours from 1 (0 is the automatic colour), styles from 1.
    std::int32_t FontIndex(const std::string& name);
    std::int32_t ColorIndex(std::int32_t colour);
    std::int32_t StyleIndex(std::int32_t style);
    // The control words of a paragraph format, ending in a blank; with a
    // list counter numbered and bulleted paragraphs get their list text.
    std::string ParagraphFormat(const TXBKParaStyle& style, int* listCounter);
    // Screen pixels as twips.
    static std::int32_t Twips(std::int32_t pixels);
    // The window name a link to a frame or window uses, noted for the
    // project file.
    std::string WindowName(std::string_view frameName);

    // The name of the bitmap a WinHelp topic shows for a picture (one
    // export-safe name per picture, ".bmp"); isNew when it is not saved yet.
    std::string BitmapFileName(const void* picture, std::string_view storedName, bool& isNew);

    // The bookmark a whole-document export sets at the start of a page it
    // writes, which links to the page name; empty for a page it does not
    // write (and in every other export).
    std::string PageBookmark(std::int32_t pageIndex) const;

    // The empty selection a paste gives when the data is not RTF.
    static void WriteEmptySelection(std::string& dest);
    // The reader's options from the settings above.
    RtfImportOptions ImportOptions(bool clipboard) const;

private:
    friend class RtfPages;
    std::string PageText(std::int32_t pageIndex, int kind);
    std::string HeaderFooterGroups(const TXBKoggetto& page);
    void ClearUsed();
    // The list and override tables of the lists the body wrote.
    std::string ListTables() const;
    // A new list of the kind; the last list added is the one being written.
    void AddList(bool bullets);

    std::string FontTableEntry(std::int32_t number, const std::string& name) const;
    std::int32_t CoverPage() const;

    std::vector<std::string> m_windowNames;
    std::map<std::string, std::string> m_windowByFrame;
    std::vector<std::string> m_usedFonts;
    std::vector<std::int32_t> m_usedStyles;
    std::vector<std::int32_t> m_usedColours {0};
    // The lists the body wrote, each its own \\ls: true for a bulleted one.
    std::vector<bool> m_listBullets;
    std::map<const void*, std::string> m_bitmapNames;
    // Pages of the whole-document export under way.
    std::set<std::int32_t> m_bookmarkedPages;
    // The contents page shared by the files of one import (CommonContents).
    TXBKoggetto* m_commonContents = nullptr;
};

} // namespace kq
