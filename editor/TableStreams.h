#pragma once
// The byte formats of a table view, as pure functions: colour words, the
// cell-background stream, the cell-index block and the cell block framing,
// and the integer share of the free width among percentage columns.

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

// A colour word's high byte: 0 or 1 a colour, 3 a picture object index.
inline constexpr std::int32_t kTransparentWord = -1;
inline constexpr std::uint32_t kPictureWordTag = 0x3000000;

enum class ColourWordKind : std::uint8_t { Colour, Picture, Transparent };

struct ColourWord {
    ColourWordKind kind = ColourWordKind::Transparent;
    // The colour (low 24 bits) or the picture object's index.
    std::int32_t value = 0;
};

ColourWord ClassifyColourWord(std::int32_t word);
inline std::int32_t PictureColourWord(std::int32_t pictureIndex)
{
    return std::int32_t((std::uint32_t(pictureIndex) & 0xFFFFFF) | kPictureWordTag);
}

// The colour words of count cells, row by row; a stream too short for them
// gives the missing cells the transparent word.
std::vector<std::int32_t> ReadCellBackgrounds(std::span<const std::uint8_t> bytes, std::size_t count);
std::vector<std::uint8_t> WriteCellBackgrounds(std::span<const std::int32_t> words);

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
