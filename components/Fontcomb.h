#pragma once
// The 16 basic colours with their Italian names, as the colour combo boxes
// list them; colours are 0x00BBGGRR.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kq {

struct NamedColor {
    std::uint32_t color;
    std::string_view name;
};

// In the order the colour combo box lists them; its 17th entry is "Personalizzato".
extern const std::array<NamedColor, 16> BasicColors;
inline constexpr std::string_view CustomColorName = "Personalizzato";

// The name of one of the 16 colours, "Personalizzato" for every other value.
std::string ColorName(std::uint32_t color);

} // namespace kq
