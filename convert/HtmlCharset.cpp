/*
 * Decides whether HTML bytes are UTF-8 and converts them if so. A byte-order mark is tried first,
 * then the charset named in the head, and the bytes themselves are judged only when no charset is
 * named.
 */
#include "convert/HtmlCharset.h"

#include "convert/PlainText.h"
#include "platform/CaseFold.h"
#include "platform/Cp1252.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <utility>

namespace kq {

namespace {

// The charset a META tag names, lower-cased; empty when none does. Only
// the head is looked at, as browsers do.
std::string declaredCharset(std::string_view bytes)
{
    const std::string_view head = bytes.substr(0, 4096);
    std::size_t at = 0;
    while ((at = findNoCase1252(head, "charset", at)) != std::string_view::npos) {
        std::size_t i = at + 7;
        while (i < head.size() && (head[i] == ' ' || head[i] == '='  || head[i] == '"' || head[i] == '\''))
            ++i;
        std::size_t end = i;
        while (end < head.size() && (std::isalnum((unsigned char)head[end]) || head[end] == '-' || head[end] == '_'))
            ++end;
        // An '=' must stand between the word and its value: charset="UTF-8" gives "utf-8", while
        // the word in running text is passed over and the search goes on behind it.
        if (end > i && head.substr(at + 7, i - at - 7).find('=') != std::string_view::npos)
            return toLower1252(head.substr(i, end - i));
        at = end;
    }
    return {};
}

bool hasHighBytes(std::string_view bytes)
{
    // Eight bytes at a time: a file is looked through whole before it is read.
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        // The mask picks the top bit of each of the eight bytes, so byte order does not matter.
        if (word & 0x8080808080808080u)
            return true;
    }
    for (; i < bytes.size(); ++i)
        if ((unsigned char)bytes[i] > 127)
            return true;
    return false;
}

} // namespace

std::optional<std::string> HtmlBytesConverted(std::string_view bytes)
{
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (bytes.starts_with(bom))
        return utf8ToCp1252(bytes.substr(bom.size()));
    const std::string charset = declaredCharset(bytes);
    if (charset == "utf-8" || charset == "utf8")
        return utf8ToCp1252(bytes);
    // Pure ASCII is the same in both encodings and needs no conversion. Any other charset named in
    // the head wins, even if the bytes would pass as UTF-8.
    if (charset.empty() && hasHighBytes(bytes) && isValidUtf8(bytes))
        return utf8ToCp1252(bytes);
    return std::nullopt;
}

std::string HtmlBytesToDocumentText(std::string_view bytes)
{
    std::optional<std::string> converted = HtmlBytesConverted(bytes);
    return converted ? std::move(*converted) : std::string(bytes);
}

} // namespace kq
