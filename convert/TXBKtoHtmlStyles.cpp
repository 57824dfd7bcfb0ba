// The style sheet of an HTML export and the frame sets of framed pages.

#include "convert/TXBKtoHtml.h"

#include "editor/MyFont.h"
#include "model/ObjectRecord.h"
#include "model/TNonVisCornice.h"
#include "model/TXBKoggetto.h"
#include "model/TXBKset.h"
#include "model/u3UtilsColors.h"
#include "model/u3UtilsConst.h"
#include "model/u3UtilsNumbers.h"
#include "model/uConvert.h"
#include "platform/FileBytes.h"

#include <cmath>
#include <filesystem>

namespace kq {

namespace {

// Marks a style without a line height of its own; StyleSheetText then leaves the line-height
// property out.
constexpr std::int16_t kNoLineHeight = -32000;
constexpr std::uint8_t kStyleListNumbered = 6;
constexpr std::uint8_t kStyleListBullets = 10;
constexpr std::string_view kFrameSourceMark = "SRC=\"$";

// A CSS comment never ends early.
std::string cssComment(std::string_view text)
{
    std::string out(text);
    for (std::size_t at = out.find("*/"); at != std::string::npos; at = out.find("*/"))
        out.erase(at, 2);
    return out;
}

// A name inside a CSS string: no quote or backslash can end it.
std::string cssString(std::string_view text)
{
    std::string out;
    // Control characters are dropped as well, since a raw line break also ends a CSS string. The
    // cast keeps bytes from 0x80 up, which would compare as negative where char is signed.
    for (const char c : text)
        if (c != '"' && c != '\\' && (unsigned char)c >= 0x20)
            out += c;
    return out;
}

} // namespace

// Writes two rules per paragraph style, DIV.sN for the text and A.sN for the links in it, where N
// is the style's index in the document. Without a linked document only the heading comment comes
// back.
std::string TXBKtoHtml::StyleSheetText() const
{
    std::string out = "/* Morvane Quil CSS */\r\n\r\n";
    const TXBKset* set = LinkedXBKset();
    if (!set)
        return out;
    const std::int32_t count = set->ObjectCount(stileParagrafo);
    for (std::int32_t n = 0; n < count; ++n) {
        const TXBKoggetto* style = set->GetObject(stileParagrafo, n);
        // Free slots are skipped without renumbering. If style 1 is free, the sheet goes from s0
        // to s2, so a class number still equals the style's index.
        if (!style || style->IsFree())
            continue;
        const auto s = style->Record().Style();
        // A unit outside the name table falls back to pixels, which also keeps the LengthUnitNames
        // lookup in range.
        const std::uint8_t unit = s.Unit() < LengthUnitNames.size() ? s.Unit() : std::uint8_t(UnitPixel);
        // Converts a pixel length to the style's unit and rounds to a whole number, so a result of
        // 0.4 is written as 0 and 1.6 as 2.
        auto length = [&](std::int16_t pixels) {
            return std::to_string(std::lround(ConvertUnit(UnitPixel, unit, float(pixels))))
                   + std::string(LengthUnitNames[unit]);
        };
        auto line = [&](const std::string& text) { out += "\t" + text + "\r\n"; };
        const std::string number = std::to_string(n);
        out += "/* " + cssComment(s.Name()) + " */\r\nDIV.s" + number + " {\r\n";
        line("font-family:\"" + cssString(s.FontName()) + "\";");
        line("font-size:" + std::to_string(s.FontSize()) + "pt;");
        // The mask keeps the low 24 bits, so flags in the top byte never reach the hex colour.
        line("color:#" + ColorToHexRGB(std::uint32_t(s.TextColour()) & 0xFFFFFF) + ";");
        const std::uint8_t bits = s.FontStyle();
        if (bits & fsItalic)
            line("font-style:italic;");
        if (bits & fsBold)
            line("font-weight:bold;");
        // Both decorations use the same CSS property, so only one is written; underline wins when
        // both bits are set.
        if (bits & fsUnderline)
            line("text-decoration:underline;");
        else if (bits & fsStrikeOut)
            line("text-decoration:line-through;");
        if (s.LineHeight() != kNoLineHeight)
            line("line-height:" + length(s.LineHeight()) + ";");
        line("margin-left:" + length(s.LeftMargin()) + ";");
        line("margin-right:" + length(s.RightMargin()) + ";");
        line("margin-top:" + length(s.SpaceAbove()) + ";");
        line("margin-bottom:" + length(s.SpaceBelow()) + ";");
        line("text-indent:" + length(s.FirstIndent()) + ";");
        // Alignments above 3 are read as 3, which keeps the index within the names used here.
        line("text-align:" + std::string(HtmlAlignNames[std::min<std::size_t>(s.Alignment(), 3)]) + ";");
        out += "\t";
        out += s.Numbering() == kStyleListNumbered  ? "list-style-type:decimal;"
               : s.Numbering() == kStyleListBullets ? "list-style-type:disc;"
                                               : "list-style-type:none;";
        out += "\t}\r\n";
        out += "A.s" + number + " {\r\n";
        line("color:#" + ColorToHexRGB(std::uint32_t(s.LinkColour()) & 0xFFFFFF) + ";");
        // A size of zero or less writes nothing, and the link then inherits the size of the text
        // around it.
        if (s.LinkFontSize() > 0)
            line("font-size:" + std::to_string(s.LinkFontSize()) + "pt;");
        const std::uint8_t link = s.LinkStyle();
        if (link & fsItalic)
            line("font-style:italic;");
        if (link & fsBold)
            line("font-weight:bold;");
        // Browsers underline links by default, so a style without underline has to switch it off
        // explicitly.
        if (!(link & fsUnderline))
            line("text-decoration:none;");
        else if (link & fsStrikeOut)
            line("text-decoration:line-through;");
        out += "\t}\r\n";
    }
    return out;
}

void TXBKtoHtml::WriteStyleSheet()
{
    // The folder has to exist before the file is written into it; an empty export path needs none
    // created.
    if (!ExportPath().empty())
        std::filesystem::create_directories(std::filesystem::path(ExportPath()));
    const std::string text = StyleSheetText();
    writeFileAtomically(std::filesystem::path(ExportFilePath(StyleSheetFileName())),
                        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    // The name is recorded only after the write has returned, so a write that throws leaves no
    // entry.
    m_written.push_back(StyleSheetFileName());
}

// Tries the live layout first and falls back to the saved frameset text only on a
// FrameLayoutError. On success the same text is appended to stream and returned; an empty result
// means stream was left alone. When framePages is given, it collects the pages the frames show,
// each added once.
std::string TXBKtoHtml::WritePageFrameset(const TXBKoggetto* layout, std::string& stream,
                                          ExportObjectList* framePages)
{
    const TXBKset* set = LinkedXBKset();
    if (!layout || layout->Kind() != mappaFrame || !layout->HasMainContent() || !set)
        return {};
    // The layout as it stands now, which may be newer than the last save.
    try {
        TNonVisCornice tree(set);
        tree.LoadFromStream(layout->ReadMainContent(), layout->Record().FrameLayout().ReaderParam());
        std::string out;
        std::int64_t length = 0;
        // The callback turns a page number into the file name for the frame. A missing or free
        // page yields an empty name and is not added to framePages.
        tree.WriteHtmlFrameset(out, [&](std::int32_t number) -> std::string {
            TXBKoggetto* page = set->GetObject(testoHtml, number);
            if (!page || page->IsFree())
                return {};
            if (framePages && std::find(framePages->begin(), framePages->end(), page) == framePages->end())
                framePages->push_back(page);
            return GetObjectFileName(page, kNameFramePage);
        }, length);
        // The text is built apart from stream, so a layout that yields no frameset can be dropped
        // without leaving a partial result behind.
        if (out.find("<FRAMESET") == std::string::npos)
            return {};
        stream += out;
        return out;
    } catch (const FrameLayoutError&) {
        // A layout this program cannot read keeps the text saved with it.
    } catch (const std::exception&) {
        // Other failures end here, without trying the saved text.
        return {};
    }
    if (!set->DocumentFile())
        return {};
    // The text the document file keeps before the layout's content, with
    // the frame pages named "$" and eight hex digits.
    const auto record = layout->Record().FrameLayout();
    // The saved text runs from start up to the main content, both counted from the document's
    // content base. With start 200 and end 700, 500 bytes are read. Negative, empty or reversed
    // ranges and those above 65536 bytes are refused before anything is allocated.
    const std::int64_t start = record.FramesetTextOffset();
    const std::int64_t end = layout->Record().MainOffset();
    constexpr std::int64_t kMaxFramesetText = 1 << 16;
    if (start < 0 || end <= start || end - start > kMaxFramesetText)
        return {};
    std::string text;
    try {
        const std::vector<std::uint8_t> bytes =
            ReadBlob(*set->DocumentFile(), ContentBlob {set->ContentBase() + start, end - start});
        text.assign(bytes.begin(), bytes.end());
    } catch (const std::exception&) {
        return {};
    }
    if (text.find("<FRAMESET") == std::string::npos)
        return {};
    std::string out;
    std::size_t pos = 0;
    // Replaces each page mark with a file name, while pos marks the first character not yet
    // copied. For SRC="$0000001F" the number is 31, the output gets SRC=" and that page's file
    // name, and the closing quote follows with the next piece copied.
    for (std::size_t at = text.find(kFrameSourceMark); at != std::string::npos; at = text.find(kFrameSourceMark, pos)) {
        const std::size_t digits = at + kFrameSourceMark.size();
        std::uint32_t number = 0;
        std::size_t i = digits;
        // Takes at most eight digits of either case; setting bit 0x20 lowers a letter, so 'F'
        // becomes 'f' and counts as 15.
        for (; i < text.size() && i < digits + 8 && std::isxdigit((unsigned char)text[i]); ++i)
            number = number * 16 + std::uint32_t(std::isdigit((unsigned char)text[i]) ? text[i] - '0'
                                                                                      : (text[i] | 0x20) - 'a' + 10);
        out += text.substr(pos, at - pos) + "SRC=\"";
        // With fewer than eight digits, or a page that is missing or free, the source stays empty:
        // SRC="$12" becomes SRC="".
        TXBKoggetto* page = i == digits + 8 ? set->GetObject(testoHtml, std::int32_t(number)) : nullptr;
        if (page && !page->IsFree()) {
            out += GetObjectFileName(page, kNameFramePage);
            if (framePages && std::find(framePages->begin(), framePages->end(), page) == framePages->end())
                framePages->push_back(page);
        }
        pos = i;
    }
    out += text.substr(pos);
    stream += out;
    return out;
}

} // namespace kq
