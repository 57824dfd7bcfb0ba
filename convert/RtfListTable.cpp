#include "convert/RtfListTable.h"

#include <algorithm>
#include <functional>

namespace kq {

namespace {

// Word's numbering formats that draw no number.
constexpr std::int32_t kBulletFormat = 23;
constexpr std::int32_t kNoMarkFormat = 255;
constexpr std::int32_t kDecimalFormat = 0;
// The start values word processors offer.
constexpr std::int32_t kMaxStartAt = 32767;
// Items a level counts at most.
constexpr std::int32_t kMaxCount = 1000000000;
// A level's text is at most this long.
constexpr std::size_t kMaxLevelText = 64;

struct GroupWalk {
    // Each control word with its depth (1: the group itself).
    std::function<void(const RtfWord&, int)> word;
    // The depth of each inner group that ends.
    std::function<void(int)> closed;
    // Each byte of text with its depth, "\'hh" decoded; may be empty.
    std::function<void(char, int)> text;
};

// Walks a group from inside its opening brace to past its closing one.
void walkGroup(RtfStream& s, const GroupWalk& walk)
{
    int depth = 1;
    RtfWords words;
    while (!s.AtEnd() && depth > 0) {
        const char c = s.Peek();
        if (c == '{') {
            ++depth;
            ++s.pos;
        } else if (c == '}') {
            ++s.pos;
            if (--depth > 0)
                walk.closed(depth + 1);
        } else if (c == '\\' && s.Peek(1) == '\'') {
            if (walk.text)
                walk.text(char(HexByte(s.Peek(2), s.Peek(3))), depth);
            s.pos = std::min(s.pos + 4, s.data.size());
        } else if (c == '\\') {
            const std::size_t before = s.pos;
            words.clear();
            ReadControlWords(s, words);
            for (const RtfWord& w : words)
                walk.word(w, depth);
            // An escape or a text word: step over the backslash and what follows it.
            if (s.pos == before)
                s.pos += 2;
        } else {
            if (walk.text && c != '\r' && c != '\n')
                walk.text(c, depth);
            ++s.pos;
        }
    }
}

} // namespace

bool IsPlainNumberLevel(const RtfListLevel& level, std::int32_t index)
{
    if (level.format != kDecimalFormat)
        return false;
    return level.text.empty() || level.text == std::string(1, char(index)) + ".";
}

void RtfListTable::ReadLists(RtfStream& s)
{
    // {\list {\listlevel \levelnfcN \levelstartatN {\leveltext ...} ...}
    // ... \listidN}: lists at depth 2, their levels at depth 3, a level's
    // text at depth 4.
    std::vector<RtfListLevel> levels;
    RtfListLevel level;
    bool formatSeen = false;
    bool inLevel = false;  // other groups of a list (its name) are no level
    bool inText = false;
    std::string text;
    int unicodeSkip = 0;  // the fallback byte after \uN
    std::int32_t id = 0;
    bool idSeen = false;
    GroupWalk walk;
    walk.word = [&](const RtfWord& w, int depth) {
        if (depth == 3 && w.name == "listlevel") {
            inLevel = true;
        } else if (depth == 3 && w.name == "levelnfc" && w.hasParam && !formatSeen) {
            level.format = w.value;
            formatSeen = true;
        } else if (depth == 3 && w.name == "levelstartat" && w.hasParam) {
            level.startAt = std::clamp(w.value, 0, kMaxStartAt);
        } else if (depth == 4 && w.name == "leveltext") {
            inText = true;
            text.clear();
        } else if (depth == 4 && inText && w.name == "u" && w.hasParam) {
            text += '?';  // a character the book has no use for in a number
            unicodeSkip = 1;
        } else if (depth == 2 && w.name == "listid" && w.hasParam) {
            id = w.value;
            idSeen = true;
        }
    };
    walk.text = [&](char c, int depth) {
        if (depth != 4 || !inText || c == ';')
            return;
        if (unicodeSkip > 0) {
            --unicodeSkip;
            return;
        }
        if (text.size() < kMaxLevelText)
            text += c;
    };
    walk.closed = [&](int depth) {
        if (depth == 4 && inText) {
            // The first byte is the length of what follows.
            if (!text.empty()) {
                const std::size_t length = std::min<std::size_t>((unsigned char)text[0], text.size() - 1);
                level.text = text.substr(1, length);
            }
            inText = false;
        } else if (depth == 3) {
            if (inLevel && levels.size() < kMaxLevels)
                levels.push_back(level);
            level = RtfListLevel();
            inLevel = formatSeen = inText = false;
        } else if (depth == 2) {
            if (idSeen)
                m_levels[id] = levels;
            levels.clear();
            idSeen = false;
        }
    };
    walkGroup(s, walk);
}

void RtfListTable::ReadOverrides(RtfStream& s)
{
    // {\listoverride \listidN ... \lsN} at depth 2.
    std::int32_t id = 0;
    std::int32_t override = 0;
    bool idSeen = false;
    bool overrideSeen = false;
    GroupWalk walk;
    walk.word = [&](const RtfWord& w, int depth) {
        if (depth != 2 || !w.hasParam)
            return;
        if (w.name == "listid") {
            id = w.value;
            idSeen = true;
        } else if (w.name == "ls") {
            override = w.value;
            overrideSeen = true;
        }
    };
    walk.closed = [&](int depth) {
        if (depth != 2)
            return;
        if (idSeen && overrideSeen)
            m_overrides[override] = id;
        idSeen = overrideSeen = false;
    };
    walkGroup(s, walk);
}

std::int32_t RtfListTable::ListOf(std::int32_t override) const
{
    const auto list = m_overrides.find(override);
    return list == m_overrides.end() ? override : list->second;
}

const RtfListLevel* RtfListTable::Level(std::int32_t override, std::int32_t level) const
{
    const auto list = m_overrides.find(override);
    const auto levels = list == m_overrides.end() ? m_levels.end() : m_levels.find(list->second);
    if (levels == m_levels.end() || levels->second.empty())
        return nullptr;
    const std::vector<RtfListLevel>& all = levels->second;
    return &all[level > 0 && std::size_t(level) < all.size() ? std::size_t(level) : 0];
}

std::uint8_t RtfListTable::Numbering(std::int32_t override, std::int32_t level) const
{
    const RtfListLevel* at = Level(override, level);
    if (!at || at->format == kBulletFormat)
        return 10;
    return at->format == kNoMarkFormat ? 0 : 6;
}

std::string RtfListCounter::Next(const RtfListTable& lists, std::int32_t override, std::int32_t level)
{
    const std::size_t at = std::size_t(std::clamp<std::int32_t>(level, 0, RtfListTable::kMaxLevels - 1));
    Counts& counts = m_lists[lists.ListOf(override)];
    const auto startOf = [&](std::size_t l) {
        const RtfListLevel* def = lists.Level(override, std::int32_t(l));
        return def ? def->startAt : 1;
    };
    counts.value[at] = counts.started[at] ? std::min(counts.value[at], kMaxCount - 1) + 1 : startOf(at);
    counts.started[at] = true;
    for (std::size_t deeper = at + 1; deeper < RtfListTable::kMaxLevels; ++deeper)
        counts.started[deeper] = false;
    m_last = counts.value[at];

    const RtfListLevel* def = lists.Level(override, level);
    if (!def || def->text.empty())
        return std::to_string(m_last) + ".";
    std::string label;
    for (const char c : def->text) {
        const auto named = std::size_t((unsigned char)c);
        if (named < RtfListTable::kMaxLevels)
            label += std::to_string(counts.started[named] ? counts.value[named] : startOf(named));
        else if (named >= 0x20)
            label += c;
    }
    return label;
}

} // namespace kq
