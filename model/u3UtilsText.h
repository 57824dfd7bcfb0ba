#pragma once
// Clean-up and escaping of texts, path spellings, URL encoding and the e-mail
// plausibility test. Texts are Windows-1252 bytes; every routine returns a new text.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace kq {

// Leading and trailing blanks dropped, every run of blanks made one (only ' ').
std::string CollapseBlanks(std::string_view text);
// Every character below 32 dropped.
std::string StripControlChars(std::string_view text);
// For script strings and attributes: '"' -> 148, '\'' -> 146; 0-31, '#', '$',
// '%', '&', '<', '>' and 127 -> blank.
std::string ScriptSafeText(std::string_view text);
// Keeps ' ', '!', '?'-'Z', 'a'-'~' and 128-255; anything else becomes a blank.
std::string FilterNameChars(std::string_view text);
// Keeps '0'-'9', 'A'-'Z', 'a'-'z'; anything else becomes a blank.
std::string AlnumOnly(std::string_view text);
// 0-32, '<', '=', '>', '?' and 127 -> '_'.
std::string UnderscoreUnsafe(std::string_view text);
std::string DoubleQuotes(std::string_view text);
// Tab -> eight blanks; '&', '<', '>' -> "&amp;", "&lt;", "&gt;".
std::string TextToHtml(std::string_view text);
// A text longer than n: its first 3 characters, "..." and its last n - 4.
std::string ShortenMiddle(std::string_view text, int n);
// "{...}rest" -> "rest"; a text without the leading "{" or a "}" stays.
std::string StripBracePrefix(std::string_view text);

// Keeps the text up to and including the fourth backslash from the end.
std::string CutPathLevels(std::string_view path);
std::string BackslashToSlash(std::string_view path);
std::string SlashToBackslash(std::string_view path);
// Appends "\" to a non-empty text not ending in one.
std::string AddBackslash(std::string_view path);
// Index of the file's upper-cased extension (with its dot) among the first
// four entries of table, 4 when it is not there.
int IndexOfExt(std::string_view fileName, std::span<const std::string_view> table);
int IndexOfExt(std::string_view fileName); // against MediaExtensions

// Form-style encoding: unreserved characters stay, ' ' -> '+', others "%xx".
std::string UrlEncode(std::string_view text);
bool IsEmailAddress(std::string_view text);

} // namespace kq
