#pragma once
// The header reader of an RTF import run: font table, colour table and style
// sheet, with the RTF styles mapped onto the document's paragraph styles.

#include "convert/RtfListTable.h"
#include "convert/RtfScanner.h"
#include "convert/TRtfState.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kq {

class TXBKset;
class TXBKoggetto;

// Pixel width of 3 millimetres, given to indents that would otherwise be 0.
std::int32_t MinIndent();

class TRtfHeader {
public:
    explicit TRtfHeader(TXBKset& document) : m_document(document) {}

    // Reads the header; the stream is left at the start of the body. False
    // for text that does not start "{\rtf1" or lacks the font table, and on
    // a second call (one header reader serves one run). A missing colour
    // table counts as an empty one.
    bool Read(RtfStream& s);

    // The font-table name, fit for markup; "Times New Roman" when unknown.
    std::string FontName(std::int32_t number) const;
    // The colour-table entry, 0 outside the table.
    std::uint32_t ColorAt(std::int32_t index) const;
    // The document style index the RTF style number maps to, 0 when none.
    std::int32_t StyleRef(std::int32_t rtfStyle) const;
    // Formatting words onto a style record.
    void ApplyStyleWords(RtfStyleRecord& record, const RtfWords& words) const;
    // Maps a style definition onto the document: an equal live style is
    // reused, otherwise the new one is registered under a unique name.
    void RegisterStyle(std::unique_ptr<TXBKoggetto> style, const std::string& name, std::int32_t rtfStyle);

    // The Word 97 lists the header described.
    const RtfListTable& Lists() const { return m_lists; }

    std::int32_t DefaultFont() const { return m_defaultFont; }
    std::size_t ColourCount() const { return m_colours.size(); }

private:
    bool ReadFontTable(RtfStream& s);
    void ReadColourTable(RtfStream& s);
    bool ReadHeaderGroup(RtfStream& s);
    void ReadStyleSheet(RtfStream& s);
    void ReadStyleDefinition(RtfStream& s);

    struct Font {
        std::int32_t number;
        std::string name;
    };

    TXBKset& m_document;
    std::vector<Font> m_fonts;
    std::vector<std::int32_t> m_rtfStyles;
    std::vector<std::int32_t> m_styleIndexes;
    std::vector<std::uint32_t> m_colours;
    RtfListTable m_lists;
    std::int32_t m_defaultFont = 0;
    bool m_used = false;
};

} // namespace kq
