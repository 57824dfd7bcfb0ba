/*
 * Turns places given as paragraph and character numbers into lines and pixel coordinates, and
 * packs a selection into bytes and back. ClampPosition forces a place into the present text and
 * passes it to ResolvePosition, which checks it with ParagraphAt, picks the line with LineOfChar
 * and lets FillFromLine work out the coordinates. RestoreSelectionState sends each stored place
 * along that path, so a snapshot survives changes of text and layout. A lineHeight of -1 from
 * ResolvePosition means that no line was found.
 */
#include "editor/TXBKPos.h"

#include <algorithm>
#include <limits>

namespace kq {

namespace {

constexpr size_t kPositionRecordSize = 32;
// Three flags, three positions of eight 32-bit words and a last flag: 3 + 96 + 1 = 100 bytes.
constexpr size_t kSnapshotSize = 3 + 3 * kPositionRecordSize + 1;

std::int32_t saturatePos(std::int64_t v)
{
    return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

void put32(std::string& out, std::int32_t v)
{
    const auto u = std::uint32_t(v);
    // Low byte first whatever the machine's byte order: 258 is written as 02 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(char((u >> shift) & 0xFF));
}

std::int32_t get32(std::string_view in, size_t at)
{
    std::uint32_t u = 0;
    // The cast stops bytes above 127 from being sign-extended over the bits already gathered. The
    // caller must make sure that four bytes exist at this offset.
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | (unsigned char)in[at + size_t(i)];
    return std::int32_t(u);
}

// The first word, where the record once held a paragraph address, stays 0.
void putPosition(std::string& out, const TXBKPos& p)
{
    // The order must match the offsets read in getPosition.
    for (std::int32_t v : {0, p.paragraph, p.line, p.character, p.y, p.lineHeight, p.x, p.rightX})
        put32(out, v);
}

TXBKPos getPosition(std::string_view in, size_t at)
{
    TXBKPos p;
    p.paragraph = get32(in, at + 4);
    p.line = get32(in, at + 8);
    p.character = get32(in, at + 12);
    p.y = get32(in, at + 16);
    p.lineHeight = get32(in, at + 20);
    p.x = get32(in, at + 24);
    p.rightX = get32(in, at + 28);
    return p;
}

} // namespace

const TXBKparag* ParagraphAt(const Paragraphs& paragraphs, TXBKPos& pos)
{
    if (pos.paragraph < 0 || size_t(pos.paragraph) >= paragraphs.size())
        return nullptr;
    const TXBKparag* p = paragraphs[size_t(pos.paragraph)].get();
    // A character equal to the text length is allowed: it is the place after the last character.
    if (pos.character < 0 || size_t(pos.character) > p->text.size())
        return nullptr;
    // A stale line does not reject the place; it is only marked unknown in the caller's pos.
    if (pos.line < 0 || size_t(pos.line) >= p->lines.size())
        pos.line = -1;
    return p;
}

std::int32_t LineOfChar(const TXBKparag* paragraph, std::int32_t character)
{
    if (!paragraph || paragraph->lines.empty())
        return -1;
    const auto& lines = paragraph->lines;
    // Lines are in text order: the last one starting at or before it.
    auto it = std::upper_bound(lines.begin(), lines.end(), character,
                               [](std::int32_t c, const TXBKline& l) { return c < l.first; });
    if (it == lines.begin())
        return 0;
    // With lines starting at 0, 10 and 20, character 10 makes the search stop at the third line,
    // and one step back gives index 1. A place on a break thus belongs to the line that begins
    // there.
    return std::int32_t(std::min<size_t>(size_t(it - lines.begin()) - 1, lines.size() - 1));
}

void FillFromLine(const TXBKparag& p, TXBKPos& pos, std::int32_t line)
{
    if (line < 0 || size_t(line) >= p.lines.size())
        return;
    const TXBKline& l = p.lines[size_t(line)];
    // Moves a character past the records back to the last one: with 5 records, 7 becomes 4.
    // Without records the character stays and no widths are added below.
    if (!p.records.empty() && size_t(std::max(pos.character, 0)) >= p.records.size())
        pos.character = std::int32_t(p.records.size() - 1);
    pos.line = line;
    // Summed in 64 bits and saturated, so large offsets cannot overflow.
    pos.y = saturatePos(std::int64_t(p.top) + p.style.GetMarginTopPx() + l.top);
    pos.lineHeight = l.height;
    std::int64_t x = std::int64_t(l.alignmentOffset) + l.xStart;
    const std::int32_t to = std::min<std::int32_t>(pos.character, std::int32_t(p.records.size()));
    // Adds the widths from the line's start up to, but not including, the character: offset 5,
    // start 10 and widths 7 and 8 put the third character at 30.
    for (std::int32_t i = std::max(l.first, 0); i < to; ++i)
        x += p.records[size_t(i)].width;
    pos.x = saturatePos(x);
}

TXBKPos ResolvePosition(const Paragraphs& paragraphs, const TXBKPos& pos)
{
    TXBKPos out = pos;
    // Set before the checks so that each early return reports a place without a layout; its x and
    // y stay as passed in.
    out.lineHeight = -1;
    out.line = 0;
    const TXBKparag* p = ParagraphAt(paragraphs, out);
    if (!p)
        return out;
    const std::int32_t line = LineOfChar(p, out.character);
    if (line < 0) {
        // ParagraphAt has set the line to -1 for a paragraph without lines, so 0 is put back.
        out.line = 0;
        return out;
    }
    FillFromLine(*p, out, std::clamp<std::int32_t>(line, 0, std::int32_t(p->lines.size()) - 1));
    return out;
}

TXBKPos ClampPosition(const Paragraphs& paragraphs, const TXBKPos& pos)
{
    TXBKPos out = pos;
    if (paragraphs.empty()) {
        out.paragraph = out.character = out.line = 0;
        out.lineHeight = -1;
        return out;
    }
    out.paragraph = std::clamp<std::int32_t>(pos.paragraph, 0, std::int32_t(paragraphs.size()) - 1);
    const auto length = std::int32_t(paragraphs[size_t(out.paragraph)]->text.size());
    // A paragraph that is gone leaves the place at the end of the last one.
    if (pos.paragraph > out.paragraph)
        out.character = length;
    else
        out.character = std::clamp<std::int32_t>(pos.character, 0, length);
    return ResolvePosition(paragraphs, out);
}

size_t FirstParagraphReaching(const Paragraphs& paragraphs, std::int32_t y)
{
    // The binary search needs paragraphs ordered by bottom. One whose bottom equals y counts as
    // reaching it, and the result is paragraphs.size() when all end above y.
    auto it = std::partition_point(paragraphs.begin(), paragraphs.end(),
                                   [y](const std::unique_ptr<TXBKparag>& p) { return p->bottom < y; });
    return size_t(it - paragraphs.begin());
}

void SaveSelectionState(const SelectionState& state, std::string& out)
{
    // Appends without clearing out. RestoreSelectionState reads this same order at fixed offsets,
    // so the two must change together.
    out.push_back(char(state.selectionActive));
    out.push_back(char(state.highlight));
    out.push_back(char(state.keyboardSelection));
    putPosition(out, state.start);
    putPosition(out, state.end);
    putPosition(out, state.caret);
    out.push_back(char(state.caretVisible));
}

bool RestoreSelectionState(std::string_view bytes, const Paragraphs& paragraphs, SelectionState& state)
{
    // Longer input is accepted and its tail ignored. On failure the caller's state is untouched,
    // as results gather in a local first.
    if (bytes.size() < kSnapshotSize)
        return false;
    SelectionState s;
    s.selectionActive = bytes[0] != 0;
    s.highlight = bytes[1] != 0;
    s.keyboardSelection = bytes[2] != 0;
    s.start = ClampPosition(paragraphs, getPosition(bytes, 3));
    s.end = ClampPosition(paragraphs, getPosition(bytes, 3 + kPositionRecordSize));
    s.caret = ClampPosition(paragraphs, getPosition(bytes, 3 + 2 * kPositionRecordSize));
    s.caretVisible = bytes[3 + 3 * kPositionRecordSize] != 0;
    // Clamping can close a selection whose text went away.
    if (s.start.SamePlace(s.end))
        s.selectionActive = s.highlight = false;
    else if (s.end.Before(s.start))
        std::swap(s.start, s.end);
    state = s;
    return true;
}

} // namespace kq
