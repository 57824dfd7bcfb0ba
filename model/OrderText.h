#pragma once
// The order text: a document's reading order of pages (or of its custom
// components) as one line per tree node in pre-order, each ending in CR LF.
//   object node:  "a" level "," reference ",x"
//   other nodes:  "a" level "," code "," caption
// Captions are Windows-1252 bytes and may hold ",". A pure function of the
// bytes reads it; the tree view builds its nodes from what it answers.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kq {

// Codes of the nodes that stand for no object.
inline constexpr std::int32_t kOrderPlainCode = -1;
inline constexpr std::int32_t kOrderRootCode = -2;
inline constexpr std::int32_t kOrderChapterCode = -3;
// Deeper nodes are dropped: trees of chapters never nest this far.
inline constexpr int kMaxOrderLevel = 32;
// What the caption of an object line holds; the object's name replaces it.
inline constexpr const char* kOrderObjectCaption = "x";

struct OrderLine {
    int level = 0;          // depth of the node: 0 top level
    std::int32_t code = 0;  // a code above, or an object reference
    std::string caption;    // Windows-1252

    bool operator==(const OrderLine&) const = default;
};

struct OrderTextRead {
    // Placeable lines in order: the first has level 0, each next one at most
    // one level deeper than the one before.
    std::vector<OrderLine> lines;
    // Lines not beginning with "a".
    int decodeErrors = 0;
    // Lines skipped for their level: a jump of more than one, a negative
    // level or one deeper than kMaxOrderLevel.
    int levelErrors = 0;
};

// Reads order text. A level, code or reference that is not a decimal int32
// counts as 1. Lines end in CR LF, LF or CR.
OrderTextRead ReadOrderText(std::span<const std::uint8_t> bytes);

// Appends the order text of the lines; a CR or LF inside a caption, which the
// text could not hold, becomes a space.
void WriteOrderText(std::span<const OrderLine> lines, std::vector<std::uint8_t>& out);

} // namespace kq
