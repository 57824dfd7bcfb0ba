/*
 * Keeps a compile-time table of the link dialog's modes and looks a row up by mode number, handing
 * out a pointer into static storage that the caller must not free.
 */
#include "writer/dialogs/links/TFCollegaModes.h"

#include <array>

namespace kq {

namespace {

using T = CollegaTab;
constexpr std::uint16_t bit(T t) { return CollegaTabBit(t); }
// Nine low bits, one for each of the kCollegaTabs tabs: 0x1FF is 511, the sum of bits 0 to 8. A
// tenth tab needs a wider mask.
constexpr std::uint16_t kAll = 0x1FF;
constexpr std::uint16_t kPage = bit(T::LinkInterno);
// Bits 4 to 7, that is 0xF0; mode 9 adds Vuota, bit 8, and gets 0x1F0.
constexpr std::uint16_t kNewPages = bit(T::Modelli) | bit(T::Html) | bit(T::LinkInternoC) | bit(T::AltroIpertestoC);

constexpr std::string_view kCollega = "Collega a...";

constexpr std::array<CollegaModeRow, 11> kModes = {{
    {0, kCollega, CollegaImages::Collega, kAll, false, true, true, true, T::LinkInterno, false},
    {1, kCollega, CollegaImages::Collega, kAll, true, true, true, true, T::LinkInterno, false},
    {2, kCollega, CollegaImages::Collega, kPage | bit(T::AltroIpertesto) | bit(T::Internet) | bit(T::Zip), true, true,
     true, false, T::LinkInterno, false},
    {3, kCollega, CollegaImages::Collega, kPage, true, false, true, false, T::LinkInterno, false},
    {4, kCollega, CollegaImages::Collega, kPage | bit(T::Internet) | bit(T::Zip), false, true, true, false,
     T::LinkInterno, false},
    {5, kCollega, CollegaImages::Collega, kPage, false, false, true, false, T::LinkInterno, false},
    {6, "Visualizza...", CollegaImages::Nuova, kPage, false, false, true, false, T::LinkInterno, false},
    {7, kCollega, CollegaImages::Collega, kPage | bit(T::AltroIpertesto) | bit(T::Internet), false, true, true, false,
     T::LinkInterno, false},
    {9, "Nuova...", CollegaImages::Nuova, kNewPages | bit(T::Vuota), false, true, false, false, T::Vuota, true},
    {10, "Incolla...", CollegaImages::Incolla, kNewPages, false, true, false, false, T::LinkInternoC, true},
    {11, kCollega, CollegaImages::Collega, bit(T::Zip), false, true, true, false, T::Zip, false},
}};

} // namespace

const CollegaModeRow* CollegaMode(std::uint8_t mode)
{
    // Compares the mode field instead of indexing: there is no row for 8, so mode 9 sits at index
    // 8.
    for (const CollegaModeRow& row : kModes)
        if (row.mode == mode)
            return &row;
    return nullptr;
}

} // namespace kq
