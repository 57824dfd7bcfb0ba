#include "model/ObjectRecord.h"

namespace kq {

ContentFieldsOfKind ContentFieldsFor(std::uint8_t kind)
{
    switch (kind) {
    case testoHtml: return {0, 185, 239, 243};
    case zipLink:
    case genLink: return {0, 85, -1, -1};
    case immagine:
    case mappaClic: return {0, 174, -1, -1};
    case tabellaHtml: return {0, 85, 58, 62};
    case mappaFrame: return {0, 85, -1, -1};
    case speclink: return {0, 5, 39, 43};
    case shortObj: return {0, 13, 20, 24};
    case custom: return {0, 13, 72, 76};
    case dbloc: return {0, 13, 38, 42};
    case immagineNew: return {-1, -1, 61, 65};
    case inputStat: return {0, 13, 184, 188};
    case inputDin: return {0, 13, 452, 456};
    case bottoneCGI: return {-1, -1, 195, 199};
    case inizioForm: return {-1, -1, 356, 360};
    case multiMedia: return {0, 13, 38, 42};
    default: return {};
    }
}

NameFieldOfKind NameFieldFor(std::uint8_t kind)
{
    switch (kind) {
    case testoHtml:
    case immagine: return {5, 71};
    case internetLink: return {5, 127};
    case genLink:
    case mappaFrame: return {5, 79};
    case keyword: return {0, 79};
    case programma: return {5, 75};
    case custom: return {17, 40};
    case dbloc: return {17, 15};
    case immagineNew: return {28, 32};
    case stileParagrafo:
    case fontFace: return {5, 32};
    case inputStat:
    case inputDin:
    case bottoneCGI: return {17, 79};
    case inizioForm: return {17, 255};
    default: return {};
    }
}

} // namespace kq
