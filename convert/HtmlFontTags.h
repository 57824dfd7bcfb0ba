#pragma once
// Point sizes and HTML font sizes, and the inline tags that open and close a
// font change, shared by the HTML reader and writer.

#include "editor/MyFont.h"

#include <string>
#include <string_view>

namespace kq {

class THt2State;

// The largest HTML size table value below points; points when none is.
int SmallerHtmlFontSize(int points);
// The FONT SIZE value for a point size: "-2" .. "+4".
std::string HtmlFontSizeText(int points);
// The point size of a FONT SIZE value; 12 for anything out of range.
int HtmlFontSizeToPoints(std::string_view text);
// The point size of heading level 1..6; 12 for any other digit.
int HeadingFontSize(int digit);

// False only for Times New Roman 12 in black.
bool IsNonDefaultFont(const TMyFont& font);

// The text fit for a double- or single-quoted HTML attribute value.
std::string HtmlAttributeText(std::string_view text);

// The FONT tag for a change from oldFont to newFont, empty when nothing
// changes: declarations for what differs, and with withAttributes the
// SIZE, COLOR and FACE attributes of a non-default (or forced) font.
std::string FontChangeTag(const TMyFont& oldFont, const TMyFont& newFont, bool force, bool withAttributes);

// The tags that close what a state has open inline, and those that end a block.
std::string CloseInlineTags(const THt2State& state);
std::string CloseBlockTags(const THt2State& state);

} // namespace kq
