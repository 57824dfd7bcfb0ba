#pragma once
// The lists of Word 97 and later (LibreOffice writes only these): the
// header's list table gives each list's kind of numbering per level, the
// list override table maps the \lsN of a paragraph onto a list.

#include "convert/RtfScanner.h"

#include <cstdint>
#include <map>
#include <vector>

namespace kq {

class RtfListTable {
public:
    // Read the \listtable and \listoverridetable groups from just after
    // their word to past their closing brace.
    void ReadLists(RtfStream& s);
    void ReadOverrides(RtfStream& s);

    // The paragraph numbering of \lsN at a level: 6 numbered, 10 bullet, 0
    // a list without marks. A list the tables do not describe is bulleted.
    std::uint8_t Numbering(std::int32_t override, std::int32_t level) const;

private:
    // The \levelnfc of each level of a list, in order.
    std::map<std::int32_t, std::vector<std::int32_t>> m_levels;
    // \lsN to \listid.
    std::map<std::int32_t, std::int32_t> m_overrides;
};

} // namespace kq
