#pragma once
// The bytes of an HTML file as document text (Windows-1252). UTF-8 is taken
// when the file says so (a byte-order mark or a META charset) or, saying
// nothing, when its bytes above 127 are valid UTF-8; characters the code
// page lacks become "?". Anything else is read as Windows-1252.

#include <optional>
#include <string>
#include <string_view>

namespace kq {

std::string HtmlBytesToDocumentText(std::string_view bytes);
// The same, nothing when the bytes are document text as they are: a reader
// that keeps them can go without a copy.
std::optional<std::string> HtmlBytesConverted(std::string_view bytes);

} // namespace kq
