/*
 * Turns version-1 tagged text into current markup in a single left-to-right pass. Tags mostly
 * change a current state of font, alignment, indent and open table cells, and that state is
 * written out as paragraph and run tags. Font changes wait until text or an object needs them, so
 * several in a row give one run tag. References go through a resolver, which for a loaded document
 * may register new objects, so converting a text can change the document's set.
 */
#include "model/PageUpgrade.h"

#include "model/ObjectRef.h"
#include "model/PageMarkup.h"
#include "model/TOggettiHel.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/u3UtilsColors.h"
#include "model/u3UtilsNumbers.h"

#include "platform/Hex.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace kq {

namespace {

constexpr std::string_view kTimes = "Times New Roman";
constexpr std::string_view kCourier = "Courier New";
constexpr std::array<int, 7> kFontSizes = {8, 10, 12, 14, 19, 27, 34};
constexpr int kIndentStep = 40;
constexpr int kBold = 1;
constexpr int kItalic = 2;

struct Font {
    std::uint32_t colour = 0;
    int size = 12;
    std::string_view name = kTimes;
    int style = 0;
};

// More open cells than any text can close.
constexpr long long kMaxOpenCells = 1 << 30;

// Serves one conversion: run moves the output away and the state is not reset. The resolver is
// kept by reference and must outlive the object.
class Upgrader {
public:
    Upgrader(std::uint32_t textColour, std::uint32_t linkColour, const UpgradeRefResolver& resolve)
        : m_textColour(textColour), m_linkColour(ColorToHexRGB(linkColour)), m_resolve(resolve)
    {
        resetFont();
    }

    std::string run(std::string_view text)
    {
        text = MarkupUpToNul(text);
        m_out = "<Z S0 C" + m_linkColour + " >";
        std::size_t i = 0;
        while (i < text.size()) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            // Control characters, line ends included, are dropped; breaks come from tags alone.
            // The unsigned type keeps bytes from 128 up from looking negative and being dropped
            // with them.
            if (c < 32) {
                ++i;
                continue;
            }
            if (c != '<') {
                m_paragraphPending = true;
                if (m_fontPending)
                    writeRunTag();
                m_out += char(c);
                ++i;
                continue;
            }
            // A "<" that is never closed takes the rest of the text as its tag, which ends the
            // loop.
            const std::size_t close = text.find('>', i);
            const std::size_t end = close == std::string_view::npos ? text.size() : close + 1;
            tag(text.substr(i, end - i));
            i = end;
        }
        m_out += '\0';
        return std::move(m_out);
    }

private:
    void resetFont() { m_font = Font{m_textColour}; }
    void fontChange() { m_fontPending = true; }

    void writeRunTag()
    {
        m_out += "<Y c" + ColorToHexRGB(m_font.colour) + " F\"" + std::string(m_font.name) + "\" s"
                 + std::to_string(m_font.size) + " y" + std::to_string(m_font.style & 3) + " p0 >";
        m_fontPending = false;
    }

    // A run tag always follows the paragraph tag, so a pending font change is settled here as
    // well. Style 1 is written while table cells are open, otherwise 0.
    void writeParagraphTag()
    {
        m_out += "<Z S";
        m_out += m_openCells > 0 ? '1' : '0';
        m_out += " A" + std::to_string(m_alignment) + " ";
        if (m_indent > 0)
            m_out += "l" + std::to_string(m_indent) + " ";
        m_out += "C" + m_linkColour + " >";
        m_paragraphPending = false;
        writeRunTag();
    }

    // The character at a 1-based position of the tag, '\0' past its end:
    // a short tag simply does not match.
    static char at(std::string_view tag, std::size_t position)
    {
        return position >= 1 && position <= tag.size() ? tag[position - 1] : '\0';
    }

    void reference(std::string_view tag)
    {
        // The exact form is "<$", eight hex digits and ">", 11 characters, as in "<$0000002a>";
        // characters after those are not looked at.
        if (tag.size() < 11 || tag[10] != '>'
            || !std::all_of(tag.begin() + 2, tag.begin() + 10, [](char c) { return hexDigitValue(c) >= 0; }))
            return;  // not a reference: dropped like any unknown tag
        std::size_t pos = 2;
        const auto old = HexToInt8(tag, pos);
        if (!old)
            return;
        // With an empty resolver the reference stays as it is and its kind is taken from the
        // number itself.
        const UpgradedRef now = m_resolve ? m_resolve(*old) : UpgradedRef{*old, RefKind(*old)};
        const int kind = now.kind;
        // These kinds leave a pending font change waiting for the next text; for the others it is
        // written before the object.
        const bool plainLink = kind == internetLink || kind == zipLink || kind == genLink || kind == programma
                               || kind == speclink;
        if (!plainLink) {
            if (m_fontPending)
                writeRunTag();
            if (kind == tabellaHtml) {
                // The outer alignment is saved for the table's end, and a due paragraph tag is
                // written with it before the table's own alignment takes over.
                m_alignments.push_back(m_alignment);
                if (m_paragraphPending)
                    writeParagraphTag();
                m_alignment = now.tableStyle;
                m_tableAlignment = now.tableStyle;
                // Bounded: a large table named thousands of times must not
                // overflow the count.
                m_openCells = int(std::min<long long>(kMaxOpenCells, (long long)m_openCells + std::max(0, now.cells)));
                resetFont();
            }
        }
        m_out += "<$" + IntToHexLower(std::uint32_t(now.ref), 8) + ">";
        // Opens the first cell, after the reference, with the table's alignment and the reset
        // font.
        if (kind == tabellaHtml)
            writeParagraphTag();
        // Such an object counts as paragraph content just like text, so a table right after it
        // first gets a paragraph tag.
        if (kind == shortObj || kind == immagineNew || (kind >= inputStat && kind <= multiMedia))
            m_paragraphPending = true;
    }

    // Ends a cell. With restoreTable the next one starts again with the table's alignment; without
    // it, the alignment saved when the table opened comes back, or stays as it is when none is
    // saved.
    void cellEnd(bool restoreTable)
    {
        if (m_openCells > 0)
            --m_openCells;
        if (restoreTable) {
            m_alignment = m_tableAlignment;
        } else if (!m_alignments.empty()) {
            m_alignment = m_alignments.back();
            m_alignments.pop_back();
        }
        resetFont();
        m_indent = 0;
        m_out += "<T>";
        writeParagraphTag();
    }

    void closingTag(std::string_view tag)
    {
        // One letter decides, so longer closing tags with the same letter act alike.
        const char letter = at(tag, 3);
        if (letter == 'B' || letter == 'I') {
            m_font.style &= ~(letter == 'B' ? kBold : kItalic);
            fontChange();
        } else if (letter == 'P' || (letter == 'T' && at(tag, 4) == 'T')) {
            m_font.name = kTimes;
            fontChange();
        } else if (letter == 'U') {
            // Unmatched closing tags cannot push the indent below 0.
            m_indent = std::max(0, m_indent - kIndentStep);
            writeParagraphTag();
        }
    }

    void fontTag(std::string_view tag)
    {
        // Fixed positions: in "<FONT COLOR=#ff0000>" the digits start at index 13, so 19
        // characters are needed. A quoted value fails the hex check and changes nothing.
        if (at(tag, 7) == 'C') {
            if (tag.size() < 19)
                return;
            const std::string_view digits = tag.substr(13, 6);
            if (!std::all_of(digits.begin(), digits.end(), [](char c) { return hexDigitValue(c) >= 0; }))
                return;
            m_font.colour = HexRGBToColor(digits);
            fontChange();
        } else if (at(tag, 7) == 'S') {
            // In "<FONT SIZE=3>" the digit is the 12th character and picks the third size, 12.
            const char digit = at(tag, 12);
            if (digit < '1' || digit > '7')
                return;
            m_font.size = kFontSizes[std::size_t(digit - '1')];
            fontChange();
        }
    }

    // The order of tests matters: "<B>" must be matched whole before the general B case, which
    // starts a paragraph, as for "<BR>". Matching is case-sensitive, and a tag that fits no case
    // is dropped.
    void tag(std::string_view tag)
    {
        const char first = at(tag, 2);
        const char second = at(tag, 3);
        if (first == '$') {
            reference(tag);
        } else if (tag == "<%>") {
            m_out += "<%>";
        } else if (first == '/') {
            closingTag(tag);
        } else if (tag == "<B>") {
            m_font.style |= kBold;
            fontChange();
        } else if (first == 'B' || first == 'L') {
            writeParagraphTag();
        } else if (first == 'C') {
            // Stays in force until a DI tag, a table or a cell end sets another alignment, as
            // closing tags do not touch it.
            m_alignment = 2;
            writeParagraphTag();
        } else if (first == 'D' && second == 'I') {
            m_alignment = at(tag, 12) == 'R' ? 1 : 0;
            writeParagraphTag();
        } else if (first == 'F') {
            fontTag(tag);
        } else if (first == 'I') {
            m_font.style |= kItalic;
            fontChange();
        } else if (first == 'P' || (first == 'T' && second == 'T')) {
            m_font.name = kCourier;
            fontChange();
        } else if (first == 'T' && (second == 'E' || second == 'F')) {
            cellEnd(second == 'F');
        } else if (first == 'U') {
            m_indent += kIndentStep;
            writeParagraphTag();
        }
    }

    std::uint32_t m_textColour;
    std::string m_linkColour;
    const UpgradeRefResolver& m_resolve;
    std::string m_out;
    Font m_font;
    // Set by text or an inline object since the last paragraph tag; read only when a table opens.
    bool m_paragraphPending = false;
    bool m_fontPending = false;
    int m_alignment = 0;
    int m_tableAlignment = 0;
    int m_indent = 0;
    int m_openCells = 0;
    // One saved outer alignment per open table, innermost last.
    std::vector<int> m_alignments;
};

} // namespace

// How a version-1 reference reads in the converted document.
UpgradedRef UpgradeRefInDocument(TXBKset& set, std::int32_t old)
{
    const int kind = RefKind(old);
    if (kind == zipLink) {
        std::int32_t now = set.OldToNew(old);
        if (now == kNoRef) {
            // A packed file that was not converted: no object rather than
            // a link to the first page.
            return {kNoRef, genLink};
        }
        return {now, genLink};
    }
    TXBKoggetto* object = set.ObjectByRef(old);
    // No object found: the old reference is kept with kind -1, which the converter writes out like
    // an object that is not a link.
    if (!object)
        return {old, -1};
    // Both the kind in the reference and the object's actual kind must agree. Each occurrence gets
    // a newly registered object, and the text then names that one instead of the original.
    if ((kind == immagine || kind == mappaClic) && (object->Kind() == immagine || object->Kind() == mappaClic)) {
        auto placed = std::make_unique<TXBKoggetto>(&set);
        placed->Assign(*object);
        TXBKoggetto* registered = TXBKoggetto::Register(std::move(placed));
        return {registered->GetRef(), registered->Kind()};
    }
    // Only this range of states becomes a short object; the source is cleared after the copy has
    // been registered.
    if (object->Kind() == inputStat && object->State() >= ShortObjectStates::ReadingOrder && object->State() <= ShortObjectStates::Anchor) {
        auto copy = std::make_unique<TXBKoggetto>(&set);
        copy->Assign(*object);
        (void)copy->SetType(shortObj);
        TXBKoggetto* registered = TXBKoggetto::Register(std::move(copy));
        object->Clear();
        return {registered->GetRef(), shortObj};
    }
    UpgradedRef result{old, object->Kind()};
    if (object->Kind() == tabellaHtml) {
        result.tableStyle = object->GetTableStyle();
        // Rows times columns tells the converter how many cell ends to expect.
        result.cells = int(object->Record().Table().Rows()) * int(object->Record().Table().Columns());
    }
    return result;
}


std::string UpgradeVersion1Markup(std::string_view oldText, std::uint32_t textColour, std::uint32_t linkColour,
                              const UpgradeRefResolver& resolve)
{
    return Upgrader(textColour, linkColour, resolve).run(oldText);
}

} // namespace kq
