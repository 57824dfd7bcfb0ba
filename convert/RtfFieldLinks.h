#pragma once
// The links of RTF files: HYPERLINK field instructions, and the bookmarks
// that in-file links name. A first look over the file finds which
// bookmarks exist and which are linked, so that the body reader places an
// anchor only where a link leads and makes a link only where its bookmark
// exists.

#include <set>
#include <string>
#include <string_view>

namespace kq {

// What a HYPERLINK instruction names: an address, or a bookmark of the same
// file ("\l name" or "#name"). Both empty for any other field.
struct RtfHyperlink {
    std::string address;
    std::string bookmark;
};
RtfHyperlink ParseHyperlinkInstruction(std::string_view instruction);

// Whether an address is one a web or mail link opens.
bool IsWebOrMailAddress(std::string_view address);

struct RtfBookmarkNames {
    std::set<std::string, std::less<>> bookmarks;  // named by \bkmkstart
    std::set<std::string, std::less<>> linked;     // named by a HYPERLINK field
};
// Looks the raw RTF text over for both.
RtfBookmarkNames FindRtfBookmarkNames(std::string_view rtf);

} // namespace kq
