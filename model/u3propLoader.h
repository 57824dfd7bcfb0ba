#pragma once
// Reads a custom component's property definitions (from its prototype) and an
// instance's values into one table, so that the export and the reference scans
// can ask for a property's type and value.

#include "components/u3propList.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kq {

class TOzPropLoader {
public:
    // Replaces the entries with the definitions of the stream (name, type
    // line). Fewer than 4 bytes change nothing; only the lines present count;
    // the type is the low byte of the number (0 when not a number).
    void LoadDefinitions(std::span<const std::uint8_t> stream);

    // Sets the values of defined properties (name, value). Fewer than 4 bytes
    // change nothing; unknown names are skipped; a name defined twice gets the
    // value only in its first entry.
    void LoadValues(std::span<const std::uint8_t> stream);

    // The first entry whose name equals the given one without regard to case
    // (accented letters included), or null. Valid until the next load.
    const TProp* FindProp(std::string_view name) const;

    // Entries in the order of the definitions, duplicates kept.
    size_t count() const { return m_entries.size(); }
    const TProp& prop(size_t i) const { return m_entries.at(i).second; }
    const std::string& key(size_t i) const { return m_entries.at(i).first; }

    void clear() { m_entries.clear(); }

    // The definitions list inside a prototype's main content: an int32 L, L
    // bytes of packed-file references, then the list. A content too short to
    // hold L has no definitions; an L that is negative or reaches past the end
    // raises PropListStreamError.
    static std::span<const std::uint8_t> definitionsOf(std::span<const std::uint8_t> prototypeContent);

private:
    TProp* find(std::string_view name);

    std::vector<std::pair<std::string, TProp>> m_entries;
};

} // namespace kq
