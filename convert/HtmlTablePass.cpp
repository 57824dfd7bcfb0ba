#include "convert/HtmlTablePass.h"

#include "convert/THt2TabXBKoggetto.h"
#include "model/ObjectRef.h"
#include "model/TXBKset.h"

#include <vector>

namespace kq {

namespace {

constexpr std::string_view kParagraph = "<Z S";
constexpr std::string_view kCellParagraph = "<Z S1 >";
constexpr std::string_view kCell = "<T>";
constexpr std::size_t kRefTagSize = 11; // "<$" 8 hex digits ">"

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The table reference whose tag starts at pos, or -1.
std::int32_t tableRefAt(std::string_view text, std::size_t pos)
{
    if (pos + kRefTagSize > text.size() || text[pos] != '<' || text[pos + 1] != '$' || text[pos + 10] != '>')
        return -1;
    std::uint32_t ref = 0;
    for (std::size_t i = 2; i < 10; ++i) {
        const int d = hexDigit(text[pos + i]);
        if (d < 0)
            return -1;
        ref = ref << 4 | std::uint32_t(d);
    }
    return RefKind(std::int32_t(ref)) == tabellaHtml ? std::int32_t(ref) : -1;
}

std::size_t skipControls(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && (unsigned char)text[pos] < ' ')
        ++pos;
    return pos;
}

bool startsAt(std::string_view text, std::size_t pos, std::string_view what)
{
    return text.substr(pos, what.size()) == what;
}

// Whether the text written so far ends in a paragraph start, looking back
// over control characters and run formats.
bool endsInParagraphStart(std::string_view out)
{
    std::size_t end = out.size();
    for (;;) {
        while (end > 0 && (unsigned char)out[end - 1] < ' ')
            --end;
        if (end == 0 || out[end - 1] != '>')
            return false;
        const std::size_t open = out.rfind('<', end - 1);
        if (open == std::string_view::npos)
            return false;
        const std::string_view tag = out.substr(open, end - open);
        if (tag.starts_with(kParagraph))
            return true;
        if (!tag.starts_with("<Y"))
            return false;
        end = open;
    }
}

struct OpenTable {
    TXBKoggetto* table;
    std::int64_t remaining;
};

THt2TabXBKoggetto* readerTable(TXBKoggetto* object) { return dynamic_cast<THt2TabXBKoggetto*>(object); }

void fillColours(TXBKoggetto& table)
{
    if (THt2TabXBKoggetto* own = readerTable(&table)) {
        own->StoreCellColours();
        return;
    }
    const auto t = table.Record().Table();
    const std::size_t cells = std::size_t(t.Rows()) * t.Columns();
    std::vector<std::uint8_t> bytes;
    if (table.HasMainContent()) {
        try {
            bytes = table.ReadMainContent();
        } catch (const std::exception&) {
            bytes.clear();
        }
    }
    bytes.resize(cells * 4, 0xFF);
    table.SetMainContent(std::move(bytes));
}

} // namespace

std::string TablePostPass(std::string_view text, TXBKset& set)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 16);
    if (text.find(kParagraph) == std::string_view::npos)
        out += "<Z S0 >";
    std::vector<OpenTable> stack;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t next = text.find('<', pos);
        if (next == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, next - pos));
        pos = next;
        if (const std::int32_t ref = tableRefAt(text, pos); ref >= 0) {
            pos += kRefTagSize;
            TXBKoggetto* table = set.ObjectByRef(ref);
            if (!table || table->Kind() != tabellaHtml || table->Record().Table().Columns() == 0) {
                out.append(11, '\t');
                if (table && table->Kind() == tabellaHtml)
                    table->Clear();
                continue;
            }
            auto t = table->Record().Table();
            if (t.Rows() == 0)
                t.SetRows(1);
            fillColours(*table);
            if (!endsInParagraphStart(out))
                out += kCellParagraph;
            out.append(text.substr(next, kRefTagSize));
            if (!startsAt(text, skipControls(text, pos), kParagraph))
                out += kCellParagraph;
            stack.push_back({table, std::int64_t(t.Rows()) * t.Columns()});
            continue;
        }
        if (startsAt(text, pos, kCell)) {
            pos += kCell.size();
            if (stack.empty()) {
                out.append(3, '\t');
                continue;
            }
            out += kCell;
            const bool last = --stack.back().remaining == 0;
            if (last)
                stack.pop_back();
            const std::size_t after = skipControls(text, pos);
            const bool paragraph = startsAt(text, after, kParagraph);
            const bool cell = startsAt(text, after, kCell);
            // The next cell of the same table must start with a paragraph;
            // after the last one, text that follows the table does too.
            if (!paragraph && (!last || !cell))
                out += kCellParagraph;
            continue;
        }
        out += '<';
        ++pos;
    }
    while (!stack.empty()) {
        for (std::int64_t i = 0; i < stack.back().remaining; ++i) {
            out += kCellParagraph;
            out += kCell;
        }
        out += kCellParagraph;
        stack.pop_back();
    }
    return out;
}

std::string CheckTableCells(std::string_view text, const TXBKset& set)
{
    std::vector<std::int64_t> stack;
    for (std::size_t pos = 0; (pos = text.find('<', pos)) != std::string_view::npos;) {
        if (const std::int32_t ref = tableRefAt(text, pos); ref >= 0) {
            const TXBKoggetto* table = set.ObjectByRef(ref);
            if (!table || table->IsFree())
                return "reference to a missing table";
            const auto t = table->Record().Table();
            const std::int64_t cells = std::int64_t(t.Rows()) * t.Columns();
            if (cells == 0)
                return "table without cells";
            if (t.Columns() > 50)
                return "table beyond its record";
            if (!table->HasMainContent() || table->ReadMainContent().size() != std::size_t(cells) * 4)
                return "cell colour list of the wrong size";
            pos += kRefTagSize;
            if (!startsAt(text, skipControls(text, pos), kParagraph))
                return "first cell without a paragraph";
            stack.push_back(cells);
            continue;
        }
        if (startsAt(text, pos, kCell)) {
            pos += kCell.size();
            if (stack.empty())
                return "cell end outside a table";
            if (--stack.back() == 0)
                stack.pop_back();
            else if (!startsAt(text, skipControls(text, pos), kParagraph))
                return "cell without a paragraph";
            continue;
        }
        ++pos;
    }
    return stack.empty() ? std::string() : "table with cells missing";
}

} // namespace kq
