#pragma once
// The scanner behind ScanHtmlPage: one pass over a file's text, one object
// per file. Its parts live in HtmlPageScanner*.cpp by concern: text and
// modes, the tag table, objects, tables, hidden tags.

#include "convert/HtmlReader.h"
#include "convert/HtmlTagAttributes.h"
#include "convert/THt2StateList.h"
#include "model/ObjectRecord.h"
#include "model/TOggettiHel.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

class THt2TabXBKoggetto;

// What an import says when a table keeps only its first rows.
std::string TableRowsCappedWarning(int rows);

class HtmlPageScanner {
public:
    // The text is read where it lies: it outlives the scanner.
    HtmlPageScanner(HtmlImportContext& context, std::string_view text, const std::filesystem::path& fileName);
    ~HtmlPageScanner();

    // Scans the whole text (exceptions end the scan, what was read stays)
    // and finishes the page text.
    HtmlPageScan Run();

private:
    using ZoneBlock = std::array<std::uint8_t, PlacedPictureLayout::kZoneCount * PlacedPictureLayout::kZoneSize>;

    // --- text and modes (HtmlPageScanner.cpp)
    void Dispatch();
    void ScriptMode();
    void HeadMode();
    void BodyText(char c);
    void PlainText();
    void Entity();
    void AppendChar(char c);
    void AppendEscaped(char c);
    void StartParagraph();
    void DropTrailingBlank();
    void StartPendingParagraph();
    void AppendRunFormat();
    void AppendRunFormatInParagraph();
    void RequestCellParagraph();
    void ResetPlainStyle();
    void ReadAlign();
    bool EndsInParagraphStart() const;
    bool TextEnded() const { return m_pos >= m_text.size() || m_text[m_pos] == '\0'; }
    // The end tag "</name" from pos on (case ignored), npos when none.
    std::size_t FindEndTag(std::string_view upperName, std::size_t from) const;
    // The text from pos on, npos when none; repeated searches stay linear.
    std::size_t FindText(std::string_view needle, std::size_t from) const;
    void Finish();

    // --- tag table (HtmlPageScannerTags.cpp)
    void Tag();
    void BodyTag(std::string_view name, std::size_t afterName);
    void Div();
    void Font();
    void Heading(int digit);
    void EndHeading();
    void Smaller(int times);
    void StyleFlag(std::uint8_t bit);
    void EndStyleFlag(std::uint8_t bit);
    void Span();
    void Li();
    void Link();
    void Body();
    void Meta(std::size_t tagStart);

    // --- objects (HtmlPageScannerObjects.cpp)
    TXBKoggetto* Register(std::unique_ptr<TXBKoggetto> object);
    std::unique_ptr<TXBKoggetto> NewObject(std::uint8_t kind, int state);
    void AppendRef(const TXBKoggetto& object);
    TXBKoggetto* LinkObject(std::string href);
    TXBKoggetto* AddPicture(const std::string& src);
    TXBKoggetto* PictureOfBytes(std::span<const std::uint8_t> bytes, std::string_view extension,
                                std::string_view name);
    TXBKoggetto* PageLink(const std::string& anchorName);
    void PlaceAnchor(const std::string& name);
    std::int32_t AnchorNumber(const std::string& name);
    void ResolvePageLinks();
    void Anchor();
    void EndAnchor();
    void Image();
    void Map();
    void ResolveMaps();
    void Embed(std::size_t afterTag);
    void Form();
    void Input();
    void Select();
    void TextArea();
    void Order();
    TXBKoggetto* RawObject(std::uint8_t kind, std::uint8_t state, std::string_view text);

    // --- tables (HtmlPageScannerTables.cpp)
    THt2TabXBKoggetto* Table() const;
    void StartTable();
    void StartRow();
    void StartCell();
    void EndCell();
    void EndRow();
    void EndHeldCell(THt2TabXBKoggetto& table);
    void EndTable();
    void AppendCells(int count, std::string_view mark, bool bodyStyle);
    void CloseOpenTables();

    // --- hidden tags and comments (HtmlPageScannerHidden.cpp)
    void Bang();
    void StyleDefinitions();
    void AnnouncedTable(std::string_view rest);
    void StyleSwitch(std::string_view rest);
    bool StyleUsedByPages(std::int32_t index) const;

    HtmlImportContext& m_context;
    TXBKset& m_set;
    // The file's text: its bytes as they were given, or converted here.
    std::optional<std::string> m_converted;
    std::string_view m_text;
    std::size_t m_pos = 0;
    std::filesystem::path m_fileName;
    std::filesystem::path m_folder;

    std::string m_page;
    int m_paraCount = 0;
    bool m_blankSeen = true;
    bool m_nbspToggle = true;
    // Where the page text ended after a non-breaking space became a blank.
    std::size_t m_nbspBlankEnd = std::string::npos;
    bool m_preformatted = false;
    bool m_inHead = false;
    bool m_inTitle = false;
    bool m_inScript = false;
    std::size_t m_titleStart = 0;
    std::size_t m_scriptStart = std::string::npos;
    bool m_ownFile = false;
    bool m_markerSeen = false;
    int m_openTables = 0;
    THt2TabXBKoggetto* m_announced = nullptr;
    // Links opened by A tags: whether each made a link end to close.
    std::vector<bool> m_anchors;
    std::vector<std::pair<TXBKoggetto*, std::string>> m_mapUsers;
    std::map<std::string, ZoneBlock, std::less<>> m_maps;
    // Anchors read (name to number), and links to this page by anchor name.
    std::map<std::string, std::int32_t, std::less<>> m_anchorNumbers;
    std::map<std::int32_t, std::string> m_anchorNames;
    std::map<std::string, TXBKoggetto*, std::less<>> m_pageLinks;
    // Style numbers of a file's own style definitions to the document's.
    std::map<std::int32_t, std::int32_t> m_styleMap;
    HtmlClassTable m_classes;
    HtmlTagAttributes m_attrs;
    struct EndTagSearch {
        bool searched = false;
        std::size_t from = 0;
        std::size_t found = 0;
    };
    mutable std::map<std::string, EndTagSearch, std::less<>> m_endTags;
    THt2StateList m_states;
    HtmlPageScan m_scan;
    // Per kind, the slot below which no free one is left: registering many
    // objects stays linear.
    std::array<std::int32_t, kKindCount> m_freeHint {};
};

} // namespace kq
