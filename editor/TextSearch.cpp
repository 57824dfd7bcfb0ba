#include "editor/TextSearch.h"

#include "platform/CaseFold.h"

namespace kq {

namespace {

bool sameAt(std::string_view text, std::size_t at, std::string_view pattern, bool matchCase)
{
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const auto a = (unsigned char)text[at + i];
        const auto b = (unsigned char)pattern[i];
        if (matchCase ? a != b : lower1252(a) != lower1252(b))
            return false;
    }
    return true;
}

} // namespace

std::optional<std::size_t> FindInParagraphText(std::string_view text, std::string_view pattern, std::size_t from,
                                               TextSearchOptions options)
{
    if (pattern.empty() || pattern.size() > text.size())
        return std::nullopt;
    for (std::size_t at = from; at + pattern.size() <= text.size(); ++at) {
        if (!sameAt(text, at, pattern, options.matchCase))
            continue;
        if (options.wholeWord) {
            const std::size_t after = at + pattern.size();
            if (at > 0 && !IsSearchWordDelimiter((unsigned char)text[at - 1]))
                continue;
            if (after < text.size() && !IsSearchWordDelimiter((unsigned char)text[after]))
                continue;
        }
        return at;
    }
    return std::nullopt;
}

} // namespace kq
