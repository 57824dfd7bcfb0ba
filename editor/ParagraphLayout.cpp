// Line breaking of one paragraph. Characters were measured when the text was
// read or edited; breaking only adds stored widths.
#include "editor/Paragraph.h"

#include <algorithm>
#include <limits>

namespace kq {

namespace {

// Breaks a paragraph into lines from the stored character widths and gives it its vertical place.
// TXBKparag::Layout sets the width and has LineBreaker::Run walk the characters once, taking each
// width off m_free, the room left on the current line, and cutting at the last blank when the room
// runs out. Line tops count from the paragraph's top, so ShiftBy can move a paragraph without
// touching its lines. LayoutIfNeeded keeps the old lines while the box's width is unchanged and
// calls Layout otherwise.
constexpr std::uint8_t kAlignLeft = 0;
constexpr std::uint8_t kAlignRight = 1;
constexpr std::uint8_t kAlignCentre = 2;

std::int32_t saturateLayout(std::int64_t v)
{
    return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

class LineBreaker {
public:
    explicit LineBreaker(TXBKparag& p)
        : m_p(p)
        , m_box(*p.box)
        , m_fixedHeight(p.box->DeviceY(p.style.GetLineHeightPx()))
        , m_alignment(p.style.GetAlignment())
    {
    }

    std::vector<TXBKline> Run();

private:
    TXBKline& line() { return m_lines.back(); }
    void addChar(size_t i);
    void noteWidth();
    void newLine(std::int32_t first, std::int32_t count, std::int32_t carriedWidth);
    void finishLine();
    void closeLine();
    void measureObject(size_t i, EmbeddedObject& object);

    TXBKparag& m_p;
    ParagraphHost& m_box;
    std::int32_t m_fixedHeight;
    std::uint8_t m_alignment;
    std::vector<TXBKline> m_lines;
    std::int32_t m_free = 0;
    std::int32_t m_available = 0;
    // Index of the character that would start the next line if this one were cut at its last noted
    // blank; -1 while there is no such place.
    std::int32_t m_candidate = -1;
    std::int32_t m_candidateFree = 0;
    // Tallest ascent since the candidate, so that characters carried to the next line bring their
    // ascent along.
    std::int32_t m_carriedAscent = 0;
};

void LineBreaker::addChar(size_t i)
{
    const TXBKcharRecord& r = m_p.records[i];
    m_free = saturateLayout(std::int64_t(m_free) - r.width);
    line().maxAscent = std::max(line().maxAscent, r.ascent);
    m_carriedAscent = std::max(m_carriedAscent, r.ascent);
    ++line().count;
}

// Raises the paragraph's extent when a line overflows: with a width of 300 and m_free at -20 the
// extent becomes 320. It needs the negative m_free, so callers reset that only afterwards.
void LineBreaker::noteWidth()
{
    const std::int32_t extent = saturateLayout(std::int64_t(m_p.width) - m_free);
    if (extent > m_p.extent) {
        m_p.extent = extent;
        m_box.NoteWidth(extent);
    }
}

void LineBreaker::finishLine()
{
    TXBKline& l = line();
    std::int32_t descent = 0;
    const size_t end = std::min(m_p.records.size(), size_t(l.first) + size_t(l.count));
    // Descents are gathered here and not while adding, because the line's count is final only now.
    for (size_t i = size_t(l.first); i < end; ++i)
        descent = std::max(descent, m_p.records[i].height - m_p.records[i].ascent);
    l.height = saturateLayout(std::int64_t(l.maxAscent) + descent);
    if (l.height == 0)
        l.height = m_p.defaultLineHeight;
    if (m_alignment == kAlignLeft)
        l.alignmentOffset = 0;
    else if (m_alignment == kAlignRight)
        l.alignmentOffset = m_free;
    else if (m_alignment == kAlignCentre)
        l.alignmentOffset = m_free / 2;
    l.usedWidth = saturateLayout(std::int64_t(m_available) - m_free);
    if (m_fixedHeight > 0)
        l.height = m_fixedHeight;
}

void LineBreaker::newLine(std::int32_t first, std::int32_t count, std::int32_t carriedWidth)
{
    // Must come first: it reads the m_free and m_available of the line being left, which are
    // overwritten just below.
    finishLine();
    m_candidate = -1;
    m_free = m_available = saturateLayout(std::int64_t(m_p.width) - m_p.LeftIndent() - m_p.RightIndent());
    const TXBKline& finished = line();
    TXBKline next(&m_p, m_p.LeftIndent());
    next.top = saturateLayout(std::int64_t(finished.top) + finished.height);
    next.first = first;
    if (count > 0) {
        next.count = count;
        next.maxAscent = m_carriedAscent;
        if (m_fixedHeight > 0)
            next.height = m_fixedHeight;
        m_free = saturateLayout(std::int64_t(m_free) - carriedWidth);
    }
    // The reference to the finished line is read before this push, which may move the lines in
    // memory.
    m_lines.push_back(next);
    m_carriedAscent = 0;
}

void LineBreaker::closeLine()
{
    // Counts to the end of the text, so characters that have no record still belong to the last
    // line.
    line().count = std::int32_t(m_p.text.size()) - line().first;
    if (m_free < 0) {
        noteWidth();
        m_free = 0;
    }
    finishLine();
}

void LineBreaker::measureObject(size_t i, EmbeddedObject& object)
{
    object.PrepareLayout(m_box, m_p.FirstLineWidth());
    const InlineExtent e = object.GetInlineExtent(m_box.IsReadOnly());
    TXBKcharRecord& r = m_p.records[i];
    r.width = e.width;
    r.height = e.height;
    // The ascent splits the height around the baseline: a 40 high object in the middle gets ascent
    // 20 and descent 20, at the top 0 and 40.
    switch (object.GetVAlign()) {
    case kVAlignTop: r.ascent = 0; break;
    case kVAlignMiddle: r.ascent = e.height / 2; break;
    default: r.ascent = e.height; break;
    }
    object.ParkView(kParkedViewX);
}

std::vector<TXBKline> LineBreaker::Run()
{
    m_lines.emplace_back(&m_p, saturateLayout(std::int64_t(m_p.LeftIndent()) + m_p.FirstIndent()));
    m_free = m_available = m_p.FirstLineWidth();
    // A paragraph whose records went astray is broken as far as they go.
    const size_t n = std::min(m_p.text.size(), m_p.records.empty() ? 0 : m_p.records.size() - 1);
    for (size_t i = 0; i < n; ++i) {
        if (EmbeddedObject* object = m_p.ObjectAt(i))
            measureObject(i, *object);
        const std::int32_t w = m_p.records[i].width;
        const bool blank = m_p.text[i] == ' ';
        const std::int32_t at = std::int32_t(i);
        // The comparison is strict: a character of width 10 with exactly 10 left does not fit.
        if (std::int64_t(m_free) - w > 0) {
            addChar(i);
            if (m_free < 0)
                noteWidth();
            if (blank) {
                m_candidate = at + 1;
                m_candidateFree = m_free;
                m_carriedAscent = 0;
            }
            continue;
        }
        // An empty line has to take the character, or the walk would break again and again without
        // moving on.
        if (line().count == 0) {
            // Alone on its line, whatever its width.
            addChar(i);
            noteWidth();
            m_free = 0;
            if (i + 1 < n)
                newLine(at + 1, 0, 0);
            continue;
        }
        // A blank that opened this line through the break below was added without being noted as a
        // candidate, so it is picked up here.
        if (m_candidate < 0 && m_p.text[i - 1] == ' ') {
            m_candidate = at;
            m_candidateFree = m_free;
            m_carriedAscent = 0;
        }
        // With 100 available, no indents and characters 20 wide, "ab cd" has candidate 3 with 40
        // free. At d 20 is left, so the line keeps 3 characters, c is carried with width 20, and d
        // leaves 60 free on the new line.
        if (m_candidate >= 0) {
            const std::int32_t c = m_candidate;
            line().count = c - line().first;
            const std::int32_t carried = saturateLayout(std::int64_t(m_candidateFree) - m_free);
            // Back to the room at the cut, since finishLine aligns by it; an overflowing line
            // counts as full.
            m_free = std::max(m_candidateFree, 0);
            newLine(c, at - c, carried);
            addChar(i);
            if (m_free < 0)
                noteWidth();
            continue;
        }
        // A word longer than the line: it overflows.
        addChar(i);
        noteWidth();
        if (blank) {
            m_candidate = at + 1;
            m_candidateFree = m_free;
            m_carriedAscent = 0;
        }
    }
    closeLine();
    return std::move(m_lines);
}

} // namespace

std::int32_t TXBKparag::Layout(std::int32_t newTop)
{
    if (!box)
        return newTop;
    HostUpdateLock lock(*box);
    box->NoteLayout();
    top = bottom = newTop;
    // Width and extent are set before the breaking, which reads the one and raises the other.
    width = box->LayoutWidth();
    extent = 0;
    std::vector<TXBKline> fresh = LineBreaker(*this).Run();
    const TXBKline& last = fresh.back();
    const std::int32_t next = saturateLayout(std::int64_t(top) + last.top + last.height +
                                       box->DeviceY(style.GetMarginBottomPx() + style.GetMarginTopPx()));
    // The bottom row is inclusive: if the next paragraph starts at 130, this one ends at 129.
    bottom = saturateLayout(std::int64_t(next) - 1);
    lines = std::move(fresh);
    linesValid = true;
    runsChecked = false;
    return next;
}

std::int32_t TXBKparag::LayoutIfNeeded(std::int32_t newTop)
{
    if (!box || !linesValid || lines.empty() || width != box->LayoutWidth())
        return Layout(newTop);
    ShiftBy(saturateLayout(std::int64_t(newTop) - top));
    // No line is broken on this path, so an overflow found earlier is reported to the box again.
    if (extent > 0)
        box->NoteWidth(extent);
    return saturateLayout(std::int64_t(bottom) + 1);
}

void TXBKparag::ShiftBy(std::int32_t dy)
{
    if (dy == 0)
        return;
    top = saturateLayout(std::int64_t(top) + dy);
    bottom = saturateLayout(std::int64_t(bottom) + dy);
    for (EmbeddedObject* object : objects)
        if (object)
            object->ParkView(kParkedViewX);
}

void TXBKparag::Invalidate() const
{
    if (box)
        box->InvalidateRows(top, saturateLayout(std::int64_t(bottom) + 1));
}

} // namespace kq
