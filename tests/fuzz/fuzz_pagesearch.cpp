// Fuzz target of the in-place page search: for any markup and word, finding
// the word in the markup must agree with searching the tag-free text built
// from it, with and without case, in current and version-1 markup.
#include "model/PageMarkup.h"
#include "model/PageMarkupSearch.h"

#include "platform/CaseFold.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte gives the word's length; the word is taken from the
    // markup itself half of the time, so that it is often there.
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t length = std::min<std::size_t>(data[0] & 0x1F, input.size());
    std::string word;
    std::string_view markup = input;
    if (data[0] & 0x80) {
        const std::size_t from = input.empty() ? 0 : (std::size_t(data[0]) * 7) % input.size();
        word = std::string(input.substr(from, length));
    } else {
        word = std::string(input.substr(0, length));
        markup = input.substr(length);
    }
    for (const bool version1 : {false, true}) {
        const std::string text = kq::SearchableText(markup, version1);
        for (const bool anyCase : {false, true}) {
            const bool expected = anyCase ? kq::findNoCase1252(text, word) != std::string_view::npos
                                          : memmem(text.data(), text.size(), word.data(), word.size()) != nullptr;
            if (kq::MarkupWordFinder(word, anyCase).FoundIn(markup, version1) != expected) {
                std::fprintf(stderr, "search in place disagrees with the text search\n");
                std::abort();
            }
        }
    }
    return 0;
}
