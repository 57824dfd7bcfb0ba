#include "editor/TextSearch.h"

#include "platform/CaseFold.h"

namespace kq {

std::optional<std::size_t> FindInParagraphText(std::string_view text, std::string_view pattern, std::size_t from,
                                               TextSearchOptions options)
{
    if (pattern.empty() || pattern.size() > text.size())
        return std::nullopt;
    for (std::size_t at = from; at + pattern.size() <= text.size(); ++at) {
        at = options.matchCase ? text.find(pattern, at) : findNoCase1252(text, pattern, at);
        if (at == std::string_view::npos)
            return std::nullopt;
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
