#pragma once
// The one decoder and encoder of HTML character entities shared by the page
// markup, the HTML converters and the text helpers. Text is Windows-1252.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kq {

// 0-3 "quot", "amp", "lt", "gt"; 4-7 the same in capitals; entry k from 8 on
// names character 152 + k (160 "nbsp" ... 255 "yuml", 175 is "hibar").
extern const std::array<std::string_view, 104> EntityNames;

// The character entry k of EntityNames stands for.
char EntityNameChar(size_t k);

// Decodes the entity whose "&" is at pos and moves pos past it (and past a
// ";" that follows). The end of the view, or a NUL byte, ends the text.
// Numbers are decimal or hexadecimal ("&#x20AC;"), names those of HTML 4
// closed by ";" or the list above; a character Windows-1252 lacks gives '?'
// (0-255 are the bytes themselves). At the end of
// the text the answer is NUL and pos stays; any other character than "&" is
// answered as it is, one step on.
char DecodeEntity(std::string_view text, size_t& pos);

// The text with every entity decoded and every other byte copied.
std::string DecodeEntities(std::string_view text);

// The HTML form of one character: "" for 1-31, "&amp;" "&lt;" "&gt;" for the
// markup characters, "&name;" for 160-251, the character itself otherwise.
std::string CharToEntity(char c);

} // namespace kq
