#pragma once
// How large a table (kind 8) may grow: its row count is a byte, and the
// size of its cell backgrounds (4 bytes a cell) is a 16-bit field that
// readers take as signed.

#include <algorithm>
#include <cstddef>

namespace kq {

inline constexpr int kMaxTableCells = 0x7FFF / 4;
// The most a table record says its cell backgrounds hold.
inline constexpr std::size_t kMaxCellBlockBytes = std::size_t(kMaxTableCells) * 4;

// The rows a table of that many columns may have.
constexpr int MaxRowsForColumns(int columns) { return std::min(255, kMaxTableCells / std::max(1, columns)); }

} // namespace kq
