#pragma once
// One step of a caret path: the selection in one box, and the table cell
// that box is; the outermost step may instead name the frame of a layout
// that shows the page.

#include <cstdint>
#include <string>

namespace kq {

inline constexpr std::uint8_t kCaretPathInBox = 0;
inline constexpr std::uint8_t kCaretPathFrameName = 4;

struct TPosListEl {
    std::int32_t StartParagraph = 0;
    std::int32_t StartChar = 0;
    std::int32_t EndParagraph = 0;
    std::int32_t EndChar = 0;
    std::uint8_t Kind = kCaretPathInBox;
    // -1 when the box is no table cell.
    std::int32_t CellRow = -1;
    std::int32_t CellColumn = -1;
    std::string FrameName;
};

} // namespace kq
