#pragma once
// Plain description of a character format, handed around wherever a format
// travels from one place to another; unlike a screen font it carries the
// vertical position and no handle.

#include "model/u3UtilsColors.h"

#include <cstdint>
#include <string>

namespace kq {

// Font style bits as documents and style deltas store them.
enum FontStyleBit : std::uint8_t {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};
constexpr std::uint8_t kFontStyleMask = 0x0F;

// Vertical position of characters.
enum FontPosition : std::uint8_t {
    fpNormal = 0,
    fpSubscript = 1,
    fpSuperscript = 2,
};

class TMyFont {
public:
    std::string name;
    FontStyles style;
    std::int32_t colour = 0;    // 0x00BBGGRR
    std::int32_t size = 10;     // points
    std::uint8_t position = fpNormal;

    // All five fields; the assignment into a screen font lives in editor/qt.
    void AssignTo(TMyFont& dest) const { dest = *this; }

    bool operator==(const TMyFont&) const = default;
};

} // namespace kq
