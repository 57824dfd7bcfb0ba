// Caret moves: each takes a position and gives the next; a move that would
// leave the text (or enter a table) says so through the box's edge code.
#include "editor/qt/TXBKbox.h"

#include <algorithm>

namespace kq {

namespace {

bool isWordChar(unsigned char c)
{
    return !IsWordDelimiter(c);
}

} // namespace

// Puts pos at the first gap at or past x on the given line and fills in its line, x, y and height;
// LineUp and LineDown finish through it. pos stays untouched when its paragraph is out of range or
// has no lines.
void TXBKbox::PlaceOnLine(TXBKPos& pos, std::int32_t line, std::int32_t x) const
{
    if (pos.paragraph < 0 || size_t(pos.paragraph) >= m_paragraphs.size())
        return;
    const TXBKparag& p = *m_paragraphs[size_t(pos.paragraph)];
    if (p.lines.empty())
        return;
    line = std::clamp<std::int32_t>(line, 0, std::int32_t(p.lines.size()) - 1);
    const TXBKline& l = p.lines[size_t(line)];
    const bool lastLine = size_t(line) + 1 == p.lines.size();
    // A line runs up to the next line's first character, the last one to the end of the text. The
    // second bound keeps the width loop inside records if that vector is shorter than the text.
    std::int32_t end = lastLine ? std::int32_t(p.text.size()) : p.lines[size_t(line) + 1].first;
    end = std::min<std::int32_t>(end, std::int32_t(p.records.size()));
    std::int32_t i = std::max(l.first, 0);
    std::int32_t run = l.alignmentOffset + l.xStart;
    // With a line starting at 0 and widths of 10, x = 12 stops at 20, two characters in, while x =
    // 10 stops after one. Past the right end i becomes the next line's first character, yet
    // pos.line stays on this line.
    while (run < x && i < end)
        run += p.records[size_t(i++)].width;
    pos.line = line;
    pos.character = i;
    pos.x = run;
    pos.y = p.top + p.style.GetMarginTopPx() + l.top;
    pos.lineHeight = l.height;
}

// Works on a resolved copy, so that a refused move can hand back the caller's pos unchanged. A
// negative lineHeight after ResolvePosition is taken as having no line to move on.
TXBKPos TXBKbox::CharLeft(const TXBKPos& pos)
{
    EdgeCode = TXBKedge::None;
    TXBKPos r = ResolvePosition(pos);
    if (r.lineHeight < 0)
        return pos;
    // The caret stands right of a table: pos stays, and EdgeParagraph tells which table the move
    // would enter.
    if (IsTableParagraph(r.paragraph) && r.character > 0) {
        EdgeCode = TXBKedge::LeftIntoTable;
        EdgeParagraph = r.paragraph;
        return pos;
    }
    if (r.character > 0) {
        --r.character;
        const TXBKparag& p = *m_paragraphs[size_t(r.paragraph)];
        std::int32_t line = std::max(r.line, 0);
        if (line > 0 && r.character < p.lines[size_t(line)].first)
            --line;
        FillFromLine(r, line);
        return r;
    }
    if (r.paragraph <= FirstEditableParagraph()) {
        EdgeCode = TXBKedge::LeftAtStart;
        return pos;
    }
    TXBKPos prev;
    prev.paragraph = r.paragraph - 1;
    prev.character = std::int32_t(m_paragraphs[size_t(prev.paragraph)]->text.size());
    // Unlike the table case above, the position does move here, to the end of the table paragraph,
    // and the edge code is set as well.
    if (IsTableParagraph(prev.paragraph)) {
        EdgeCode = TXBKedge::LeftIntoTable;
        EdgeParagraph = prev.paragraph;
    }
    return ResolvePosition(prev);
}

TXBKPos TXBKbox::CharRight(const TXBKPos& pos)
{
    EdgeCode = TXBKedge::None;
    TXBKPos r = ResolvePosition(pos);
    if (r.lineHeight < 0)
        return pos;
    const TXBKparag& p = *m_paragraphs[size_t(r.paragraph)];
    // The end of the paragraph is tested before the table: from the right of a table the caret
    // goes on to the next paragraph, from its left it would enter the table.
    if (size_t(r.character) >= p.text.size()) {
        if (r.paragraph >= LastEditableParagraph()) {
            EdgeCode = TXBKedge::RightAtEnd;
            return pos;
        }
        TXBKPos next;
        next.paragraph = r.paragraph + 1;
        if (IsTableParagraph(next.paragraph)) {
            EdgeCode = TXBKedge::RightIntoTable;
            EdgeParagraph = next.paragraph;
        }
        return ResolvePosition(next);
    }
    if (IsTableParagraph(r.paragraph)) {
        EdgeCode = TXBKedge::RightIntoTable;
        EdgeParagraph = r.paragraph;
        return pos;
    }
    ++r.character;
    std::int32_t line = std::max(r.line, 0);
    if (size_t(line) + 1 < p.lines.size() && r.character >= p.lines[size_t(line) + 1].first)
        ++line;
    FillFromLine(r, line);
    return r;
}

TXBKPos TXBKbox::LineUp(const TXBKPos& pos)
{
    EdgeCode = TXBKedge::None;
    TXBKPos r = ResolvePosition(pos);
    if (r.lineHeight < 0)
        return pos;
    // The column comes from the caller's pos, not from the resolved copy.
    const std::int32_t x = pos.x;
    std::int32_t line = r.line - 1;
    if (r.line <= 0) {
        if (r.paragraph <= FirstEditableParagraph()) {
            EdgeCode = TXBKedge::UpFromFirst;
            // Everything but the paragraph is kept; that becomes the first editable one, or 0 if
            // it is negative, which matters when pos lay before the editable range.
            TXBKPos out = pos;
            out.paragraph = std::max(FirstEditableParagraph(), 0);
            return out;
        }
        const std::int32_t prev = r.paragraph - 1;
        if (IsTableParagraph(prev)) {
            EdgeCode = TXBKedge::UpIntoTable;
            EdgeParagraph = prev;
            return pos;
        }
        r.paragraph = prev;
        line = std::int32_t(m_paragraphs[size_t(prev)]->lines.size()) - 1;
    }
    PlaceOnLine(r, line, x);
    return r;
}

TXBKPos TXBKbox::LineDown(const TXBKPos& pos)
{
    EdgeCode = TXBKedge::None;
    TXBKPos r = ResolvePosition(pos);
    if (r.lineHeight < 0)
        return pos;
    const std::int32_t x = pos.x;
    std::int32_t line = r.line + 1;
    if (size_t(line) >= m_paragraphs[size_t(r.paragraph)]->lines.size()) {
        if (r.paragraph >= LastEditableParagraph()) {
            EdgeCode = TXBKedge::DownFromLast;
            return pos;
        }
        const std::int32_t next = r.paragraph + 1;
        if (IsTableParagraph(next)) {
            EdgeCode = TXBKedge::DownIntoTable;
            EdgeParagraph = next;
            return pos;
        }
        r.paragraph = next;
        line = 0;
    }
    PlaceOnLine(r, line, x);
    return r;
}

// Goes by the paragraph number alone, without resolving pos first. A table paragraph sets no edge
// code here, nor in ParagraphDown.
TXBKPos TXBKbox::ParagraphUp(const TXBKPos& pos)
{
    EdgeCode = TXBKedge::None;
    if (pos.paragraph <= FirstEditableParagraph()) {
        EdgeCode = TXBKedge::UpFromFirst;
        return pos;
    }
    TXBKPos r;
    r.paragraph = pos.paragraph - 1;
    return ResolvePosition(r);
}

TXBKPos TXBKbox::ParagraphDown(const TXBKPos& pos)
{
    EdgeCode = TXBKedge::None;
    if (pos.paragraph >= LastEditableParagraph()) {
        EdgeCode = TXBKedge::DownFromLast;
        return pos;
    }
    TXBKPos r;
    r.paragraph = pos.paragraph + 1;
    return ResolvePosition(r);
}

// Finds the start of a word to the left. Without wholeWord it first steps off the current gap: in
// "ab cd", 5 gives 3 and 3 gives 0. With wholeWord a caret already at a word's start stays there,
// so 3 gives 3.
TXBKPos TXBKbox::WordLeft(const TXBKPos& pos, bool wholeWord)
{
    EdgeCode = TXBKedge::None;
    TXBKPos r = ResolvePosition(pos);
    if (r.lineHeight < 0)
        return pos;
    const std::string& t = m_paragraphs[size_t(r.paragraph)]->text;
    std::int32_t i = std::min<std::int32_t>(r.character, std::int32_t(t.size()));
    if (i == 0) {
        if (r.paragraph <= FirstEditableParagraph()) {
            EdgeCode = TXBKedge::LeftAtStart;
            return pos;
        }
        TXBKPos prev;
        prev.paragraph = r.paragraph - 1;
        prev.character = std::int32_t(m_paragraphs[size_t(prev.paragraph)]->text.size());
        return ResolvePosition(prev);
    }
    // The cast keeps characters above 127 from turning negative where char is signed. With
    // wholeWord, k can equal the length, where a const std::string yields the null character.
    const auto at = [&](std::int32_t k) { return (unsigned char)t[size_t(k)]; };
    if (!wholeWord || isWordChar(at(i - 1)))
        --i;
    while (i > 0 && IsWordDelimiter(at(i)))
        --i;
    if (i > 0) {
        while (i > 0 && isWordChar(at(i)))
            --i;
        // The loop stopped on the delimiter before the word, so one step forward reaches the
        // word's first letter. If it ran down to a word character at 0, that is the start already.
        if (IsWordDelimiter(at(i)))
            ++i;
    }
    r.character = i;
    return ResolvePosition(r);
}

// Without wholeWord it goes to the next word's start: in "ab cd", 0 gives 3. A delimiter under the
// caret is skipped first and the word after it passed too, so in " ab cd" 0 gives 4.
TXBKPos TXBKbox::WordRight(const TXBKPos& pos, bool wholeWord)
{
    EdgeCode = TXBKedge::None;
    TXBKPos r = ResolvePosition(pos);
    if (r.lineHeight < 0)
        return pos;
    const std::string& t = m_paragraphs[size_t(r.paragraph)]->text;
    const auto n = std::int32_t(t.size());
    std::int32_t i = std::min(r.character, n);
    if (i >= n) {
        if (r.paragraph >= LastEditableParagraph()) {
            EdgeCode = TXBKedge::RightAtEnd;
            return pos;
        }
        TXBKPos next;
        next.paragraph = r.paragraph + 1;
        return ResolvePosition(next);
    }
    const auto at = [&](std::int32_t k) { return (unsigned char)t[size_t(k)]; };
    if (!wholeWord) {
        while (i < n && IsWordDelimiter(at(i)))
            ++i;
        if (i < n)
            ++i;
    }
    while (i < n && isWordChar(at(i)))
        ++i;
    if (wholeWord) {
        // Blanks alone are taken in here; a different delimiter ends the move, so it stays outside
        // the word's range.
        while (i < n && at(i) == ' ')
            ++i;
    } else {
        while (i < n && IsWordDelimiter(at(i)))
            ++i;
    }
    r.character = i;
    return ResolvePosition(r);
}

TXBKPos TXBKbox::LineStart(const TXBKPos& pos) const
{
    TXBKPos r = ResolvePosition(pos);
    if (r.lineHeight < 0) {
        r.line = r.character = 0;
        return ResolvePosition(r);
    }
    const TXBKparag& p = *m_paragraphs[size_t(r.paragraph)];
    r.character = p.lines[size_t(r.line)].first;
    FillFromLine(r, r.line);
    return r;
}

TXBKPos TXBKbox::LineEnd(const TXBKPos& pos) const
{
    TXBKPos r = ResolvePosition(pos);
    if (r.lineHeight < 0)
        return r;
    const TXBKline& l = m_paragraphs[size_t(r.paragraph)]->lines[size_t(r.line)];
    // First 20 and count 15 give 35, which can also be the next line's first character; handing
    // the line number to FillFromLine settles which of the two is meant.
    r.character = l.first + l.count;
    // The gap after the line's last character, on this line.
    FillFromLine(r, r.line);
    return r;
}

TXBKPos TXBKbox::FirstPosition() const
{
    return ResolvePosition(TXBKPos {});
}

TXBKPos TXBKbox::LastPosition() const
{
    // With no paragraphs r keeps its defaults, and the result is the same as FirstPosition.
    TXBKPos r;
    if (!m_paragraphs.empty()) {
        r.paragraph = std::int32_t(m_paragraphs.size()) - 1;
        r.character = std::int32_t(m_paragraphs.back()->text.size());
    }
    return ResolvePosition(r);
}

} // namespace kq
