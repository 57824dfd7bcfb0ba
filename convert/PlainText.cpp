/*
 * Turns page markup into plain text and the bytes of a text file into markup. Outward, TextWriter
 * gets the pieces of the walk and builds the text, using a stack of open tables to choose between
 * line breaks and tabs. Inward, the bytes are decoded to Windows-1252, split into lines and each
 * line put in a paragraph of its own. TextLayoutOf and WithTextLayout work as a pair: one notes
 * how a file ends its lines, the other gives text with CR LF ends that same form.
 */
#include "convert/PlainText.h"

#include "convert/ReferencePlaceholders.h"
#include "model/TXBKoggetto.h"
#include "model/u3UtilsText.h"
#include "platform/Cp1252.h"
#include "platform/Utf8.h"

namespace kq {

namespace {

constexpr std::string_view kLineBreak = "\r\n";

class TextWriter final : public MarkupVisitor {
public:
    std::string out;

    void Text(std::string_view bytes) override { write(bytes); }
    void Char(char c) override { write(std::string_view(&c, 1)); }

    // The break is written before a later paragraph rather than after each one, so the last adds
    // none; inside a table the paragraphs of a cell run together.
    void Paragraph(const MarkupParagraphTag&) override
    {
        if (m_firstParagraph)
            m_firstParagraph = false;
        else if (m_tables.empty())
            out += kLineBreak;
    }

    void ObjectTag(std::int32_t, TXBKoggetto* object) override
    {
        if (!object)
            return;
        if (object->Kind() == tabellaHtml) {
            const auto table = std::as_const(*object).Record().Table();
            const int columns = table.Columns();
            const int cells = int(table.Rows()) * columns;
            // A table without cells has no cell block to count.
            if (cells <= 0)
                return;
            m_tables.push_back({cells, cells, columns});
            if (m_tables.size() == 1)
                m_firstParagraph = true;
            return;
        }
        write(PlaceholderCode(*object));
    }

    void CellEnd() override
    {
        if (m_tables.empty())
            return;
        OpenTable& table = m_tables.back();
        // In a table of 2 rows and 3 columns k runs from 0 to 5: 0 and 1 give a tab, 2 ends the
        // row, 5 ends the last row and closes the table. columns is not 0 here, since tables
        // without cells are not pushed.
        const int k = table.cells - table.left;
        if ((k % table.columns) + 1 != table.columns)
            out += '\t';
        else
            out += kLineBreak;
        if (--table.left == 0)
            m_tables.pop_back();
        // The last row's CR LF already ended the line, so the paragraph after a table must not add
        // a second.
        m_firstParagraph = true;
    }

private:
    // Text written after a table, in the paragraph that holds it, needs the
    // next paragraph's line break.
    void write(std::string_view text)
    {
        if (text.empty())
            return;
        out += text;
        m_firstParagraph = false;
    }

    struct OpenTable {
        int cells;
        int left;
        int columns;
    };
    // Innermost table last: cell ends count for it until its cells are used up, then for the table
    // around it.
    std::vector<OpenTable> m_tables;
    bool m_firstParagraph = true;
};

} // namespace

bool isValidUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        if ((unsigned char)text[i] < 0x80) {
            ++i;
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t n = decodeUtf8(text, i, codePoint);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

std::string MarkupToText(std::string_view markup, const MarkupObjectResolver& objects)
{
    TextWriter writer;
    WalkMarkup(markup, writer, objects, true);
    return std::move(writer.out);
}

std::string DecodeTextBytes(std::string_view bytes)
{
    // The NUL cut comes before the UTF-8 check, so bytes behind it cannot decide the encoding.
    bytes = bytes.substr(0, bytes.find('\0'));
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    const bool withBom = bytes.substr(0, bom.size()) == bom;
    if (withBom)
        bytes.remove_prefix(bom.size());
    if (isValidUtf8(bytes))
        return utf8ToCp1252(bytes);
    return std::string(bytes);
}

std::vector<std::string_view> SplitTextLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        // CR LF is one end: "a", CR, LF, "b" gives two lines, not three.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

TextLayout TextLayoutOf(std::string_view bytes)
{
    TextLayout layout;
    const std::size_t end = bytes.find_first_of("\r\n");
    if (end == std::string_view::npos)
        return layout;
    if (bytes[end] == '\n')
        layout.lineEnd = "\n";
    else if (end + 1 < bytes.size() && bytes[end + 1] == '\n')
        layout.lineEnd = "\r\n";
    else
        layout.lineEnd = "\r";
    layout.finalBreak = bytes.back() == '\n' || bytes.back() == '\r';
    return layout;
}

std::string WithTextLayout(std::string_view text, TextLayout layout)
{
    std::string out;
    out.reserve(text.size() + layout.lineEnd.size());
    std::size_t start = 0;
    // Only whole CR LF pairs change; with an LF layout and a final break, "a" CR LF "b" becomes
    // "a" LF "b" LF.
    for (std::size_t at = text.find(kLineBreak); at != std::string_view::npos; at = text.find(kLineBreak, start)) {
        out += text.substr(start, at - start);
        out += layout.lineEnd;
        start = at + kLineBreak.size();
    }
    out += text.substr(start);
    if (layout.finalBreak && !out.empty())
        out += layout.lineEnd;
    return out;
}

std::string TextFileToMarkup(std::string_view bytes)
{
    static constexpr std::string_view paragraph = "<Z S0 >";
    // The lines below are views into this string, so it must live until the loop is done.
    const std::string text = DecodeTextBytes(bytes);
    std::string markup;
    markup.reserve(text.size() + text.size() / 8 + paragraph.size());
    for (const std::string_view line : SplitTextLines(text)) {
        markup += paragraph;
        markup += TextToHtml(line);
    }
    if (markup.empty())
        markup = paragraph;
    return markup;
}

} // namespace kq
