#pragma once
// The one rule that names every file an HTML export writes or refers to:
// pages, pages written as frame contents, pictures, packed files and pages
// of other documents. Names are document text, relative to the export folder,
// with "/" as separator; a name taken from document data or settings is made
// one safe path component and never collides with another exported file.

#include "model/DocLinks.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kq {

class TXBKoggetto;
class TXBKset;

// How a page is written: as a page of its own, as frame content, or as a copy.
enum HtmlNameVariant : int {
    kNamePage = 0,
    kNameFramePage = 1,
    kNameObjectCopy = 2,
};

// A name from document data or settings as one path component: letters,
// digits, blank, ".", "_" and "-" stay; anything else, and leading dots,
// become "_". Empty stays empty.
std::string SafeExportName(std::string_view name);

class HtmlExportNames {
public:
    // Page extension: 0 ".htm", 1 ".html".
    int ExpTipoExt = 1;
    // Pictures and packed files go into the folder ExpImages.
    bool ExpSepImage = false;
    std::string ExpImages = "images";
    // Pictures and packed files keep their stored names.
    bool ExpOrigName = false;
    // Resolves "cddrive:" in links to other documents; none: such links
    // name no file.
    CdPathProvider cdPath;

    // The name under which the object is written or referred to; empty for
    // kinds without a file and for a missing object. prefix is the export
    // prefix (GetFilePrefix); names use it lower-cased.
    std::string GetObjectFileName(const TXBKset* set, std::string_view prefix, const TXBKoggetto* object,
                                  int variant) const;

    std::string_view PageExtension() const;

private:
    struct Context;
    std::string PageName(const Context& c, const TXBKoggetto& page, int variant) const;
    std::string AddressName(const Context& c, const TXBKoggetto& link, int variant) const;
    std::string FileName(const Context& c, const TXBKoggetto& object) const;
    std::string GeneratedFileName(const Context& c, const TXBKoggetto& object) const;
    bool KeepsStoredName(const TXBKoggetto& object) const;
};

} // namespace kq
