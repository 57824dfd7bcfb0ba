/*
 * Cuts a text into lines in one forward pass, copying each line without its break.
 */
#include "platform/TextLines.h"

namespace kq {

std::vector<std::string> SplitTextLines(std::string_view text, size_t maxLines)
{
    std::vector<std::string> lines;
    size_t p = 0;
    const size_t end = text.size();
    while (p < end && text[p] != '\0' && lines.size() < maxLines) {
        const size_t start = p;
        while (p < end && text[p] != '\r' && text[p] != '\n' && text[p] != '\0')
            ++p;
        lines.emplace_back(text.substr(start, p - start));
        // CR is tried before LF, so "a\r\nb" gives two lines but "a\n\rb" three, the middle one
        // empty.
        if (p < end && text[p] == '\r')
            ++p;
        if (p < end && text[p] == '\n')
            ++p;
    }
    return lines;
}

} // namespace kq
