#include "model/TOggettiHel.h"

#include "model/ObjectStates.h"

namespace kq {

namespace {

struct KindRow {
    std::int32_t size;
    int freeState;
    int inUseState;
};

constexpr KindRow kKinds[kKindCount] = {
    {292, PageStates::Free, PageStates::InUse}, // testoHtml
    {133, LinkStates::Free, LinkStates::Plain}, // internetLink (refined by the address only through NewInternetLink)
    {93, -1, -1}, // zipLink
    {93, PackedFileStates::Free, PackedFileStates::InUse}, // genLink
    {80, -1, -1}, // keyword: free when named "-"
    {667, PictureStates::Free, PictureStates::Gif}, // immagine
    {667, -1, -1}, // mappaClic
    {465, ProgramStates::Free, -1}, // programma
    {220, TableStates::Free, TableStates::InUse}, // tabellaHtml
    {112, FrameLayoutStates::Free, FrameLayoutStates::InUse}, // mappaFrame
    {47, SpecialLinkStates::Free, SpecialLinkStates::ToTarget}, // speclink
    {28, ShortObjectStates::Free, ShortObjectStates::InUse}, // shortObj
    {80, CommonStates::Free, CommonStates::InUse}, // custom
    {67, DataObjectStates::Free, DataObjectStates::InUse}, // dbloc
    {0, -1, -1}, // spazio4
    {0, -1, -1}, // spazio5
    {553, CommonStates::Free, CommonStates::InUse}, // immagineNew
    {103, CommonStates::Free, CommonStates::InUse}, // stileParagrafo
    {38, CommonStates::Free, CommonStates::InUse}, // fontFace
    {75, CommonStates::Free, CommonStates::InUse}, // formato
    {192, CommonStates::Free, CommonStates::InUse}, // inputStat
    {460, CommonStates::Free, CommonStates::InUse}, // inputDin
    {203, CommonStates::Free, CommonStates::InUse}, // bottoneCGI
    {364, CommonStates::Free, CommonStates::InUse}, // inizioForm
    {46, CommonStates::Free, CommonStates::InUse}, // multiMedia
    {0, -1, -1}, // none
    {0, -1, -1}, // testoHtmlRtf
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
