#pragma once
// The text another program sends the running reader to make it show a page:
// "VISUALIZZA <file> <page>" or "SHOW <file> <page>", the command word in any
// case, the file optionally in double quotes, only the first line read.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kq::reader {

// The most of a macro's text that is read; the rest is never looked at.
inline constexpr std::size_t kMacroReadLimit = 4096;
// Characters taken after the command word, and for the page part.
inline constexpr std::size_t kMacroPartLimit = 127;

// The "quil://file|page" address the macro asks for (UTF-8), or nothing when
// the text is no such macro. Without a second blank the page part repeats
// the file text (a page text that is no number shows page 0). A blank ends
// an unquoted path, its rest being the page; a path in double quotes keeps
// its blanks.
std::optional<std::string> MacroQuilAddress(std::string_view text);

} // namespace kq::reader
