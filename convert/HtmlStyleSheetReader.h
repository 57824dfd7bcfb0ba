#pragma once
// The small part of CSS the HTML reader understands: declarations of STYLE
// attributes, and style sheets in the layout the HTML export writes (a
// comment with the style's name, a "DIV." rule and an "A." rule for each
// paragraph style).

#include "model/ObjectRecord.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace kq {

class TXBKoggetto;
class TXBKset;

// CSS class name (lower case) to the paragraph style it stands for.
using HtmlClassTable = std::map<std::string, TXBKoggetto*, std::less<>>;

// Applies a declaration list to the text and paragraph values of a style
// record (a style object's record, or the state's own style bytes).
template <class V>
void ApplyDeclarations(std::string_view text, StyleFields<V> record, bool linkMode);
extern template void ApplyDeclarations(std::string_view, StyleFields<RecordView>, bool);
extern template void ApplyDeclarations(std::string_view, StyleFields<ObjectRecordView>, bool);
void ApplyDeclarationsToStyle(std::string_view text, TXBKoggetto& style, bool linkMode);

// A CSS point size ("10.5pt", "12px", "1cm") in whole points; -1 when the
// value cannot be read.
int CssFontPoints(std::string_view value);
// A CSS length in pixels, read as the export writes it (millimetres when
// no unit is given, 1 when no number can be read).
std::int16_t CssLengthPixels(std::string_view value);

// Reads a style sheet file (the bytes given, already loaded) into classes
// and the document's paragraph styles.
void ReadStyleSheetText(TXBKset& set, std::string_view text, HtmlClassTable& classes);
// The same for a file; a missing or unreadable file does nothing.
void ReadStyleSheet(TXBKset& set, const std::filesystem::path& fileName, HtmlClassTable& classes);

} // namespace kq
