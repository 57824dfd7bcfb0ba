/*
 * Turns a colour value into its Italian display name by a linear search of a fixed table, with one
 * fallback name for colours outside it.
 */
#include "components/Fontcomb.h"

namespace kq {

const std::array<NamedColor, 16> BasicColors = {{
    {0x000000, "Nero"},
    {0x000080, "Marrone"},
    {0x008000, "Verde"},
    {0x008080, "Oliva"},
    {0x800000, "Blu scuro"},
    {0x800080, "Violetto"},
    {0x808000, "Acqua"},
    {0x808080, "Grigio scuro"},
    {0xC0C0C0, "Grigio chiaro"},
    {0x0000FF, "Rosso"},
    {0x00FF00, "Verde chiaro"},
    {0x00FFFF, "Giallo"},
    {0xFF0000, "Blu"},
    {0xFF00FF, "Fucsia"},
    {0xFFFF00, "Azzurro"},
    {0xFFFFFF, "Bianco"},
}};

std::string ColorName(std::uint32_t color)
{
    // The whole 32 bits are compared, so 0x010000FF is not "Rosso".
    for (const NamedColor& c : BasicColors)
        if (c.color == color)
            return std::string(c.name);
    return std::string(CustomColorName);
}

} // namespace kq
