#pragma once
// Document text is single-byte Windows-1252; the screen, the clipboard and the
// file system speak Unicode. These are the only crossings between the two.

#include <string>
#include <string_view>

namespace kq {

// Unicode code point of one Windows-1252 byte. The five bytes the code page
// leaves undefined map to the C1 control of the same value, as Windows does.
char16_t cp1252ToUnicode(unsigned char byte);

// The Windows-1252 byte for a code point, or -1 when the code page has none.
int unicodeToCp1252(char32_t codePoint);

std::string cp1252ToUtf8(std::string_view text);
std::u16string cp1252ToUtf16(std::string_view text);

// Characters the code page cannot hold, and malformed sequences, become '?'.
std::string utf8ToCp1252(std::string_view utf8);
std::string utf16ToCp1252(std::u16string_view utf16);

} // namespace kq
