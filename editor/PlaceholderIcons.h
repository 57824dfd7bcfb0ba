#pragma once
// The names of the pictures that stand for invisible objects on a page, in
// the order they are loaded, with the short label and colour each is drawn
// with by the build's icon generator.

#include <array>
#include <cstdint>
#include <string_view>

namespace kq {

struct PlaceholderIconStyle {
    std::string_view name;
    std::string_view label; // up to four letters
    std::uint32_t colour;   // 0xRRGGBB
};

inline constexpr std::array<PlaceholderIconStyle, 28> kPlaceholderIcons {{
    {"notepad", "ANN", 0x806000},  {"binary", "HTM", 0x800080}, {"html", "SCR", 0x008080},
    {"lancia", "RUN", 0xC00000},   {"ancora", "A", 0x0000C0},   {"hidden", "HID", 0x606060},
    {"dinhtml", "DHT", 0x008000},  {"dinlist", "DLS", 0x008000}, {"iniziof", "FORM", 0x000080},
    {"nota", "SND", 0x804000},     {"foglio", "PAG", 0x404080}, {"fogliolk", "PGL", 0x404080},
    {"imagelk", "IML", 0x408040},  {"fond", "FND", 0x804040},   {"xcoord", "X", 0x000000},
    {"ycoord", "Y", 0x000000},     {"triang", ">", 0xC08000},   {"par", "PAR", 0x606000},
    {"dbdb", "DB", 0x004080},      {"dbquery", "QRY", 0x004080}, {"dbbegin", "BEG", 0x004080},
    {"dbend", "END", 0x004080},    {"dbcount", "CNT", 0x004080}, {"dbfirst", "FST", 0x004080},
    {"dblast", "LST", 0x004080},   {"dbtesto", "TXT", 0x004080}, {"dbrep", "REP", 0x004080},
    {"dbsalto", "JMP", 0x004080},
}};

inline constexpr int kPlaceholderIconSide = 18;

} // namespace kq
