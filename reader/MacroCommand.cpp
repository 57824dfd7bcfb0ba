/*
 * Turns the first line of a macro text into a quil address. The text is cut to the read limit and
 * to its first line, the word before the first blank is checked as the command, and the rest is
 * split into file and page by a closing quote or by a blank. Neither part is validated or escaped
 * here; both go into the address as they stand.
 */
#include "reader/MacroCommand.h"

namespace kq::reader {

namespace {

// The first `count` UTF-8 characters of text (a cut sequence at the end is left out).
std::string_view firstCharacters(std::string_view text, std::size_t count)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character, so they are not counted. With count 2,
        // "aèb" is cut at byte 3, just before the b.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (characters++ == count)
            return text.substr(0, i);
    }
    return text;
}

bool equalsUpper(std::string_view word, std::string_view upper)
{
    // Only word is folded to capitals, and only its ASCII letters; upper has to be passed in
    // capitals already.
    if (word.size() != upper.size())
        return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = word[i];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c != upper[i])
            return false;
    }
    return true;
}

} // namespace

std::optional<std::string> MacroQuilAddress(std::string_view text)
{
    text = text.substr(0, kMacroReadLimit);
    const std::size_t lineEnd = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, lineEnd);
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return std::nullopt;
    const std::string_view command = line.substr(0, blank);
    if (!equalsUpper(command, "VISUALIZZA") && !equalsUpper(command, "SHOW"))
        return std::nullopt;
    const std::string_view rest = firstCharacters(line.substr(blank + 1), kMacroPartLimit);
    std::string_view file = rest;
    std::string_view page = rest;
    const std::size_t closing = rest.starts_with('"') ? rest.find('"', 1) : std::string_view::npos;
    if (closing != std::string_view::npos) {
        // A quoted path keeps its blanks; one blank after the quote leads to the page.
        file = rest.substr(1, closing - 1);
        page = file;
        if (closing + 1 < rest.size() && rest[closing + 1] == ' ')
            page = rest.substr(closing + 2);
    } else if (const std::size_t second = rest.find(' '); second != std::string_view::npos) {
        file = rest.substr(0, second);
        page = firstCharacters(rest.substr(second + 1), kMacroPartLimit);
    }
    std::string address = "quil://";
    address.append(file);
    address += '|';
    address.append(page);
    return address;
}

} // namespace kq::reader
