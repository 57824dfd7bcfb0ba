// From pixels to positions and back: the hit test, links and embedded
// objects at a place, and selecting an object's view.
#include "editor/qt/TXBKbox.h"

#include <algorithm>

namespace kq {

namespace {

// Rows above the first character of a paragraph's text.
std::int32_t textTop(const TXBKparag& p)
{
    return p.top + p.style.GetMarginTopPx();
}

// A view further left than this is parked by the layout, not placed.
constexpr int kParkedLimit = -9999;

} // namespace

// The ranges leave out # $ % & and @, so those stay inside a word, as do square brackets, the
// backslash and the underscore. Control characters below 0x20, tab included, do not delimit
// either.
bool IsWordDelimiter(unsigned char c)
{
    return (c >= 0x20 && c <= 0x22) || (c >= 0x27 && c <= 0x2F) || (c >= 0x3A && c <= 0x3F) ||
           (c >= 0x7B && c <= 0x7E) || c == 0x93 || c == 0x94;
}

// Finds the paragraph and then the line by binary search, and the character by adding up record
// widths along the line. A miss gives paragraph -1. A hit snaps to a character even when x lies
// left or right of the text, so a caller that needs the point to be on the character asks
// PointOnPosition afterwards.
TXBKPos TXBKbox::PositionAtPoint(int mode, int x, int y) const
{
    TXBKPos none;
    none.paragraph = none.line = none.character = -1;
    std::int32_t first = 0;
    std::int32_t last = std::int32_t(m_paragraphs.size()) - 1;
    // The three editable modes never look at the header's paragraphs, which come first in the
    // list. Any other mode besides kHitAll hits nothing.
    if (mode == kHitEditable || mode == kHitEditableDrag || mode == kHitEditableDrop) {
        first = HeaderCount;
        last = LastEditableParagraph();
    } else if (mode != kHitAll) {
        return none;
    }
    // An empty box gives last = -1 and ends here, before anything is indexed.
    if (first < 0 || last < first || size_t(last) >= m_paragraphs.size())
        return none;
    // Each paragraph owns the rows from its text top to the next one's, so
    // that no row between two paragraphs is dead.
    if (y < textTop(*m_paragraphs[size_t(first)]) || y > m_paragraphs[size_t(last)]->bottom)
        return none;
    const auto begin = m_paragraphs.begin() + first;
    const auto end = m_paragraphs.begin() + last + 1;
    // Finds the first paragraph whose text starts below y, and the one before it is the hit. With
    // text tops 0, 40 and 90 and y = 60 the search stops at the third, so n is 1. The check above
    // has made sure that the first paragraph starts at or above y, so n cannot fall before it. The
    // text tops must ascend for this to work.
    const auto it = std::upper_bound(begin, end, y,
                                     [](std::int32_t row, const std::unique_ptr<TXBKparag>& p) { return row < textTop(*p); });
    const auto n = std::int32_t(it - m_paragraphs.begin()) - 1;
    const TXBKparag& p = *m_paragraphs[size_t(n)];
    if (p.lines.empty() || p.records.empty())
        return none;

    // Line tops count from the paragraph's text top, not from the box, so y is converted before
    // the lines are searched. Rows below the last line fall to that line.
    const std::int32_t rel = y - textTop(p);
    auto lineIt = std::upper_bound(p.lines.begin(), p.lines.end(), rel,
                                   [](std::int32_t row, const TXBKline& l) { return row < l.top; });
    const size_t lineIndex = lineIt == p.lines.begin() ? 0 : size_t(lineIt - p.lines.begin()) - 1;
    const TXBKline& l = p.lines[lineIndex];
    const bool lastLine = lineIndex + 1 == p.lines.size();
    const auto count = std::int32_t(p.records.size());
    const std::int32_t from = std::clamp<std::int32_t>(l.first, 0, count - 1);
    // Only the paragraph's last line may reach one record past its own count, if there is one. On
    // the other lines a point far to the right stays on the line's last record instead of the one
    // that follows it.
    const std::int32_t to = std::min<std::int32_t>(l.first + l.count + (lastLine ? 1 : 0), count);

    std::int32_t run = l.alignmentOffset + l.xStart;
    std::int32_t hit = -1;
    // Stops at the first record whose right edge is at or past x. From 10 with widths of 8 and x =
    // 20, run goes to 18 and then 26: the second record is hit, with x 18 and rightX 26. At x = 18
    // exactly the first record is still the hit.
    for (std::int32_t i = from; i < to && run < x; ++i) {
        hit = i;
        run += p.records[size_t(i)].width;
    }
    TXBKPos pos;
    pos.paragraph = n;
    pos.line = std::int32_t(lineIndex);
    pos.y = textTop(p) + l.top;
    pos.lineHeight = l.height;
    if (hit < 0) {
        // Left of the line: its first character.
        pos.character = from;
        pos.x = l.alignmentOffset + l.xStart;
        pos.rightX = pos.x + p.records[size_t(from)].width;
    } else {
        pos.character = hit;
        pos.rightX = run;
        pos.x = run - p.records[size_t(hit)].width;
    }
    return pos;
}

// All four edges count as inside, so a point on the border between two characters is on both.
bool TXBKbox::PointOnPosition(int x, int y, const TXBKPos& pos) const
{
    return x >= pos.x && x <= pos.rightX && y >= pos.y && y <= pos.y + pos.lineHeight;
}

std::int32_t TXBKbox::LinkAt(const TXBKPos& pos) const
{
    if (IsTableView() || pos.paragraph < 0 || size_t(pos.paragraph) >= m_paragraphs.size())
        return -1;
    const TXBKparag& p = *m_paragraphs[size_t(pos.paragraph)];
    if (p.text.empty() || pos.character < 0)
        return -1;
    // A position behind the last character is moved back onto it, so a link that ends the
    // paragraph is still found from the paragraph's end.
    const size_t c = std::min(size_t(pos.character), p.text.size() - 1);
    return c < p.records.size() ? p.records[c].link : -1;
}

// Uses the view's place on screen to get near the object and then looks for the object itself in
// the text. Paragraph -1 means that it was not found, and callers must test for it before they
// index with the result.
TXBKPos TXBKbox::LocateObject(const QWidget* view, const EmbeddedObject* object) const
{
    TXBKPos pos;
    pos.paragraph = -1;
    if (!view || !object)
        return pos;
    // A parked view's coordinates say nothing about its place in the text, so the paragraph is
    // found through its list of objects and scanned from its first character.
    if (view->x() < kParkedLimit) {
        for (size_t n = 0; n < m_paragraphs.size(); ++n) {
            const auto& objects = m_paragraphs[n]->objects;
            if (std::find(objects.begin(), objects.end(), object) != objects.end()) {
                pos.paragraph = std::int32_t(n);
                pos.character = 0;
                break;
            }
        }
    } else {
        // One pixel in from the corner, because a point exactly on a character's left edge still
        // hits the character before it.
        pos = PositionAtPoint(kHitAll, view->x() + 1, view->y() + 1);
    }
    if (pos.paragraph < 0)
        return pos;
    const TXBKparag& p = *m_paragraphs[size_t(pos.paragraph)];
    // Starts one character before the hit and runs to the paragraph's end, so a hit that is one
    // too far or any number too short still finds the object.
    for (size_t i = size_t(std::max(pos.character - 1, 0)); i < p.text.size(); ++i) {
        if (p.ObjectAt(i) == object) {
            pos.character = std::int32_t(i);
            // In the parked case pos holds no more than a paragraph and a character here, so it is
            // resolved before callers use its line and pixels.
            return ResolvePosition(pos);
        }
    }
    pos.paragraph = -1;
    return pos;
}

// Returns null both when the object is not in the text and when its character carries no link,
// which is stored as -1.
TXBKoggetto* TXBKbox::LinkOfControl(const QWidget* view, const EmbeddedObject* object)
{
    const TXBKPos pos = LocateObject(view, object);
    if (pos.paragraph < 0)
        return nullptr;
    const TXBKparag& p = *m_paragraphs[size_t(pos.paragraph)];
    const std::int32_t link = p.records[size_t(pos.character)].link;
    return link == -1 ? nullptr : ResolveLocalLink(link);
}

bool TXBKbox::SelectEmbeddedControl(QWidget* control)
{
    if (!control)
        return false;
    // The view is matched by pointer against the objects of each paragraph. A widget that belongs
    // to none of them leaves object null, and the selection stays as it was.
    const EmbeddedObject* object = nullptr;
    for (const auto& p : m_paragraphs)
        for (const EmbeddedObject* o : p->objects)
            if (o && o->ViewObject() == control)
                object = o;
    if (!object)
        return false;
    const TXBKPos a = LocateObject(control, object);
    if (a.paragraph < 0)
        return false;
    // An object takes up one character, so the selection runs from it to the next place: an object
    // at character 7 is selected as 7 to 8. The copy still has the pixels of a, which is why b is
    // resolved again.
    TXBKPos b = a;
    ++b.character;
    SetSelection(a, ResolvePosition(b));
    if (FrameSetEvents* fs = GetFrameSet())
        fs->SelectionChanged(this);
    setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace kq
