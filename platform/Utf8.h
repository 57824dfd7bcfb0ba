#pragma once
// The one UTF-8 encoder and decoder of the program.

#include <cstddef>
#include <string>
#include <string_view>

namespace kq {

void appendUtf8(std::string& out, char32_t codePoint);

// Decodes the sequence at text[i] into codePoint and returns its length, or 0
// when it is malformed (overlong, surrogate, truncated, out of range).
std::size_t decodeUtf8(std::string_view text, std::size_t i, char32_t& codePoint);

} // namespace kq
