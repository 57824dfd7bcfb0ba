#pragma once
// Texts read out of streams, and the fast escape and unescape of the three
// markup characters that the markup writers produce.

#include <cstdint>
#include <istream>
#include <sstream>
#include <string>
#include <string_view>

namespace kq {

// The whole content of the stream from position 0.
std::string StreamToString(std::istream& in);

// From position 0: a little-endian int32 n, n bytes skipped, then at most 400
// bytes as text. Empty when the header or the skipped part is not all there.
std::string StreamTextAfterHeader(std::istream& in);
std::string StreamTextAfterHeader(std::string_view bytes);

// The text with its entities decoded; "&amp;", "&lt;" and "&gt;" (any case)
// take a fast path, every other entity goes to DecodeEntity.
std::string StreamUnescapedText(std::string_view bytes);
// The same, but '&', '<' and '>' come out as '+', '[' and ']' (automatic titles).
std::string DecodeEntitiesSafe(std::string_view text);

// Replace a memory stream's content by its unescaped or escaped form (only
// '&', '<', '>' are escaped) and rewind it.
void StreamHtmlUnescape(std::string& content);
void StreamHtmlUnescape(std::stringstream& stream);
void StreamHtmlEscape(std::string& content);
void StreamHtmlEscape(std::stringstream& stream);

} // namespace kq
