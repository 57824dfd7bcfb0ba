#pragma once
// The byte formats of a table view, as pure functions: the cell-index block
// and the cell block framing, and the integer share of the free width among
// percentage columns. Colour words and the cell-background stream are the
// model's (model/TableCellBackgrounds.h).

#include "model/TableCellBackgrounds.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kq {

// Column width kinds of a table record.
inline constexpr std::uint8_t kColumnWeight = 0;
inline constexpr std::uint8_t kColumnPixels = 1;
inline constexpr std::uint8_t kColumnRest = 2;
inline constexpr int kMaxTableColumns = 50;
// Rows are a byte in the record.
inline constexpr int kMaxTableRows = 255;

// int32 size (cells x 4), then one int32 per cell.
void WriteCellIndices(std::vector<std::uint8_t>& out, std::span<const std::int32_t> indices);
// Reads the block at pos and moves pos past it. The indices when the size
// matches count cells; otherwise that many bytes are skipped (as far as the
// stream goes) and nothing is returned.
std::optional<std::vector<std::int32_t>> ReadCellIndices(std::span<const std::uint8_t> bytes, std::size_t& pos,
                                                         std::size_t count);

// A cell block: int32 4, one selection stream per cell, int32 0.
inline constexpr std::int32_t kCellBlockStart = 4;
inline constexpr std::int32_t kCellBlockEnd = 0;
// The cell streams of a block at pos, count of them, pos moved past the
// closing word. Nothing (pos past the first word) when the block does not
// start with its word; a stream that cannot be read ends the list early.
std::optional<std::vector<std::span<const std::uint8_t>>> SplitCellBlock(std::span<const std::uint8_t> bytes,
                                                                        std::size_t& pos, std::size_t count);

// The requested widths of the percentage columns: free x weight / sum, the
// remainders carried from column to column so that one more pixel goes to a
// column whenever they exceed the sum. With every weight 0 the free width
// is shared equally, the rest going to the first columns.
std::vector<std::int32_t> ShareByWeights(std::int32_t freeWidth, std::span<const std::int32_t> weights);

} // namespace kq
