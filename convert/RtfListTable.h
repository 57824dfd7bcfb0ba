#pragma once
// The lists of Word 97 and later (LibreOffice and AbiWord write these): the
// header's list table gives each list's kind of numbering per level, the
// list override table maps the \lsN of a paragraph onto a list.

#include "convert/RtfScanner.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kq {

// One level of a list.
struct RtfListLevel {
    std::int32_t format = 0;   // \levelnfc: 0 decimal, 23 bullet, 255 no mark
    std::int32_t startAt = 1;  // \levelstartat
    // \leveltext without its length: bytes 0 to 8 stand for the numbers of
    // those levels. Empty when the level gives none.
    std::string text;
};

// Whether the items of a level are labelled "N." with their own number
// alone, as the book numbers its paragraphs.
bool IsPlainNumberLevel(const RtfListLevel& level, std::int32_t index);

class RtfListTable {
public:
    // RTF lists have nine levels.
    static constexpr std::size_t kMaxLevels = 9;

    // Read the \listtable and \listoverridetable groups from just after
    // their word to past their closing brace.
    void ReadLists(RtfStream& s);
    void ReadOverrides(RtfStream& s);

    // The paragraph numbering of \lsN at a level: 6 numbered, 10 bullet, 0
    // a list without marks. A list the tables do not describe is bulleted.
    std::uint8_t Numbering(std::int32_t override, std::int32_t level) const;
    // The list \lsN belongs to: lists that share one count on together.
    std::int32_t ListOf(std::int32_t override) const;
    // The level's definition; nullptr when the tables do not give it.
    const RtfListLevel* Level(std::int32_t override, std::int32_t level) const;

private:
    std::map<std::int32_t, std::vector<RtfListLevel>> m_levels;
    // \lsN to \listid.
    std::map<std::int32_t, std::int32_t> m_overrides;
};

// The numbers a word processor gives the items of its lists: each level of
// a list counts from its start value; an item restarts the levels below it.
class RtfListCounter {
public:
    // Counts an item of \lsN at a level and answers its label as the source
    // shows it: the level's text with the numbers of the levels it names
    // (decimal), "N." when the level gives no text.
    std::string Next(const RtfListTable& lists, std::int32_t override, std::int32_t level);
    // The number the last item counted got.
    std::int32_t LastNumber() const { return m_last; }

private:
    struct Counts {
        std::array<std::int32_t, RtfListTable::kMaxLevels> value {};
        std::array<bool, RtfListTable::kMaxLevels> started {};
    };
    std::map<std::int32_t, Counts> m_lists;
    std::int32_t m_last = 0;
};

} // namespace kq
