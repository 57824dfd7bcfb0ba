/*
 * Completes the paragraph and cell tags around the tables of a page's text, and can check that
 * they are complete. The pass runs through the text once with a stack of open tables, each with
 * the number of cells still to come, and sends what it keeps or adds to PassOutput, which copies
 * the text only after the first change. It also works on the table objects themselves, giving them
 * a row and a colour list where needed. The check walks the same tags with a similar stack but
 * alters nothing and names the first rule that is broken.
 */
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
    // The length is tested first, so the fixed positions that follow lie inside the text: "<$" at
    // 0 and 1, the digits at 2 to 9, ">" at 10.
    if (pos + kRefTagSize > text.size() || text[pos] != '<' || text[pos + 1] != '$' || text[pos + 10] != '>')
        return -1;
    std::uint32_t ref = 0;
    for (std::size_t i = 2; i < 10; ++i) {
        const int d = hexDigit(text[pos + i]);
        if (d < 0)
            return -1;
        // Each digit moves the earlier ones up by four bits, so "0000001F" gives 31, and eight
        // digits exactly fill the 32 bits.
        ref = ref << 4 | std::uint32_t(d);
    }
    // A well-formed reference to another kind of object also gives -1, and its tag then passes
    // through like ordinary text.
    return RefKind(std::int32_t(ref)) == tabellaHtml ? std::int32_t(ref) : -1;
}

std::size_t skipControls(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && (unsigned char)text[pos] < ' ')
        ++pos;
    return pos;
}

// pos may be at most the text's size, since substr throws beyond it; at the very end the answer is
// false.
bool startsAt(std::string_view text, std::size_t pos, std::string_view what)
{
    return text.substr(pos, what.size()) == what;
}

// Whether the text written so far ends in a paragraph start, looking back
// over control characters and run formats.
bool endsInParagraphStart(std::string_view out)
{
    // Goes back one tag at a time: "<Z S1 >" followed by a "<Y" tag still counts as a paragraph
    // start, but a single visible character or any other tag after it ends the search with false.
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

// A table whose cells are still being read; remaining counts the cell ends not yet seen.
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
    // Four bytes for each cell: 2 rows of 3 columns need 24. A shorter list is filled up with
    // 0xFF, a longer one is cut, and contents that could not be read start from an empty list.
    bytes.resize(cells * 4, 0xFF);
    table.SetMainContent(std::move(bytes));
}

// What the pass writes: the text itself as long as nothing was changed, so
// a page that keeps the rule is not copied.
class PassOutput {
public:
    explicit PassOutput(std::string_view text) : m_text(text) {}

    // n bytes of the text from `from` on go on unchanged.
    void Keep(std::size_t from, std::size_t n)
    {
        // As long as the kept pieces join without a gap, only a length grows. A piece that starts
        // elsewhere means something was left out, and from then on the output is a real copy. The
        // calls must follow the order of the text.
        if (!m_changed && from == m_kept) {
            m_kept += n;
            return;
        }
        Change();
        m_out.append(m_text.substr(from, n));
    }
    void Add(std::string_view added)
    {
        Change();
        m_out.append(added);
    }
    void Add(std::size_t count, char c)
    {
        Change();
        m_out.append(count, c);
    }
    // The view holds only until the next Keep or Add, which may move the string it points into.
    std::string_view Written() const { return m_changed ? std::string_view(m_out) : m_text.substr(0, m_kept); }
    // The second test covers a text whose end was never passed to Keep.
    bool Changed() const { return m_changed || m_kept != m_text.size(); }
    // Moves the string out, so it is meant to be called once, as the last step.
    std::string Take() { return m_changed ? std::move(m_out) : std::string(Written()); }

private:
    void Change()
    {
        if (m_changed)
            return;
        m_changed = true;
        // Leaves room for the added tags: a text of 1600 bytes reserves 1600 + 100 + 16 = 1716.
        m_out.reserve(m_text.size() + m_text.size() / 16 + 16);
        m_out.assign(m_text.substr(0, m_kept));
    }

    std::string_view m_text;
    std::string m_out;
    std::size_t m_kept = 0;
    bool m_changed = false;
};

void runPass(std::string_view text, TXBKset& set, PassOutput& out)
{
    // Done before the loop, so that a table at the very start of the text already finds a
    // paragraph start written before it.
    if (text.find(kParagraph) == std::string_view::npos)
        out.Add("<Z S0 >");
    std::vector<OpenTable> stack;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t next = text.find('<', pos);
        if (next == std::string_view::npos) {
            out.Keep(pos, text.size() - pos);
            break;
        }
        out.Keep(pos, next - pos);
        pos = next;
        if (const std::int32_t ref = tableRefAt(text, pos); ref >= 0) {
            pos += kRefTagSize;
            TXBKoggetto* table = set.ObjectByRef(ref);
            if (!table || table->Kind() != tabellaHtml || table->Record().Table().Columns() == 0) {
                // Eleven tabs take the place of the eleven characters of the tag, so the text
                // keeps its length. Nothing goes on the stack for such a table.
                out.Add(11, '\t');
                if (table && table->Kind() == tabellaHtml)
                    table->Clear();
                continue;
            }
            auto t = table->Record().Table();
            // Must come before the colours and the cell count, which both depend on the rows. With
            // a count of 0 the first cell end would take it to -1, and the table would never be
            // closed.
            if (t.Rows() == 0)
                t.SetRows(1);
            fillColours(*table);
            // A table needs a paragraph start on both sides of its tag: one that it stands in,
            // looked for in the output, and one that opens its first cell, looked for in the text
            // still to come.
            if (!endsInParagraphStart(out.Written()))
                out.Add(kCellParagraph);
            out.Keep(next, kRefTagSize);
            if (!startsAt(text, skipControls(text, pos), kParagraph))
                out.Add(kCellParagraph);
            stack.push_back({table, std::int64_t(t.Rows()) * t.Columns()});
            continue;
        }
        if (startsAt(text, pos, kCell)) {
            // A cell end outside any table becomes three tabs, again the length of the tag it
            // replaces.
            if (stack.empty()) {
                pos += kCell.size();
                out.Add(3, '\t');
                continue;
            }
            out.Keep(pos, kCell.size());
            pos += kCell.size();
            // The cell end counts for the innermost table. Taking a finished table off the stack
            // makes the next one count for the table around it.
            const bool last = --stack.back().remaining == 0;
            if (last)
                stack.pop_back();
            const std::size_t after = skipControls(text, pos);
            const bool paragraph = startsAt(text, after, kParagraph);
            // After the last cell of an inner table a cell end may follow directly, as it closes
            // the outer cell; in that case nothing is inserted.
            const bool cell = startsAt(text, after, kCell);
            // The next cell of the same table must start with a paragraph;
            // after the last one, text that follows the table does too.
            if (!paragraph && (!last || !cell))
                out.Add(kCellParagraph);
            continue;
        }
        // Any other "<" is kept by itself; the next round copies what follows up to the next one.
        out.Keep(pos, 1);
        ++pos;
    }
    // Tables still open at the end of the text get their missing cells, innermost first. With 2
    // remaining this writes paragraph, cell, paragraph, cell, and then one more paragraph for what
    // follows the table.
    while (!stack.empty()) {
        for (std::int64_t i = 0; i < stack.back().remaining; ++i) {
            out.Add(kCellParagraph);
            out.Add(kCell);
        }
        out.Add(kCellParagraph);
        stack.pop_back();
    }
}

} // namespace

std::string TablePostPass(std::string_view text, TXBKset& set)
{
    PassOutput out(text);
    runPass(text, set, out);
    return out.Take();
}

// The output refers to text until Take has produced a string of its own, so text is replaced only
// afterwards, and not at all if nothing changed.
void TablePostPassInPlace(std::string& text, TXBKset& set)
{
    PassOutput out(text);
    runPass(text, set, out);
    if (out.Changed())
        text = out.Take();
}

// An empty answer means that all the rules hold; otherwise the first breach found is named and the
// rest of the text is not looked at.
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
            // The list must have exactly four bytes per cell, which is what the pass stores: 48
            // for 3 rows of 4 columns.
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
            // A paragraph is demanded only between cells of the same table; after the last one the
            // table is closed and what follows is not tested.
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
