#include "model/TOggettiHel.h"

namespace kq {

namespace {

struct KindRow {
    std::int32_t size;
    int freeState;
    int inUseState;
};

constexpr KindRow kKinds[kKindCount] = {
    {292, 3, 0},   // testoHtml
    {133, 5, 4},   // internetLink (SetInUse refines 6, 7, 8 only through NewInternetLink)
    {93, -1, -1},  // zipLink
    {93, 5, 4},    // genLink
    {80, -1, -1},  // keyword: free when named "-"
    {667, 3, 0},   // immagine
    {667, -1, -1}, // mappaClic
    {465, 1, -1},  // programma
    {220, 0, 2},   // tabellaHtml
    {112, 1, 2},   // mappaFrame
    {47, 0, 1},    // speclink
    {28, 0, 1},    // shortObj
    {80, 0, 1},    // custom
    {67, 0, 7},    // dbloc
    {0, -1, -1},   // spazio4
    {0, -1, -1},   // spazio5
    {553, 0, 1},   // immagineNew
    {103, 0, 1},   // stileParagrafo
    {38, 0, 1},    // fontFace
    {75, 0, 1},    // formato
    {192, 0, 1},   // inputStat
    {460, 0, 1},   // inputDin
    {203, 0, 1},   // bottoneCGI
    {364, 0, 1},   // inizioForm
    {46, 0, 1},    // multiMedia
    {0, -1, -1},   // none
    {0, -1, -1},   // testoHtmlRtf
};

} // namespace

std::int32_t RecordSizeOfKind(std::uint8_t kind)
{
    const int k = kind & 0x7F;
    return k < kKindCount ? kKinds[k].size : 0;
}

int FreeStateOfKind(std::uint8_t kind)
{
    return kind < kKindCount ? kKinds[kind].freeState : -1;
}

int InUseStateOfKind(std::uint8_t kind)
{
    return kind < kKindCount ? kKinds[kind].inUseState : -1;
}

} // namespace kq
