#include "convert/RtfListTable.h"

#include <functional>

namespace kq {

namespace {

// Word's numbering formats that draw no number.
constexpr std::int32_t kBulletFormat = 23;
constexpr std::int32_t kNoMarkFormat = 255;
// RTF lists have nine levels.
constexpr std::size_t kMaxLevels = 9;

// Walks a group from inside its opening brace to past its closing one,
// handing each control word to `word` with its depth (1: the group
// itself) and telling `closed` the depth of each inner group that ends.
void walkGroup(RtfStream& s, const std::function<void(const RtfWord&, int)>& word,
               const std::function<void(int)>& closed)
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
                closed(depth + 1);
        } else if (c == '\\') {
            const std::size_t before = s.pos;
            words.clear();
            ReadControlWords(s, words);
            for (const RtfWord& w : words)
                word(w, depth);
            // An escape or a text word: step over the backslash and what follows it.
            if (s.pos == before)
                s.pos += 2;
        } else {
            ++s.pos;
        }
    }
}

} // namespace

void RtfListTable::ReadLists(RtfStream& s)
{
    // {\list {\listlevel \levelnfcN ...} ... \listidN}: lists at depth 2,
    // their levels at depth 3.
    std::vector<std::int32_t> levels;
    std::int32_t format = 0;
    bool formatSeen = false;
    bool inLevel = false;  // other groups of a list (its name) are no level
    std::int32_t id = 0;
    bool idSeen = false;
    walkGroup(
        s,
        [&](const RtfWord& w, int depth) {
            if (depth == 3 && w.name == "listlevel") {
                inLevel = true;
            } else if (depth == 3 && w.name == "levelnfc" && w.hasParam && !formatSeen) {
                format = w.value;
                formatSeen = true;
            } else if (depth == 2 && w.name == "listid" && w.hasParam) {
                id = w.value;
                idSeen = true;
            }
        },
        [&](int depth) {
            if (depth == 3) {
                if (inLevel && levels.size() < kMaxLevels)
                    levels.push_back(formatSeen ? format : 0);
                inLevel = formatSeen = false;
            } else if (depth == 2) {
                if (idSeen)
                    m_levels[id] = levels;
                levels.clear();
                idSeen = false;
            }
        });
}

void RtfListTable::ReadOverrides(RtfStream& s)
{
    // {\listoverride \listidN ... \lsN} at depth 2.
    std::int32_t id = 0;
    std::int32_t override = 0;
    bool idSeen = false;
    bool overrideSeen = false;
    walkGroup(
        s,
        [&](const RtfWord& w, int depth) {
            if (depth != 2 || !w.hasParam)
                return;
            if (w.name == "listid") {
                id = w.value;
                idSeen = true;
            } else if (w.name == "ls") {
                override = w.value;
                overrideSeen = true;
            }
        },
        [&](int depth) {
            if (depth != 2)
                return;
            if (idSeen && overrideSeen)
                m_overrides[override] = id;
            idSeen = overrideSeen = false;
        });
}

std::uint8_t RtfListTable::Numbering(std::int32_t override, std::int32_t level) const
{
    const auto list = m_overrides.find(override);
    const auto levels = list == m_overrides.end() ? m_levels.end() : m_levels.find(list->second);
    if (levels == m_levels.end() || levels->second.empty())
        return 10;
    const std::vector<std::int32_t>& formats = levels->second;
    const std::size_t at = level > 0 && std::size_t(level) < formats.size() ? std::size_t(level) : 0;
    if (formats[at] == kBulletFormat)
        return 10;
    return formats[at] == kNoMarkFormat ? 0 : 6;
}

} // namespace kq
