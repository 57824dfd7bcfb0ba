#pragma once
// How one object refers to another: the codes TXBKoggetto::RefersTo answers
// (the deletion and link-exploration dialogs show them through
// ReferencePlaceTexts) and the markers by which script and HTML text names
// objects.

#include "model/u3UtilsConst.h"

#include <array>
#include <string_view>

namespace kq {

enum RefPlace : int {
    refNone = 0,
    refInText = 1,            // page text, page keyword, placed picture's picture
    refPageBackground = 2,
    refTableBackground = 3,
    refHeaderFooter = 4,
    refNextSlide = 5,
    refScriptHtml = 6,        // object marker in the attribute text
    refAltPicture = 7,        // of a multimedia object
    refFloatingFrame = 8,
    refFormButton = 9,
    refSpecialLink = 10,
    refPictureZone = 11,
    refLaunchWindow = 12,
    refPrototype = 13,
    refMultimedia = 14,
    refCustomInstance = 15,
    refDataObject = 16,
};

// The text shown for a code; empty outside 0..16.
inline std::string_view ReferencePlaceText(int code)
{
    return code >= 0 && std::size_t(code) < ReferencePlaceTexts.size() ? ReferencePlaceTexts[std::size_t(code)]
                                                                      : std::string_view();
}

// "!Ref" + letter + ":" + 8 hexadecimal digits: picture, link, page, file.
inline constexpr std::array<std::string_view, 4> ObjectMarkers = {"!RefI:", "!RefL:", "!RefP:", "!RefF:"};
// Markers that name objects a page or file link can reach.
inline constexpr std::array<std::string_view, 3> LinkMarkers = {"!RefL:", "!RefP:", "!RefF:"};
// The width and height of a multimedia object, and a prototype's file by
// its position in the reference table.
inline constexpr std::string_view WidthMarker = "!RefX:";
inline constexpr std::string_view HeightMarker = "!RefY:";
inline constexpr std::string_view PrototypeFileMarker = "!ReCF:";
// Followed by a parameter name and "!".
inline constexpr std::string_view PrototypeParamMarker = "!ReCP:";
inline constexpr std::size_t kMarkerLength = 14;  // prefix and 8 digits

} // namespace kq
