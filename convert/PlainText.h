#pragma once
// Plain text and page markup, both ways, as plain functions of their input:
// the text converter's writer and the reading of text files. Document text
// is Windows-1252; text files and clipboard text are UTF-8 (older files
// Windows-1252).

#include "convert/MarkupWalker.h"

#include <string>
#include <string_view>
#include <vector>

namespace kq {

// The markup as text: paragraphs on lines of their own (CR LF), table cells
// separated by TAB and rows ended by CR LF, paragraphs inside one cell
// joined, entities decoded, placeholders written as their codes; other
// tags write nothing. Text before the first tag is not written.
std::string MarkupToText(std::string_view markup, const MarkupObjectResolver& objects);

// Whether the bytes are well-formed UTF-8.
bool isValidUtf8(std::string_view text);

// Text bytes as document text: UTF-8 when they are valid UTF-8 (characters
// Windows-1252 lacks become "?"), else taken as Windows-1252. A leading
// byte-order mark goes; so does everything from a NUL on, which would end the
// markup early.
std::string DecodeTextBytes(std::string_view bytes);

// Lines ended by CR LF, LF or CR; a last line without an end counts, an end
// at the very end adds no empty line.
std::vector<std::string_view> SplitTextLines(std::string_view text);

// How a text file ends its lines: its first line end (CR LF, LF or CR) and
// whether its last line is ended too. Text without a line end has CR LF
// and no final break, as the text writer writes.
struct TextLayout {
    std::string_view lineEnd = "\r\n";
    bool finalBreak = false;
    bool operator==(const TextLayout&) const = default;
};
TextLayout TextLayoutOf(std::string_view bytes);

// Text written by MarkupToText (lines ended by CR LF) with the layout's line
// ends, and a final break when the layout has one.
std::string WithTextLayout(std::string_view text, TextLayout layout);

// A text file's bytes as the markup of an imported page, without its 0 byte:
// one "<Z S0 >" paragraph per line, the line made markup-safe; an empty file
// gives one empty paragraph.
std::string TextFileToMarkup(std::string_view bytes);

} // namespace kq
