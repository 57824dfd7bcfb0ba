#pragma once
// The text another program sends the running reader to make it show a page:
// "VISUALIZZA <file> <page>" or "SHOW <file> <page>", the command word in any
// case, only the first line read.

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
// the file text, as the original program did (a page text that is no number
// shows page 0); a path with a blank cannot be sent, its rest is the page.
std::optional<std::string> MacroQuilAddress(std::string_view text);

} // namespace kq::reader
