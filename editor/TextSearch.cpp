/*
 * Finds a pattern in one paragraph's bytes, either the next match or all the matches a replace run
 * would change. The second search is built on the first, but judges word boundaries itself,
 * because earlier replacements alter what stands before a match. Neither changes the text.
 */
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
            // A rejected match resumes the search one byte further on: "cat" as a whole word in
            // "cats cat" fails at 0 and is found at 5.
            if (at > 0 && !IsSearchWordDelimiter((unsigned char)text[at - 1]))
                continue;
            if (after < text.size() && !IsSearchWordDelimiter((unsigned char)text[after]))
                continue;
        }
        return at;
    }
    return std::nullopt;
}

std::vector<std::size_t> FindAllReplacing(std::string_view text, std::string_view pattern, std::size_t from,
                                          std::string_view replacement, TextSearchOptions options)
{
    std::vector<std::size_t> found;
    TextSearchOptions anyPlace = options;
    // Word boundaries are tested below, against the text as replaced so far.
    anyPlace.wholeWord = false;
    while (const std::optional<std::size_t> at = FindInParagraphText(text, pattern, from, anyPlace)) {
        const std::size_t after = *at + pattern.size();
        if (options.wholeWord) {
            // Matters only for adjacent matches. Replacing "-" by "x" in "--" as whole words
            // accepts 0, but rejects 1 because an "x" now precedes it. An empty replacement has no
            // last character, so the original byte is used.
            const bool replacedBefore = !found.empty() && found.back() + pattern.size() == *at && !replacement.empty();
            const unsigned char before =
                *at == 0 ? ' ' : (unsigned char)(replacedBefore ? replacement.back() : text[*at - 1]);
            const bool startsWord = IsSearchWordDelimiter(before);
            if (!startsWord || (after < text.size() && !IsSearchWordDelimiter((unsigned char)text[after]))) {
                from = *at + 1;
                continue;
            }
        }
        found.push_back(*at);
        // Matches never overlap: "aa" in "aaa" is found only at 0.
        from = after;
    }
    return found;
}

} // namespace kq
