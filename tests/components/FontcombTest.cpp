/*
 * Checks that ColorName names the sixteen basic colours in Italian and calls the other values
 * tried "Personalizzato".
 */
#include "components/Fontcomb.h"

#include <gtest/gtest.h>

namespace kq {
namespace {

TEST(ColorName, BasicColoursAndCustom)
{
    struct Case { std::uint32_t color; std::string_view name; };
    // Red is the low byte, so 0x0000FF is "Rosso" and 0xFF0000 "Blu". The top byte counts too:
    // 0x01FFFFFF must not pass for "Bianco".
    const Case cases[] = {
        {0x000000, "Nero"}, {0x000080, "Marrone"}, {0x0000FF, "Rosso"}, {0x008000, "Verde"},
        {0x008080, "Oliva"}, {0x00FF00, "Verde chiaro"}, {0x00FFFF, "Giallo"}, {0x800000, "Blu scuro"},
        {0x800080, "Violetto"}, {0x808000, "Acqua"}, {0x808080, "Grigio scuro"}, {0xC0C0C0, "Grigio chiaro"},
        {0xFF0000, "Blu"}, {0xFF00FF, "Fucsia"}, {0xFFFF00, "Azzurro"}, {0xFFFFFF, "Bianco"},
        {0x010000, "Personalizzato"}, {0x80000005, "Personalizzato"}, {0xFF000000, "Personalizzato"}, {0x01FFFFFF, "Personalizzato"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorName(c.color), c.name) << std::hex << c.color;
    EXPECT_EQ(BasicColors[1].name, "Marrone"); // the combo box order
    EXPECT_EQ(BasicColors[9].name, "Rosso");
}

} // namespace
} // namespace kq
