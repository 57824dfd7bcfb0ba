#pragma once
// The attribute text objects carry in their auxiliary content: items
// name="value", one per line, after a leading block that belongs to the
// object's kind. Names are lower case; CR and LF inside a value are stored
// as the characters 2 and 3 so that an item never spans lines.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kq {

// One pair as the attribute parser found it.
struct HtmlAttrPair {
    std::string name;        // lower case, characters below 32 dropped
    std::string value;       // characters below 32 dropped
    std::size_t start = 0;   // where the pair starts in the text
    std::size_t end = 0;     // just past its last character (closing quote included)
};

// Every pair of the text from start to its end. A value may be enclosed in
// double or single quotes or run unquoted; outside quotes NUL, CR, LF and
// blank end a pair, other characters 9 to 32 are skipped.
std::vector<HtmlAttrPair> ParseHtmlAttrs(std::string_view text, std::size_t start = 0);
// The value of the first pair whose name equals name without regard to case.
std::optional<std::string> FindHtmlAttr(std::string_view text, std::string_view name, std::size_t start = 0);

// A value as stored: CR -> 2, LF -> 3; and back.
std::string EncodeAttrLineBreaks(std::string_view value);
std::string DecodeAttrLineBreaks(std::string_view value);
// name="value" with the name in lower case and the line breaks encoded. A
// value holding '"' is put in single quotes so it reads back whole; one
// holding both quote characters has its '"' turned into 148.
std::string HtmlAttrItem(std::string_view name, std::string_view value);

// Where the attribute text of an auxiliary content starts: after the int32
// length and the leading block. A content too short for its leading block
// has no attribute text (its end is returned).
std::size_t AttrTextStart(std::span<const std::uint8_t> aux);

} // namespace kq
