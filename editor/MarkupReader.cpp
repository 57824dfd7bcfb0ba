// Reading page markup into a paragraph. The buffer is bounded: its end counts
// as the NUL that ends a block and as the end of any tag, so damaged markup
// never takes the reader outside it.
#include "editor/Markup.h"
#include "model/HtmlEntities.h"
#include "model/u3UtilsColors.h"
#include "model/u3UtilsNumbers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>

namespace kq {

namespace {

constexpr size_t kNumberSpan = 12;
constexpr size_t kParagraphNameLength = 32;
constexpr std::uint32_t kStyleKind = 0x11000000;
constexpr std::uint32_t kLocalKind = kLocalLinkKind;
constexpr std::uint32_t kInlineKind = 0xFF;
const char kTruncated[] = "Truncated line!";

// What a byte does to a run of plain text: 1 ends it (a tag, an entity,
// the block's end), 2 is left out of it (a control character).
constexpr std::array<std::uint8_t, 256> kRunBytes = [] {
    std::array<std::uint8_t, 256> kinds {};
    for (size_t c = 1; c < 0x20; ++c)
        kinds[c] = 2;
    kinds['<'] = kinds['&'] = kinds[0] = 1;
    return kinds;
}();

// True when one of the eight bytes of w ends a run or is left out of it
// (below 0x20, '<' or '&'): runs are scanned a word at a time.
constexpr bool anyRunBreak(std::uint64_t w)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    const std::uint64_t lt = w ^ (ones * '<');
    const std::uint64_t amp = w ^ (ones * '&');
    const std::uint64_t below = (w - ones * 0x20) & ~w;
    const std::uint64_t isLt = (lt - ones) & ~lt;
    const std::uint64_t isAmp = (amp - ones) & ~amp;
    return ((below | isLt | isAmp) & highs) != 0;
}

// A paragraph tag as read once in a block: the same tag bytes on the same
// base style and canvas give the same format, font and metrics again.
struct OpenedParagraph {
    std::string attributes; // the tag's bytes after its style index
    const StyleBase* base = nullptr;
    const TextMeasurer* canvas = nullptr;
    TXBKParaStyle style;
    TMyFont font;
    TextMetrics metrics;
    std::int32_t lineStart = 0; // where the first line starts
    std::uint64_t serial = 0;    // names the format for the run tags read in it
};

// A run tag as read once in a paragraph of a known format, outside links and
// where no run format was set before it: the same tag bytes give the same run
// format, font and metrics again.
struct OpenedRun {
    std::uint64_t paragraph = 0; // serial of the paragraph format
    std::string tag;             // the tag's bytes, '<' to '>'
    TXBKFontStyle run;
    TMyFont font;
    TextMetrics metrics;
};

// The paragraph tags of one block read, the latest few. It lives for one
// call of the block reader, in which no style can change.
class OpenedParagraphs {
public:
    const OpenedParagraph* Find(std::string_view attributes, const StyleBase* base,
                                const TextMeasurer* canvas) const
    {
        for (const OpenedParagraph& o : m_opened) {
            if (o.base == base && o.canvas == canvas && o.attributes == attributes)
                return &o;
        }
        return nullptr;
    }
    // Returns the serial the format is known by.
    std::uint64_t Keep(OpenedParagraph opened)
    {
        opened.serial = ++m_serial;
        keepLatest(m_opened, m_next, std::move(opened));
        return m_serial;
    }
    const OpenedRun* FindRun(std::uint64_t paragraph, std::string_view tag) const
    {
        for (const OpenedRun& r : m_runs) {
            if (r.paragraph == paragraph && r.tag == tag)
                return &r;
        }
        return nullptr;
    }
    void KeepRun(OpenedRun run) { keepLatest(m_runs, m_nextRun, std::move(run)); }

private:
    template <class T>
    static void keepLatest(std::vector<T>& kept, size_t& next, T item)
    {
        constexpr size_t kKept = 8;
        if (kept.size() < kKept) {
            kept.push_back(std::move(item));
            return;
        }
        kept[next] = std::move(item);
        next = (next + 1) % kKept;
    }

    std::vector<OpenedParagraph> m_opened;
    size_t m_next = 0;
    std::vector<OpenedRun> m_runs;
    size_t m_nextRun = 0;
    std::uint64_t m_serial = 0;
};

class Reader {
public:
    Reader(TXBKparag& paragraph, MarkupStream& stream, bool keepTables, const MarkupRemap& remap,
           OpenedParagraphs* opened = nullptr)
        : m_para(paragraph)
        , m_host(*paragraph.box)
        , m_stream(stream)
        , m_data(stream.Data())
        , m_keepTables(keepTables)
        , m_remap(remap)
        , m_canvas(m_host.Canvas())
        , m_opened(opened)
    {
    }

    bool Read();

private:
    // The byte at i; 0 at and beyond the end.
    unsigned char at(size_t i) const { return i < m_data.size() ? (unsigned char)m_data[i] : 0; }
    size_t find(size_t from, char c) const { return PScanChar(m_data, from, c); }
    // Just past the next '>', or at the NUL ending the block.
    size_t pastTag(size_t from) const;
    // Advances up to n bytes, stopping at a NUL.
    size_t skip(size_t from, size_t n) const;
    // The NUL or end of buffer from `from`.
    size_t terminator(size_t from) const;
    // Bytes up to the next paragraph or cell end tag: room for the text.
    size_t expectedLength(size_t from) const;
    // The byte of "&amp;", "&lt;" or "&gt;" at pos (pos then past it), else
    // 0 and pos unmoved.
    char writtenEntity(size_t& pos) const;

    size_t valueEnd(size_t pos, char key);
    // A key that is not at pos is absent: told at once, as most are.
    std::int32_t number(size_t& pos, char key)
    {
        return at(pos) == (unsigned char)key ? numberAt(pos, key) : kMarkupAbsent;
    }
    std::int32_t colour(size_t& pos, char key)
    {
        return at(pos) == (unsigned char)key ? colourAt(pos, key) : kMarkupAbsent;
    }
    std::int32_t numberAt(size_t& pos, char key);
    std::int32_t colourAt(size_t& pos, char key);
    // The paragraph tag's attributes from pos (just past its style index),
    // pos then after the last one read.
    void paragraphAttributes(size_t& pos);
    bool name(size_t& pos, std::string& out, size_t limit);

    void metrics(const TMyFont& font);
    // The font of the run format in force, made again only after a run tag
    // changed it.
    const TMyFont& runFont();
    void addChar(unsigned char c);
    // Where the run of text from `from` ends; kinds gathers what was in it.
    size_t runEnd(size_t from, std::uint8_t& kinds) const;
    // `plain`: the bytes hold no control character.
    void addRun(size_t from, size_t to, bool plain);
    void addObject(EmbeddedObject* object);
    void runTag(size_t& pos);
    // A fresh run tag read before in a paragraph of this format: taken as
    // read then, pos past it. False when it has to be read.
    bool knownRunTag(size_t& pos);
    // Appends the run format in force as the font of the trailing record,
    // or replaces the font that record starts.
    void setRunFont(bool fresh);
    void linkTag(size_t& pos);
    // The cell block of a table that is not shown as one (nested past the
    // limit, or met before) is read on as text of this paragraph.
    void readCellsFlat(std::size_t cells)
    {
        m_flatCells += cells;
        m_flatGap = true;
    }
    // A paragraph or cell end inside such a block stands for a blank
    // between what comes before it and what comes after.
    void keepFlatGap();

    TXBKparag& m_para;
    ParagraphHost& m_host;
    MarkupStream& m_stream;
    std::string_view m_data;
    bool m_keepTables;
    const MarkupRemap& m_remap;
    TextMeasurer& m_canvas;
    OpenedParagraphs* m_opened;
    // Serial of the paragraph's format in m_opened, 0 when it is not kept.
    std::uint64_t m_format = 0;

    TMyFont m_current;
    TMyFont m_runFont;
    bool m_runFontKnown = false;
    TextMetrics m_metrics;
    PairMemory m_memory;
    std::int32_t m_link = -1;
    std::int32_t m_count = 0; // characters on the first line
    // The tag being read gives the same result wherever its bytes stand
    // (nothing told, nothing read past it).
    bool m_sameAgain = true;
    // Cells of flat tables whose end tag is still to come.
    size_t m_flatCells = 0;
    bool m_flatGap = false;
};

size_t Reader::terminator(size_t from) const
{
    if (from >= m_data.size())
        return m_data.size();
    const void* nul = std::memchr(m_data.data() + from, 0, m_data.size() - from);
    return nul ? size_t(static_cast<const char*>(nul) - m_data.data()) : m_data.size();
}

size_t Reader::runEnd(size_t from, std::uint8_t& kinds) const
{
    const char* data = m_data.data();
    const size_t size = m_data.size();
    size_t end = from;
    for (;;) {
        std::uint64_t word;
        while (end + sizeof word <= size && (std::memcpy(&word, data + end, sizeof word), !anyRunBreak(word)))
            end += sizeof word;
        // The word that holds a break, byte by byte; a control byte alone
        // does not end the run.
        const size_t stop = std::min(size, end + sizeof word);
        for (; end < stop; ++end) {
            const std::uint8_t k = kRunBytes[(unsigned char)data[end]];
            if (k == 1)
                return end;
            kinds |= k;
        }
        if (end >= size)
            return end;
    }
}

size_t Reader::expectedLength(size_t from) const
{
    // Only a hint for the allocations: looks a bounded way ahead and does not
    // mind a NUL on the way.
    const size_t end = std::min(m_data.size(), from + 65536);
    for (size_t i = from; i < end;) {
        const void* lt = std::memchr(m_data.data() + i, '<', end - i);
        if (!lt)
            break;
        i = size_t(static_cast<const char*>(lt) - m_data.data());
        if (at(i + 1) == 'Z' || at(i + 1) == 'T')
            return i - from;
        ++i;
    }
    return end > from ? end - from : 0;
}

char Reader::writtenEntity(size_t& pos) const
{
    const std::string_view rest = m_data.substr(pos, 5);
    if (rest.starts_with("&lt;")) {
        pos += 4;
        return '<';
    }
    if (rest.starts_with("&gt;")) {
        pos += 4;
        return '>';
    }
    if (rest == "&amp;") {
        pos += 5;
        return '&';
    }
    return 0;
}

size_t Reader::pastTag(size_t from) const
{
    const size_t gt = find(from, '>');
    return gt == std::string_view::npos ? terminator(from) : gt + 1;
}

size_t Reader::skip(size_t from, size_t n) const
{
    size_t i = from;
    while (n-- > 0 && at(i) != 0)
        ++i;
    return i;
}

// Where the value of the field at pos ends (its blank), npos when the field
// is not the one asked for or its blank is missing (that is told).
size_t Reader::valueEnd(size_t pos, char key)
{
    if (at(pos) != (unsigned char)key)
        return std::string_view::npos;
    const size_t blank = PScanCharN(m_data, pos + 1, ' ', kNumberSpan);
    if (blank == std::string_view::npos) {
        m_sameAgain = false;
        m_host.Messages().ShowError(kTruncated);
    }
    return blank;
}

// Up to the next blank, at most 12 characters: "-" first gives a negative
// value, every other character counts as its code minus "0". Saturates.
std::int32_t Reader::numberAt(size_t& pos, char key)
{
    const size_t blank = valueEnd(pos, key);
    if (blank == std::string_view::npos)
        return kMarkupAbsent;
    size_t i = pos + 1;
    bool negative = false;
    if (i < blank && m_data[i] == '-') {
        negative = true;
        ++i;
    }
    std::int64_t v = 0;
    for (; i < blank; ++i)
        v = v * 10 + (std::int64_t((unsigned char)m_data[i]) - '0');
    if (negative)
        v = -v;
    pos = blank + 1;
    return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max()));
}

std::int32_t Reader::colourAt(size_t& pos, char key)
{
    const size_t blank = valueEnd(pos, key);
    if (blank == std::string_view::npos)
        return kMarkupAbsent;
    // Digits read past a short value depend on what follows the tag.
    if (blank != pos + 7)
        m_sameAgain = false;
    // Six digits from after the key, as they stand; what the buffer lacks
    // counts as no digit.
    char digits[6];
    for (size_t k = 0; k < 6; ++k)
        digits[k] = char(at(pos + 1 + k));
    pos = blank + 1;
    return std::int32_t(HexRGBToColor(std::string_view(digits, 6)));
}

// F"name" ; false when absent or empty.
bool Reader::name(size_t& pos, std::string& out, size_t limit)
{
    if (at(pos) != 'F' || at(pos + 1) != '"')
        return false;
    const size_t close = find(pos + 2, '"');
    if (close == std::string_view::npos) {
        m_sameAgain = false;
        m_host.Messages().ShowInfo(kTruncated);
        return false;
    }
    out.assign(m_data.substr(pos + 2, std::min(close - (pos + 2), limit)));
    pos = skip(close, 2);
    return !out.empty();
}

void Reader::metrics(const TMyFont& font)
{
    m_canvas.SetFont(font);
    TextMetrics m = m_canvas.GetMetrics();
    const std::int32_t half = m.height / 2;
    if (font.position == fpSubscript)
        m.height += half;
    else if (font.position == fpSuperscript)
        m.ascent += half;
    m_metrics = m;
    m_memory.Clear();
}

const TMyFont& Reader::runFont()
{
    if (!m_runFontKnown) {
        m_runFont = m_para.style.FontDelta().Font();
        m_runFontKnown = true;
    }
    return m_runFont;
}

void Reader::addChar(unsigned char c)
{
    if (c < 0x20)
        return;
    const std::int32_t w = TXBKparag::MeasureChar(m_canvas, c, m_memory);
    TXBKcharRecord& rec = m_para.records.back();
    rec.height = m_metrics.height;
    rec.ascent = m_metrics.ascent;
    rec.width = w;
    m_para.text += char(c);
    m_para.records.push_back({0, 0, 0, -1, -1, m_link});
    ++m_count;
}

// The records of characters measured in one piece, made as they are
// appended (each written once, none value-initialised first): widths[k]
// with the run's height, ascent and link.
class MeasuredRecords {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = TXBKcharRecord;
    using difference_type = std::ptrdiff_t;
    using pointer = const TXBKcharRecord*;
    using reference = TXBKcharRecord;

    MeasuredRecords(const std::int32_t* width, const TXBKcharRecord& rest) : m_width(width), m_rest(rest) {}

    TXBKcharRecord operator*() const
    {
        TXBKcharRecord r = m_rest;
        r.width = *m_width;
        return r;
    }
    MeasuredRecords& operator++()
    {
        ++m_width;
        return *this;
    }
    MeasuredRecords operator++(int)
    {
        MeasuredRecords before = *this;
        ++m_width;
        return before;
    }
    MeasuredRecords& operator--()
    {
        --m_width;
        return *this;
    }
    MeasuredRecords& operator+=(difference_type n)
    {
        m_width += n;
        return *this;
    }
    friend difference_type operator-(const MeasuredRecords& a, const MeasuredRecords& b)
    {
        return a.m_width - b.m_width;
    }
    bool operator==(const MeasuredRecords& other) const { return m_width == other.m_width; }

private:
    const std::int32_t* m_width;
    TXBKcharRecord m_rest;
};

// The bytes from..to-1 hold no tag, entity or NUL: the bulk of every page,
// taken in one go.
void Reader::addRun(size_t from, size_t to, bool plain)
{
    std::vector<TXBKcharRecord>& records = m_para.records;
    const size_t n = to - from;
    if (records.capacity() < records.size() + n)
        records.reserve(std::max(records.size() + n, 2 * records.capacity()));
    std::string& text = m_para.text;
    const size_t textStart = text.size();
    if (plain) {
        text.append(m_data.data() + from, n);
    } else {
        text.resize(textStart + n);
        char* out = text.data() + textStart;
        for (size_t i = from; i < to; ++i) {
            if ((unsigned char)m_data[i] >= 0x20)
                *out++ = m_data[i];
        }
        text.resize(size_t(out - text.data()));
    }
    const size_t added = text.size() - textStart;

    if (added == 0)
        return;
    // Measured in pairs: the first character takes the trailing record, a
    // fresh trailing record follows the last.
    const std::string_view chars(text.data() + textStart, added);
    std::int32_t widths[256];
    TXBKcharRecord rest;
    rest.height = m_metrics.height;
    rest.ascent = m_metrics.ascent;
    rest.link = m_link;
    for (size_t k = 0; k < added; k += std::size(widths)) {
        const std::string_view piece = chars.substr(k, std::size(widths));
        m_canvas.CharAdvances(m_memory.previous, piece, widths);
        m_memory.previous = (unsigned char)piece.back();
        const std::int32_t* from = widths;
        if (k == 0) {
            TXBKcharRecord& trailing = records.back();
            trailing.width = widths[0];
            trailing.height = rest.height;
            trailing.ascent = rest.ascent;
            ++from;
        }
        records.insert(records.end(), MeasuredRecords(from, rest), MeasuredRecords(widths + piece.size(), rest));
    }
    TXBKcharRecord trailing;
    trailing.link = m_link;
    records.push_back(trailing);
    m_count += std::int32_t(added);
}

void Reader::addObject(EmbeddedObject* object)
{
    TXBKcharRecord& rec = m_para.records.back();
    rec.link = m_link;
    if (object) {
        const InlineExtent e = object->GetInlineExtent(m_host.IsReadOnly());
        rec.width = e.width;
        rec.height = e.height;
        m_para.objects.push_back(object);
        rec.objectIndex = std::int32_t(m_para.objects.size() - 1);
    } else {
        rec.width = 0;
        rec.height = m_metrics.height;
        rec.ascent = m_metrics.ascent;
    }
    m_para.text += ' ';
    TXBKcharRecord next;
    next.link = m_link;
    m_para.records.push_back(next);
    ++m_count;
    m_memory.Clear();
}

// Releases a table's place in the stream's nesting record however its cell
// block reading ends.
struct TableGuard {
    MarkupStream& stream;
    ~TableGuard() { stream.LeaveTable(); }
};

void Reader::keepFlatGap()
{
    if (!std::exchange(m_flatGap, false))
        return;
    if (!m_para.text.empty() && m_para.text.back() != ' ')
        addChar(' ');
}

void Reader::linkTag(size_t& pos)
{
    // A reference cut off by the end of the block names nothing.
    size_t digits = pos + 1;
    const std::optional<ObjectRefHex> parsed = ParseObjectRef(m_data, digits);
    const std::uint32_t ref = parsed ? std::uint32_t(parsed->ref) : 0x80000000u;
    const std::uint32_t kind = ref >> 24;
    const std::int32_t value = std::int32_t(ref & 0xFFFFFF);

    if (kind == kInlineKind) {
        std::int32_t index = value;
        if (m_remap.controls) {
            // Pasted text names its objects by their indices where it was
            // copied: one not made anew here names nothing, never a view the
            // page already shows elsewhere, which would then be held twice.
            const auto hit = m_remap.controls->Find(index);
            index = hit ? *hit : -1;
        }
        const size_t after = skip(pos, 11);
        const bool kept = !m_keepTables && at(after) == '<' && at(after + 1) == '@' && at(after + 2) == '>';
        const bool readCells = !m_keepTables && !kept;
        // Past the limit a table whose view is not made yet is read as text
        // without one: deep books would make a view for every level.
        if (readCells && m_stream.NestingFull()) {
            if (const std::optional<std::size_t> cells = m_host.UnmadeTableCells(index)) {
                readCellsFlat(*cells);
                pos = pastTag(pos);
                return;
            }
        }
        EmbeddedObject* object = m_host.GetUndoIndexObject(index);
        MarkupTable* table = object ? object->TableView() : nullptr;
        if (!table) {
            pos = pastTag(pos);
        } else {
            // A table stands in one place only: met again in the same
            // stream, inside itself, or deeper than the limit, its tag stands
            // for nothing.
            if (!m_stream.PlaceTable(*table, !readCells)) {
                if (readCells) {
                    readCellsFlat(table->CellBlockSize());
                    pos = pastTag(pos);
                    return;
                }
                object = nullptr;
                pos = kept ? after + 3 : pastTag(pos);
            } else if (!readCells) {
                pos = kept ? after + 3 : pastTag(pos);
            } else if (!m_stream.EnterTable(table)) {
                readCellsFlat(table->CellBlockSize());
                pos = pastTag(pos);
                return;
            } else {
                TableGuard guard {m_stream};
                m_stream.SetPosition(after);
                table->PlaceFromMarkup(m_host, m_stream, m_remap);
                pos = std::max(after, m_stream.Position());
            }
        }
        keepFlatGap();
        addObject(object);
        return;
    }

    if ((kind == kLocalKind || kind < 4) && m_host.TakesLinkKind(kind)) {
        std::int32_t link = std::int32_t(ref);
        if (kind == kLocalKind && m_remap.references) {
            auto hit = m_remap.references->Find(link);
            link = hit ? *hit : -1;
        }
        m_link = link;
        m_current = runFont();
        if (m_link != -1) {
            m_current.colour = m_para.style.GetLinkColor();
            m_current.style = BitsToFontStyles(FontStylesToBits(m_current.style) ^ m_para.style.GetLinkStyle());
            const std::int32_t linkSize = m_para.style.GetLinkSize();
            if (linkSize >= 0)
                m_current.size = linkSize;
        }
        metrics(m_current);
    }
    pos = pastTag(pos);
    m_para.records.back().link = m_link;
}

void Reader::setRunFont(bool fresh)
{
    TXBKparag& p = m_para;
    TXBKcharRecord& rec = p.records.back();
    const TXBKFontStyle& run = p.style.FontDelta();
    if (fresh) {
        // Most paragraphs that change font do so a few times.
        if (p.fonts.capacity() == 0)
            p.fonts.reserve(4);
        p.fonts.push_back(run);
        rec.fontIndex = std::int32_t(p.fonts.size() - 1);
    } else {
        p.fonts[size_t(rec.fontIndex)] = run;
    }
}

bool Reader::knownRunTag(size_t& pos)
{
    const size_t end = pastTag(pos);
    const OpenedRun* known = m_opened->FindRun(m_format, m_data.substr(pos, end - pos));
    if (!known)
        return false;
    m_para.style.FontDelta() = known->run;
    setRunFont(true);
    m_runFont = known->font;
    m_runFontKnown = true;
    m_current = m_runFont;
    m_canvas.SetFont(m_current);
    m_metrics = known->metrics;
    m_memory.Clear();
    pos = end;
    return true;
}

void Reader::runTag(size_t& pos)
{
    TXBKparag& p = m_para;
    const TXBKParaStyle& para = p.style;
    TXBKFontStyle& run = p.style.FontDelta();
    const TXBKcharRecord& rec = p.records.back();
    const bool fresh = rec.fontIndex < 0 || size_t(rec.fontIndex) >= p.fonts.size();
    // Outside links a fresh tag that does not turn single style bits on or
    // off depends only on its bytes and the paragraph format.
    const bool reusable = fresh && m_link == -1 && m_format != 0;
    if (reusable && knownRunTag(pos))
        return;
    const size_t start = pos;
    m_sameAgain = true;

    pos = skip(pos, 3);
    if (std::int32_t v = colour(pos, 'c'); v != kMarkupAbsent)
        run.SetColor(v);
    else if (fresh)
        run.SetColor(para.GetColor());
    if (std::string n; name(pos, n, std::string::npos))
        run.SetName(n);
    else if (fresh)
        run.SetName(para.GetFontName());
    if (std::int32_t v = number(pos, 's'); v != kMarkupAbsent)
        run.SetSize(v);
    else if (fresh)
        run.SetSize(para.GetSize());
    bool givenStyle = false;
    if (std::int32_t v = number(pos, 'i'); v != kMarkupAbsent) {
        run.SetStyle(v == 1 ? (run.GetStyle() | fsItalic) : (run.GetStyle() & ~fsItalic));
        givenStyle = true;
    }
    if (std::int32_t v = number(pos, 'g'); v != kMarkupAbsent) {
        run.SetStyle(v == 1 ? (run.GetStyle() | fsBold) : (run.GetStyle() & ~fsBold));
        givenStyle = true;
    }
    if (std::int32_t v = number(pos, 'y'); v != kMarkupAbsent)
        run.SetStyle(std::uint8_t(v));
    else if (fresh && !givenStyle)
        run.SetStyle(para.GetFontStyle());
    if (std::int32_t v = number(pos, 'p'); v != kMarkupAbsent)
        run.SetPosition(std::uint8_t(v));
    else if (fresh)
        run.SetPosition(para.GetPosition());

    setRunFont(fresh);

    m_runFontKnown = false;
    if (m_link == -1) {
        m_current = runFont();
    } else if (para.GetLinkSize() < 0) {
        const TMyFont& r = runFont();
        m_current.size = r.size;
        m_current.name = r.name;
        m_current.style = BitsToFontStyles(FontStylesToBits(r.style) ^ para.GetLinkStyle());
    }
    metrics(m_current);
    const size_t end = pastTag(start);
    pos = pastTag(pos);
    if (reusable && !givenStyle && m_sameAgain && pos == end && at(pos - 1) == '>')
        m_opened->KeepRun({m_format, std::string(m_data.substr(start, end - start)), run, m_current, m_metrics});
}

void Reader::paragraphAttributes(size_t& pos)
{
    TXBKParaStyle& st = m_para.style;
    if (std::int32_t v = colour(pos, 'c'); v != kMarkupAbsent)
        st.SetColor(v);
    if (std::string n; name(pos, n, kParagraphNameLength))
        st.SetFontName(n);
    struct Key {
        char key;
        ParaField field;
    };
    static constexpr Key numbers[] = {
        {'s', ParaField::Size},       {'y', ParaField::FontStyle},  {'p', ParaField::Position},
        {'P', ParaField::FlagP},      {'A', ParaField::Alignment},  {'N', ParaField::Numbering},
        {'M', ParaField::Units},      {'L', ParaField::LineHeight}, {'I', ParaField::Indent},
        {'l', ParaField::MarginLeft}, {'r', ParaField::MarginRight}, {'t', ParaField::MarginTop},
        {'b', ParaField::MarginBottom},
    };
    for (const Key& k : numbers) {
        if (std::int32_t v = number(pos, k.key); v != kMarkupAbsent)
            st.Set(k.field, v);
    }
    if (std::int32_t v = colour(pos, 'C'); v != kMarkupAbsent)
        st.SetLinkColor(v);
    if (std::int32_t v = number(pos, 'S'); v != kMarkupAbsent)
        st.SetLinkSize(v);
    if (std::int32_t v = number(pos, 'Y'); v != kMarkupAbsent)
        st.SetLinkStyle(std::uint8_t(v));
}

bool Reader::Read()
{
    TXBKparag& p = m_para;
    const size_t first = find(m_stream.Position(), '<');
    if (first == std::string_view::npos)
        return false;

    size_t pos = skip(first, 3);
    std::int32_t index = number(pos, 'S');
    if (index != kMarkupAbsent && m_remap.references) {
        if (auto hit = m_remap.references->Find(std::int32_t(kStyleKind + std::uint32_t(index))))
            index = *hit & 0xFFFFFF;
    }
    if (index == kMarkupAbsent || index < 0) {
        m_stream.SetPosition(pastTag(pos));
        return false;
    }

    TXBKParaStyle& st = p.style;
    const StyleBase* base = m_host.Styles().StyleOrDefault(index);
    // Pages repeat a few paragraph tags: each is resolved once per stream.
    const size_t tagEnd = pastTag(pos);
    const std::string_view attributes = m_data.substr(pos, tagEnd - pos);
    const OpenedParagraph* known = m_opened ? m_opened->Find(attributes, base, &m_canvas) : nullptr;
    if (known) {
        st = known->style;
        m_current = known->font;
        m_canvas.SetFont(m_current);
        m_metrics = known->metrics;
        m_memory.Clear();
        pos = tagEnd;
        p.lines.emplace_back(&p, known->lineStart);
        m_format = known->serial;
    } else {
        st.SetBase(base);
        const size_t start = pos;
        m_sameAgain = true;
        paragraphAttributes(pos);
        st.FontDelta().Assign(st);
        m_current = st.Font();
        metrics(m_current);
        pos = pastTag(pos);
        p.AddLine();
        if (m_opened && m_sameAgain && pos == tagEnd && pos > start && at(pos - 1) == '>')
            m_format = m_opened->Keep({std::string(attributes), base, &m_canvas, st, m_current, m_metrics,
                                       p.lines.back().xStart});
    }
    p.defaultLineHeight = m_metrics.height;

    m_link = -1;

    const size_t expected = expectedLength(pos);
    p.records.reserve(expected + 1);
    p.text.reserve(expected);
    p.records.push_back(TXBKcharRecord {});

    bool ended = false;
    for (;;) {
        const unsigned char c = at(pos);
        if (c == 0) {
            ended = true;
            m_stream.SetPosition(pos);
            break;
        }
        if (c == '<') {
            const unsigned char k = at(pos + 1);
            if (k == '$') {
                linkTag(pos);
            } else if (k == '%') {
                m_link = -1;
                p.records.back().link = -1;
                m_current = runFont();
                metrics(m_current);
                pos = pastTag(pos);
            } else if (k == 'D' || k == 'F' || k == 'R') {
                const char close[3] = {'<', char(k + ('a' - 'A')), '>'};
                pos = pastTag(pos);
                const size_t hit = PFindStrN(m_data, pos, std::string_view(close, 3), m_data.size());
                pos = hit == std::string_view::npos ? terminator(pos) : hit + 3;
            } else if (k == 'T' && m_flatCells > 0) {
                --m_flatCells;
                m_flatGap = true;
                pos = skip(pos, 3);
            } else if (k == 'T') {
                ended = true;
                m_stream.SetPosition(skip(pos, 3));
                break;
            } else if (k == 'Y') {
                runTag(pos);
            } else if (k == 'Z' && m_flatCells > 0) {
                m_flatGap = true;
                pos = pastTag(pos);
            } else if (k == 'Z') {
                m_stream.SetPosition(pos);
                break;
            } else {
                pos = pastTag(pos);
            }
        } else if (c == '&') {
            keepFlatGap();
            // What the writer escapes, without the name table.
            if (const char plain = writtenEntity(pos); plain != 0) {
                addChar((unsigned char)plain);
                continue;
            }
            const size_t before = pos;
            const char decoded = DecodeEntity(m_data, pos);
            if (pos == before)
                ++pos;
            addChar((unsigned char)decoded);
        } else {
            keepFlatGap();
            std::uint8_t kinds = 0;
            const size_t end = runEnd(pos, kinds);
            addRun(pos, end, kinds == 0);
            pos = end;
        }
    }
    p.lines.front().count += m_count;

    if (p.text.empty()) {
        m_current = runFont();
        metrics(m_current);
    }
    TXBKline& line = p.lines.front();
    if (line.height <= 0)
        line.height = p.defaultLineHeight;
    if (line.height <= 0)
        line.height = 20;
    line.alignmentOffset = 0;
    return ended;
}

} // namespace

bool MarkupStream::EnterTable(const MarkupTable* table)
{
    if (NestingFull())
        return false;
    m_tables.push_back(table);
    return true;
}

namespace {

// Adds the tables inside the cells a table has now to `found`, once each;
// false when they nest deeper than the limit.
bool collectCellTables(const MarkupTable& table, std::vector<const MarkupTable*>& found,
                       std::unordered_set<const MarkupTable*>& met, size_t depth)
{
    if (depth > kMaxTableNesting)
        return false;
    for (int r = 0; r < table.RowCount(); ++r) {
        for (int c = 0; c < table.ColCount(); ++c) {
            for (const TXBKparag* p : table.CellParagraphs(r, c)) {
                if (!p)
                    continue;
                for (const EmbeddedObject* o : p->objects) {
                    const MarkupTable* inner = o ? o->TableView() : nullptr;
                    if (!inner || !met.insert(inner).second)
                        continue;
                    found.push_back(inner);
                    if (!collectCellTables(*inner, found, met, depth + 1))
                        return false;
                }
            }
        }
    }
    return true;
}

} // namespace

bool MarkupStream::PlaceTable(const MarkupTable& table, bool withKeptCells)
{
    if (m_placed.contains(&table))
        return false;
    std::vector<const MarkupTable*> inside;
    if (withKeptCells) {
        std::unordered_set<const MarkupTable*> met;
        if (!collectCellTables(table, inside, met, 1))
            return false;
        for (const MarkupTable* t : inside) {
            if (t == &table || m_placed.contains(t))
                return false;
        }
    }
    m_placed.insert(&table);
    m_placed.insert(inside.begin(), inside.end());
    return true;
}

void MarkupStream::LeaveTable()
{
    if (!m_tables.empty())
        m_tables.pop_back();
}

std::optional<std::int32_t> RemapList::Find(std::int32_t oldValue) const
{
    const size_t n = std::min(oldValues.size(), newValues.size());
    for (size_t i = 0; i < n; ++i) {
        if (oldValues[i] == oldValue)
            return newValues[i];
    }
    return std::nullopt;
}

bool TXBKparag::ReadMarkup(MarkupStream& stream, bool keepTables, const MarkupRemap& remap)
{
    if (!box)
        return false;
    HostUpdateLock lock(*box);
    Reader reader(*this, stream, keepTables, remap);
    return reader.Read();
}

bool TXBKparag::ReadMarkupFrom(MarkupStream& stream, bool keepTables)
{
    return ReadMarkup(stream, keepTables, MarkupRemap {});
}

size_t ReadParagraphBlockPart(ParagraphHost& host, std::vector<std::unique_ptr<TXBKparag>>& paragraphs,
                              MarkupStream& stream, bool keepTables, const MarkupRemap& remap, size_t most,
                              bool& ended)
{
    size_t added = 0;
    ended = false;
    OpenedParagraphs opened;
    for (size_t reads = 0; reads < most; ++reads) {
        auto paragraph = std::make_unique<TXBKparag>(&host);
        const size_t before = stream.Position();
        // As TXBKparag::ReadMarkup, sharing the tags read in this block.
        bool last = false;
        {
            HostUpdateLock lock(host);
            last = Reader(*paragraph, stream, keepTables, remap, &opened).Read();
        }
        if (!paragraph->records.empty()) {
            paragraphs.push_back(std::move(paragraph));
            ++added;
        }
        if (last || stream.Position() == before || stream.Position() >= stream.Size()) {
            ended = true;
            break;
        }
    }
    return added;
}

size_t ReadParagraphBlock(ParagraphHost& host, std::vector<std::unique_ptr<TXBKparag>>& paragraphs,
                          MarkupStream& stream, bool keepTables, const MarkupRemap& remap)
{
    bool ended = false;
    return ReadParagraphBlockPart(host, paragraphs, stream, keepTables, remap, SIZE_MAX, ended);
}

} // namespace kq
