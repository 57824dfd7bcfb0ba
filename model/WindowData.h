#pragma once
// The 22-byte window record of special links and window-launch objects: where
// the window opens, how large it is and which of its bars it shows. It is the
// whole main content of the object that carries it.

#include "model/Errors.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace kq {

struct TWindowData {
    static constexpr size_t Size = 22;
    // In the first value of a pair: the pair is not given, and its second
    // value is ignored (it keeps whatever it held).
    static constexpr std::int16_t NotSet = -20000;

    // The editing dialog's defaults: no position, 400 x 300, no screen
    // position, every flag off.
    std::int16_t Left = NotSet;
    std::int16_t Top = 0;
    std::int16_t Width = 400;
    std::int16_t Height = 300;
    std::int16_t ScreenX = NotSet;
    std::int16_t ScreenY = 0;
    bool Dependent = false;
    bool FullScreen = false;
    bool LocationBar = false;
    bool MenuBar = false;
    bool Resizable = false;
    bool ScrollBars = false;
    bool StatusBar = false;
    bool ToolBar = false;

    bool hasPosition() const { return Left != NotSet; }
    bool hasSize() const { return Width != NotSet; }
    bool hasScreenPosition() const { return ScreenX != NotSet; }

    // Reads the first 22 bytes of a content; a shorter one raises
    // WindowDataError. A flag byte other than 0 reads as set.
    static TWindowData read(std::span<const std::uint8_t> content);

    // Writes the 22 bytes at the start of out (WindowDataError, and nothing
    // written, when it is shorter): flags as 0 or 1, spare bytes 12 and 14 as 0.
    void write(std::span<std::uint8_t> out) const;
    std::vector<std::uint8_t> toBytes() const;

    bool operator==(const TWindowData&) const = default;
};

} // namespace kq
