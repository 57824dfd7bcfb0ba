#pragma once
// The backgrounds of a table and its cells as colour words: the high byte
// tells a colour (0 or 1, the colour in the low 24 bits), a picture (3, the
// index of a picture object in the low 24 bits) or, for any other value,
// transparent. The table keeps one word per cell, row by row, as its main
// content.

#include <cstdint>
#include <span>
#include <vector>

namespace kq {

class TXBKoggetto;

inline constexpr std::int32_t kTransparentCell = -1;
// The format byte of cell backgrounds written as words.
inline constexpr std::uint8_t kCellBackgroundWords = 2;

enum class ColourWordKind : std::uint8_t { Colour, Picture, Transparent };

struct ColourWord {
    ColourWordKind kind = ColourWordKind::Transparent;
    // The colour (low 24 bits) or the picture object's index.
    std::int32_t value = 0;
};

constexpr ColourWord ClassifyColourWord(std::int32_t word)
{
    const std::uint32_t w = std::uint32_t(word);
    switch (w >> 24) {
    case 0:
    case 1: return {ColourWordKind::Colour, std::int32_t(w & 0xFFFFFF)};
    case 3: return {ColourWordKind::Picture, std::int32_t(w & 0xFFFFFF)};
    default: return {ColourWordKind::Transparent, 0};
    }
}

constexpr std::int32_t CellColourWord(std::int32_t colour) { return colour & 0xFFFFFF; }
constexpr std::int32_t CellPictureWord(std::int32_t pictureIndex) { return 0x3000000 | (pictureIndex & 0xFFFFFF); }
constexpr bool IsColourWord(std::int32_t word) { return ClassifyColourWord(word).kind == ColourWordKind::Colour; }
constexpr bool IsPictureWord(std::int32_t word) { return ClassifyColourWord(word).kind == ColourWordKind::Picture; }

// The colour words of count cells, row by row; a stream too short for them
// gives the missing cells the transparent word.
std::vector<std::int32_t> ReadCellBackgrounds(std::span<const std::uint8_t> bytes, std::size_t count);
std::vector<std::uint8_t> WriteCellBackgrounds(std::span<const std::int32_t> words);

// Stores the words of a table (kind 8) of rows x columns cells; a count
// that does not match the table's is refused with invalid_argument.
void StoreCellBackgrounds(TXBKoggetto& table, std::span<const std::int32_t> words);
// The whole words of the table's main content, row by row.
std::vector<std::int32_t> ReadCellBackgrounds(const TXBKoggetto& table);

} // namespace kq
