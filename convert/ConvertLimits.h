#pragma once
// Limits every importer applies where outside data becomes document data:
// names bound for markup, numbers read from text, and the record fields
// whose width is fixed.

#include <cstdint>
#include <string>
#include <string_view>

namespace kq {

// A font or style name fit for F"...": '"', '<', '>', '&' and control
// characters are dropped, so the name can neither end the attribute nor
// start a tag or an entity.
std::string MarkupSafeName(std::string_view name);

// An optional sign and decimal digits at pos (moved past them); a value
// beyond int32 saturates. False (pos unchanged) when no digit follows.
bool ParseSaturated(std::string_view text, std::size_t& pos, std::int32_t& value);

// Record fields of fixed width.
inline constexpr int kMaxTableColumns = 50;
inline constexpr int kMaxTableRows = 255;

std::int16_t ClampInt16(std::int64_t value);
// 1..50: the columns a table record holds.
int ClampTableColumns(std::int64_t columns);
// 1..255: the rows a table record counts in one byte.
int ClampTableRows(std::int64_t rows);

} // namespace kq
