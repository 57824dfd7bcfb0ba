// Writing a paragraph as page markup.
#include "editor/Markup.h"
#include "model/HtmlEntities.h"
#include "model/u3UtilsColors.h"
#include "model/u3UtilsNumbers.h"

#include <charconv>

namespace kq {

namespace {

// Builds key, decimal value and closing blank on the stack and appends them in one go: 's' and 12
// give "s12 ". The longest value, -2147483648, takes 11 characters, so with key and blank 13 of
// the 16 bytes are used and to_chars always has room; its error code is not looked at.
void putNumber(std::string& out, char key, std::int32_t value)
{
    char buf[16];
    buf[0] = key;
    char* end = std::to_chars(buf + 1, buf + sizeof buf - 1, value).ptr;
    *end++ = ' ';
    out.append(buf, size_t(end - buf));
}

// Takes the same form as putNumber, but with the text of ColorToHexRGB as the value; the cast
// keeps the bit pattern of a negative colour.
void putColour(std::string& out, char key, std::int32_t value)
{
    out += key;
    out += ColorToHexRGB(std::uint32_t(value));
    out += ' ';
}

// The quotes mark where the name ends, since a font name may itself hold the blank that closes the
// other values.
void putName(std::string& out, const std::string& name)
{
    out += "F\"";
    out += name;
    out += "\" ";
}

// Which of the five font attributes a tag carries.
struct FontAttrs {
    bool c = false, f = false, s = false, y = false, p = false;
};

void putFont(std::string& out, const TMyFont& font, FontAttrs which)
{
    if (which.c)
        putColour(out, 'c', font.colour);
    if (which.f)
        putName(out, font.name);
    if (which.s)
        putNumber(out, 's', font.size);
    if (which.y)
        putNumber(out, 'y', FontStylesToBits(font.style));
    // Only the low seven bits are written, as for the masked paragraph fields in WriteMarkup.
    if (which.p)
        putNumber(out, 'p', font.position & 0x7F);
}

constexpr FontAttrs kAllFont {true, true, true, true, true};

void putEscaped(std::string& out, char c)
{
    // The reader passes over bytes below a blank, and a 0 would end the
    // markup there: a replacement that brought one in writes nothing.
    if (static_cast<unsigned char>(c) < 0x20)
        return;
    if (c == '&' || c == '<' || c == '>')
        out += CharToEntity(c);
    else
        out += c;
}

} // namespace

// Writes the cells row by row and closes each with its own end tag, an empty cell too, so a table
// of 2 rows and 3 columns yields six tags and the position alone tells the cell. Cell paragraphs
// are written in mmStore whatever mode the caller had, so tables nested in a cell come with their
// cells as well.
void WriteCellBlock(std::string& out, const MarkupTable& table)
{
    const int rows = table.RowCount();
    const int cols = table.ColCount();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            for (const TXBKparag* p : table.CellParagraphs(r, c)) {
                if (p)
                    p->WriteMarkupAll(out, TMarkupMode::mmStore);
            }
            out += "<T>";
        }
    }
}

void TXBKparag::WriteMarkupAll(std::string& out, TMarkupMode mode) const
{
    WriteMarkup(out, mode, -1, 0);
}

// Writes the opening tag with the paragraph's format, then walks the characters and puts run, link
// and object tags in front of the text they govern. Mind the parameter order: end comes before
// start.
void TXBKparag::WriteMarkup(std::string& out, TMarkupMode mode, std::int32_t end, std::int32_t start) const
{
    const std::int32_t length = std::int32_t(text.size());
    const bool backup = mode == TMarkupMode::mmDeletionBackup;
    // In a deletion backup every character is written; start and end only
    // choose the tables that keep their cells.
    const std::int32_t tableFrom = start;
    // Kept as passed in, before end is widened to the whole text: in a backup an end of -1 selects
    // no table at all, whereas in the other modes it means the end of the text.
    const std::int32_t tableTo = end;
    if (backup) {
        start = 0;
        end = length;
    } else if (end < 0 || end > length) {
        end = length;
    }
    if (start < 0)
        start = 0;

    // A table paragraph opens as a paragraph of its own even in mmContinuation; only other
    // paragraphs open as a run.
    const bool table = IsTableParagraph();
    const TMyFont paraFont = style.Font();
    const bool asRun = mode == TMarkupMode::mmContinuation && !table;

    if (asRun) {
        out += "<Y ";
        putFont(out, paraFont, kAllFont);
    } else {
        out += "<Z ";
        putNumber(out, 'S', style.Base() ? style.Base()->StyleIndex() : 0);
    }
    putFont(out, paraFont,
            {style.Overrides(ParaField::Color), style.Overrides(ParaField::FontName),
             style.Overrides(ParaField::Size), style.Overrides(ParaField::FontStyle),
             style.Overrides(ParaField::Position)});
    if (!asRun) {
        struct Key {
            char key;
            ParaField field;
            bool masked;
        };
        static constexpr Key keys[] = {
            {'P', ParaField::FlagP, true},        {'A', ParaField::Alignment, true},
            {'N', ParaField::Numbering, true},    {'M', ParaField::Units, true},
            {'L', ParaField::LineHeight, false},  {'I', ParaField::Indent, false},
            {'l', ParaField::MarginLeft, false},  {'r', ParaField::MarginRight, false},
            {'t', ParaField::MarginTop, false},   {'b', ParaField::MarginBottom, false},
            {'C', ParaField::LinkColor, false},   {'S', ParaField::LinkSize, false},
            {'Y', ParaField::LinkStyle, false},
        };
        for (const Key& k : keys) {
            // Only fields the paragraph sets itself are written; the rest is left to the base
            // style named by its index above.
            if (!style.Overrides(k.field))
                continue;
            // Masked fields lose bit 7 and above: 0x81 goes out as 1.
            const std::int32_t v = style.Get(k.field);
            if (k.field == ParaField::LinkColor)
                putColour(out, k.key, v);
            else
                putNumber(out, k.key, k.masked ? (v & 0x7F) : v);
        }
    }
    out += '>';

    // Follows the font in force at each character, also before start, where nothing is written.
    TMyFont current = paraFont;
    std::int32_t link = -1;
    // Where the last run tag began and ended, so that a run tag with nothing
    // after it is replaced by the next one.
    size_t runTagStart = std::string::npos;
    size_t runTagEnd = std::string::npos;
    // A run stays without output when putEscaped dropped all its characters; its tag is then cut
    // off again before the next one begins. A link tag or an object written in between changes the
    // size of out and so keeps the run tag.
    auto beginRunTag = [&] {
        if (runTagEnd == out.size() && runTagStart != std::string::npos)
            out.resize(runTagStart);
        runTagStart = out.size();
        out += "<Y ";
    };
    auto endRunTag = [&] {
        out += '>';
        runTagEnd = out.size();
    };

    // Starts at 0 rather than at start, because the font in force at start may have been set by an
    // earlier record.
    for (std::int32_t i = 0; i < end; ++i) {
        // A character without a record counts as plain: no run start, no object, no link.
        const TXBKcharRecord rec = size_t(i) < records.size() ? records[size_t(i)] : TXBKcharRecord {};
        const bool written = i >= start;
        if (rec.fontIndex >= 0 && size_t(rec.fontIndex) < fonts.size()) {
            const TXBKFontStyle& run = fonts[size_t(rec.fontIndex)];
            const TMyFont runFont = run.Font();
            if (written) {
                // An attribute goes out where the run overrides it, and also
                // where it equals the base but not the paragraph: the reader
                // would otherwise give that run the paragraph's value. A
                // continuation is read inside another paragraph with another
                // font, so there its runs are written in full.
                beginRunTag();
                putFont(out, runFont,
                        asRun ? kAllFont
                              : FontAttrs {run.Overrides(FontField::Color) || runFont.colour != paraFont.colour,
                                           run.Overrides(FontField::Name) || runFont.name != paraFont.name,
                                           run.Overrides(FontField::Size) || runFont.size != paraFont.size,
                                           run.Overrides(FontField::Style) || !(runFont.style == paraFont.style),
                                           run.Overrides(FontField::Position) || runFont.position != paraFont.position});
                endRunTag();
            }
            current = runFont;
        } else if (i > 0 && i == start) {
            // The range begins inside a run, so the font carried along is written in full: with a
            // run starting at 2 and start 4, the tag goes out before character 4. At start 0 the
            // opening tag already gives the font.
            beginRunTag();
            putFont(out, current, kAllFont);
            endRunTag();
        }
        // A tag goes out only where the reference changes: links -1, 7, 7, -1 give an opening tag
        // before the second character and a closing one before the fourth. As link is still -1 at
        // start, a range beginning inside a link opens it anew.
        if (written && rec.link != link) {
            link = rec.link;
            if (link == -1) {
                out += "<%>";
            } else {
                out += "<$";
                out += IntToHexLower(std::uint32_t(link), 8);
                out += '>';
            }
        }
        if (!written)
            continue;
        if (const EmbeddedObject* object = ObjectAt(size_t(i))) {
            out += "<$FF";
            // Cut to 24 bits, the index fills exactly six digits, so with the FF the tag has eight
            // like a link tag: index 26 gives FF00001a.
            out += IntToHexLower(std::uint32_t(object->InlineIndex()) & 0xFFFFFF, 6);
            out += '>';
            // In a backup with start 2 and end 5, a table at character 3 gets its cells and one at
            // 6 the short mark instead. The reparse and continuation modes leave it at the object
            // tag.
            if (const MarkupTable* cells = object->TableView()) {
                if (mode == TMarkupMode::mmStore)
                    WriteCellBlock(out, *cells);
                else if (backup && tableTo != -1 && tableFrom <= i && i < tableTo)
                    WriteCellBlock(out, *cells);
                else if (backup)
                    out += "<@>";
            }
            // The object tag stands for the character, whose placeholder in text is not written.
            continue;
        }
        putEscaped(out, text[size_t(i)]);
    }
    // Closes a link that reaches the end of the range, so that it cannot run on into markup
    // appended after it.
    if (link != -1)
        out += "<%>";
}

} // namespace kq
