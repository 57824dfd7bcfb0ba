#pragma once
// Searching the text of a page (what SearchableText gives) straight in its
// stored markup: tags and hidden blocks are stepped over in place, so no
// tag-free copy of each page is built for a search over a whole document.

#include <cstdint>
#include <string>
#include <string_view>

namespace kq {

// One word, folded once, looked for in any number of pages.
class MarkupWordFinder {
public:
    // anyCase: both sides compare through lower1252.
    MarkupWordFinder(std::string_view word, bool anyCase);

    // Whether SearchableText(markup, version1) holds the word.
    bool FoundIn(std::string_view markup, bool version1) const;

private:
    class Blocks;
    // The search a block of bytes at a time, as far as whole blocks go;
    // returns where the rest starts.
    std::size_t by16(std::string_view markup, Blocks& blocks, bool& found) const;
    std::size_t by32(std::string_view markup, Blocks& blocks, bool& found) const;
    // Whether `second` follows `first` somewhere in the word.
    bool hasPair(unsigned char first, unsigned char second) const;
    bool equalAt(const char* at) const;
    // The run of text from `from` up to the next "<" (then `tag` is there,
    // else the end): true when the word lies whole inside it. Byte by byte,
    // for words with a CR or LF, which the paragraph tags give.
    bool inRun(std::string_view markup, std::size_t from, std::size_t& tag) const;
    // Just past the tag or hidden block at `tag`; lineBreak when it gives CR LF.
    std::size_t pastTag(std::string_view markup, std::size_t tag, bool version1, bool& lineBreak) const;
    // Whether the text from raw position `pos`, after `pending` characters of
    // CR LF still to come, starts with the word from character `from` on.
    bool continuesAt(std::string_view markup, bool version1, std::size_t pos, std::size_t pending,
                     std::size_t from) const;
    // Whether the word starts in the last characters of `piece` (which ends
    // where `pos` resumes) and runs on past it.
    bool crossesEnd(std::string_view markup, bool version1, std::string_view piece, std::size_t pos) const;
    bool prefixEndsWith(unsigned char c) const { return (m_prefixLast[c >> 6] >> (c & 63)) & 1; }
    // The byte before a "<" at `at` could end the first part of a split word.
    bool mayEndPrefix(const char* s, std::size_t at) const
    {
        return at > 0 && prefixEndsWith(m_fold[static_cast<unsigned char>(s[at - 1])]);
    }

    std::string m_word;                 // folded
    const unsigned char* m_fold;        // identity or lower case
    bool m_never = false;               // holds a byte the text never has
    bool m_inBreak = false;             // lies inside one CR LF
    bool m_hasBreakByte = false;        // holds a CR or an LF
    bool m_vector = true;               // first and last byte have at most two forms
    unsigned char m_first[2] {};
    unsigned char m_last[2] {};
    std::uint64_t m_prefixLast[4] {};   // bytes that end a proper prefix
};

// MatchQuery over SearchableText(markup, version1), without building it.
std::string MatchQueryInMarkup(std::string_view markup, bool version1, std::string a1, std::string a2,
                               std::string b1, std::string b2, int flags);

} // namespace kq
