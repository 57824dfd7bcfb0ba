#pragma once
// The body reader: follows the RTF groups with the state stack, applies the
// formatting words and turns the text into page markup, making the tables,
// pictures and comment objects the markup refers to. A fresh reader of the
// same kind reads nested pieces (header and footer groups, footnotes).

#include "convert/ConvertLimits.h"
#include "convert/RtfScanner.h"
#include "convert/TRtfState.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kq {

class TRtfImp;
class TRtfHeader;
class TXBKset;
class TXBKoggetto;

class TRtfPage {
public:
    enum NestedKind : std::uint8_t { kBody = 0, kHeaderFooter = 1, kFootnote = 2 };
    // Columns of a table; a row beyond the table's room starts a new table.
    static constexpr std::int32_t kMaxColumns = kMaxTableColumns;

    explicit TRtfPage(TRtfImp& run, NestedKind kind = kBody, int nesting = 0);

    // Reads until the end of the text, the closing brace of the outermost
    // open group or a page or section break; true at a break (more body
    // follows). The page text is kept for the caller.
    bool ReadBody(RtfStream& s, std::int32_t footnoteStart);
    // Appends the tag for the current state: a paragraph tag when
    // newParagraph, else a run tag.
    void WriteFormatTag(bool newParagraph);
    // Appends "<Z S0 >" and counts the paragraph.
    void NewParagraph();
    // Appends "<Z S0 >" and the footnote texts collected on the page.
    void AppendFootnotes();

    TRtfImp& Run() const { return m_run; }
    NestedKind Kind() const { return m_kind; }
    std::string& PageText() { return m_text; }
    const std::string& PageText() const { return m_text; }
    TRtfStateList& States() { return m_states; }
    bool ParagraphPending() const { return m_pending; }
    std::int32_t ParagraphsCounted() const { return m_paragraphsCounted; }
    std::int32_t& ParagraphsOnPage() { return m_paragraphsOnPage; }
    bool TableCurrent() const { return m_table != nullptr; }
    const std::vector<std::string>& FootnoteTexts() const { return m_footnotes; }
    std::int32_t FootnoteCounter() const { return m_footnoteCounter; }

    // WinHelp topic data, kept here for the converter's hooks.
    struct Topic {
        std::string id;
        std::string title;
        std::vector<std::string> keywords;
        std::int64_t hotspotPosition = -1;
        std::string hiddenText;
        bool collectingHidden = false;
    };
    Topic& TopicData() { return m_topic; }
    std::string sourceFileName;

    // Plain text of a whole group from its position (inside it) up to its
    // closing brace, where the position stays; markup-safe unless markup
    // is false (then the bytes are kept decoded).
    std::string ReadGroupText(RtfStream& s, bool markup = true);

private:
    void ApplyControlWords(const RtfWords& words);
    void ApplyStyle(std::int32_t rtfStyle);
    // At a group just opened: handles destination groups. True when the
    // group was consumed up to its closing brace (the position is on it).
    bool ReadDestinationGroup(RtfStream& s);
    void ReadNested(RtfStream& s, NestedKind kind);
    void ReadPn(RtfStream& s);
    void SkipIgnoredGroups(RtfStream& s);
    void ReadAnnotation(RtfStream& s);

    // Lists (TRtfPageLists.cpp): how a paragraph shows its list mark, the
    // book's numbering or the source's label written as text.
    static constexpr std::uint8_t kNumberedParagraph = 6;
    struct ListItem {
        std::uint8_t numbering = 0;
        std::string label;  // markup written after the paragraph tag
    };
    ListItem TakeListItem(const TRtfState& st);
    // A paragraph the book does not number was written.
    void ParagraphWithoutNumber();

    // Fields and bookmarks: a HYPERLINK field's result becomes link text.
    void ReadFieldInstruction(RtfStream& s);
    void StartFieldResult();
    // At a group's end (or the end of the body): links whose result
    // group closed are ended, fields left are forgotten.
    void CloseFields(bool all);
    void ReadBookmark(RtfStream& s);
    // Anchors of bookmarks wait for the text they stand before, so that
    // the paragraph's own words still shape its tag.
    void PlacePendingAnchors();

    // Tables (TRtfPageTables.cpp).
    void StartTable();
    void CopyTableColumns();
    void EndTable();
    bool TableFull() const;
    void TableRowDefinition();
    void TableCellx(std::int32_t twips);
    void TableCell();
    void CloseCell();
    void TableRow();
    void FinishRowColours();

    // Pictures (TRtfPagePictures.cpp).
    void ReadPictGroup(RtfStream& s);
    void AppendInlineObject(std::unique_ptr<TXBKoggetto> object);

    TRtfImp& m_run;
    TRtfHeader& m_header;
    TXBKset& m_document;
    NestedKind m_kind;
    int m_nesting;
    TRtfStateList m_states;
    std::string m_text;
    bool m_pending = true;
    std::int32_t m_paragraphsCounted = 0;
    std::int32_t m_paragraphsOnPage = 0;
    std::int32_t m_footnoteCounter = 0;
    RtfStyleRecord m_paragraphFont;  // the font the last paragraph tag gave
    RtfStyleRecord m_runFont;        // the font the last tag left in force
    std::string m_author;
    std::vector<std::string> m_footnotes;
    std::int32_t m_footnoteStart = 0;
    Topic m_topic;
    struct OpenField {
        std::size_t depth = 0;        // states saved once its group opened
        TXBKoggetto* link = nullptr;  // from its instruction
        std::size_t resultDepth = 0;  // of its open result group; 0 none
    };
    std::vector<OpenField> m_fields;
    std::vector<TXBKoggetto*> m_pendingAnchors;
    // The \listtext of the paragraph to come.
    std::string m_listLabel;
    // The number the book shows on the paragraph before, 0 when none.
    std::int32_t m_numberBefore = 0;

    // Table being filled.
    TXBKoggetto* m_table = nullptr;
    TXBKoggetto* m_previousTable = nullptr;
    bool m_inTable = false;
    std::int32_t m_cellsToClose = 0;
    std::int32_t m_cellsInRow = 0;   // cells the RTF ended in this row
    std::int32_t m_cellsClosed = 0;  // "<T>" written for this row
    std::size_t m_cellStart = 0;     // where the open cell's markup begins
    std::int32_t m_rowDefinition = -1;  // -1 while the first row defines the columns
    std::vector<std::int32_t> m_rowColours;  // colours given by the row being defined
    std::int32_t m_pendingColour = -1;
    bool m_rowJustEnded = false;
    std::vector<std::int32_t> m_colours;  // of the current table, row by row
};

} // namespace kq
