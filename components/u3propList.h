#pragma once
// Properties of custom components and the property-list stream in which their
// definitions (name, type number) and values (name, value) are stored: an
// int32 count of the text lines that follow, two lines per property.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kq {

// One property: its type number (1 to 9, see PropKindName), its name as
// written and its value.
struct TProp {
    int type = 0;
    std::string name;
    std::string value;

    bool operator==(const TProp&) const = default;
};

// Number of property kinds; a type number is the kind's position, from 1.
inline constexpr int PropKindCount = 9;

// The kind's caption ("Stringa", "Numero", ... "File esterni o http://"), or
// empty for 0 and for numbers past the last kind.
std::string_view PropKindName(int type);

// The key a property is listed under: its name with A-Z lowered.
std::string PropKey(std::string_view name);

// A type line's number: decimal with optional leading blanks and sign; 0 when
// the line is not a 32-bit number.
int PropTypeNumber(std::string_view line);

// A stream too short to hold its count, or a line the format cannot carry.
class PropListStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A property-list stream as read: the stored count and the lines the readers
// use, min(count, lines present) of them (none for a negative count). Lines
// end with CR LF, CR or LF; a final break adds no empty line; a NUL ends the
// text.
struct PropListLines {
    std::int32_t count = 0;
    std::vector<std::string> lines;

    // Complete pairs; a last unpaired line is ignored.
    size_t pairCount() const { return lines.size() / 2; }
    const std::string& pairName(size_t i) const { return lines.at(2 * i); }
    const std::string& pairSecond(size_t i) const { return lines.at(2 * i + 1); }
};

// Reads the whole span as one stream; throws PropListStreamError when it holds
// fewer than the 4 bytes of the count.
PropListLines readPropListStream(std::span<const std::uint8_t> bytes);

// The definitions of a stream in order: type = the number (0 when not a
// number), name as read, value empty.
std::vector<TProp> readPropDefinitions(std::span<const std::uint8_t> bytes);

// The name/value pairs of a values stream in order.
std::vector<std::pair<std::string, std::string>> readPropValues(std::span<const std::uint8_t> bytes);

// Count, then every line followed by CR LF. A line holding CR, LF or NUL would
// read back as other lines, so it is refused with PropListStreamError.
std::vector<std::uint8_t> writePropListStream(std::span<const std::string> lines);

// The values stream of the given rows, in their order: lower-case name, value.
std::vector<std::uint8_t> writePropValues(std::span<const TProp> rows);

} // namespace kq
