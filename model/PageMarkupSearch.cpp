#include "model/PageMarkupSearch.h"

#include "model/PageMarkup.h"

#include "platform/CaseFold.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace kq {

namespace {

constexpr std::string_view kLineBreak = "\r\n";

struct FoldTables {
    std::array<unsigned char, 256> same {};
    std::array<unsigned char, 256> lower {};
    // The byte of the other case that folds alike, else the byte itself.
    std::array<unsigned char, 256> otherCase {};
    // Bytes whose case class has more than two members.
    std::array<bool, 256> wide {};
};

const FoldTables& foldTables()
{
    static const FoldTables tables = [] {
        FoldTables t;
        std::array<int, 256> members {};
        for (int c = 0; c < 256; ++c) {
            t.same[std::size_t(c)] = static_cast<unsigned char>(c);
            t.lower[std::size_t(c)] = lower1252(static_cast<unsigned char>(c));
            t.otherCase[std::size_t(c)] = static_cast<unsigned char>(c);
            ++members[t.lower[std::size_t(c)]];
        }
        for (int c = 0; c < 256; ++c) {
            const unsigned char low = t.lower[std::size_t(c)];
            t.wide[std::size_t(c)] = members[low] > 2;
            for (int b = 0; b < 256; ++b)
                if (b != c && t.lower[std::size_t(b)] == low)
                    t.otherCase[std::size_t(c)] = static_cast<unsigned char>(b);
        }
        return t;
    }();
    return tables;
}

std::size_t pastGreater(std::string_view text, std::size_t pos)
{
    const std::size_t end = text.find('>', pos);
    return end == std::string_view::npos ? text.size() : end + 1;
}

} // namespace

MarkupWordFinder::MarkupWordFinder(std::string_view word, bool anyCase)
    : m_fold(anyCase ? foldTables().lower.data() : foldTables().same.data())
{
    m_word.resize(word.size());
    for (std::size_t i = 0; i < word.size(); ++i)
        m_word[i] = char(m_fold[static_cast<unsigned char>(word[i])]);
    // Every "<" starts a tag and the text stops at its first 0 byte.
    m_never = m_word.find('<') != std::string::npos || m_word.find('\0') != std::string::npos;
    m_inBreak = !m_word.empty() && kLineBreak.find(m_word) != std::string_view::npos;
    m_hasBreakByte = m_word.find_first_of(kLineBreak) != std::string::npos;
    if (m_word.empty() || m_never)
        return;
    const FoldTables& tables = foldTables();
    const auto first = static_cast<unsigned char>(m_word.front());
    const auto last = static_cast<unsigned char>(m_word.back());
    m_first[0] = m_first[1] = first;
    m_last[0] = m_last[1] = last;
    if (anyCase) {
        m_vector = !tables.wide[first] && !tables.wide[last];
        m_first[1] = tables.otherCase[first];
        m_last[1] = tables.otherCase[last];
    }
    for (std::size_t k = 0; k + 1 < m_word.size(); ++k) {
        const auto c = static_cast<unsigned char>(m_word[k]);
        m_prefixLast[c >> 6] |= std::uint64_t(1) << (c & 63);
    }
}

bool MarkupWordFinder::equalAt(const char* at) const
{
    if (m_fold == foldTables().same.data())
        return std::memcmp(at, m_word.data(), m_word.size()) == 0;
    for (std::size_t k = 0; k < m_word.size(); ++k)
        if (m_fold[static_cast<unsigned char>(at[k])] != static_cast<unsigned char>(m_word[k]))
            return false;
    return true;
}

std::size_t MarkupWordFinder::pastTag(std::string_view markup, std::size_t tag, bool version1,
                                      bool& lineBreak) const
{
    lineBreak = false;
    const char letter = tag + 1 < markup.size() ? markup[tag + 1] : '\0';
    if (!version1 && (letter == 'D' || letter == 'F' || letter == 'R')) {
        const char closing[] = {'<', char(letter - 'A' + 'a'), '>'};
        const std::size_t end = markup.find(std::string_view(closing, 3), tag);
        return end == std::string_view::npos ? markup.size() : end + 3;
    }
    lineBreak = !version1 && letter == 'Z';
    return pastGreater(markup, tag);
}

bool MarkupWordFinder::inRun(std::string_view markup, std::size_t from, std::size_t& tag) const
{
    const char* const s = markup.data();
    const std::size_t end = markup.size();
    const std::size_t n = m_word.size();
    const auto head = static_cast<unsigned char>(m_word.front());
    for (std::size_t i = from; i < end; ++i) {
        if (s[i] == '<') {
            tag = i;
            return false;
        }
        if (m_fold[static_cast<unsigned char>(s[i])] == head && end - i >= n && equalAt(s + i))
            return true;
    }
    tag = end;
    return false;
}

// Raw places of the page, in order, put to the exact rules only when they
// could matter: a place that holds the word is checked to lie in text, a "<"
// whose neighbours could be two letters of the word is checked to start a
// tag that splits it. Whether a place lies in text is learnt by walking the
// tags from the start, lazily, as far as the latest such place.
class MarkupWordFinder::Blocks {
public:
    Blocks(const MarkupWordFinder& finder, std::string_view markup, bool version1)
        : f(finder), markup(markup), version1(version1)
    {
    }

    // The word's bytes stand at `at`: true when they lie in text.
    bool Holds(std::size_t at)
    {
        if (!f.equalAt(markup.data() + at))
            return false;
        walkTo(at);
        return piece <= at && at < tag;
    }

    // A "<" at `at`: true when it starts a tag that splits the word.
    bool Splits(std::size_t at)
    {
        const char* const s = markup.data();
        if (at == 0 || !f.prefixEndsWith(f.m_fold[static_cast<unsigned char>(s[at - 1])]))
            return false;
        const int next = nextTextByte(at);
        if (next >= 0 && !f.hasPair(f.m_fold[static_cast<unsigned char>(s[at - 1])], static_cast<unsigned char>(next)))
            return false;
        walkTo(at);
        return tag == at && piece < at
               && f.crossesEnd(whole(), version1, markup.substr(piece, at - piece), at);
    }

    // No byte before `at` is 0.
    void CleanUpTo(std::size_t at) { clean = at; }

    // The bytes from `from` up to the end of the text, one by one.
    bool Rest(std::size_t from)
    {
        clean = from;
        const std::string_view text = whole();
        const std::size_t n = f.m_word.size();
        const auto head = static_cast<unsigned char>(f.m_word.front());
        for (std::size_t i = from; i < text.size(); ++i) {
            if (text[i] == '<' ? Splits(i)
                               : (f.m_fold[static_cast<unsigned char>(text[i])] == head && text.size() - i >= n
                                  && Holds(i)))
                return true;
        }
        return false;
    }

private:
    // The text byte a tag at `at` is followed by, folded: -1 when it is not
    // known without the full walk (a hidden block), 256 when nothing follows.
    int nextTextByte(std::size_t at) const
    {
        const std::string_view text = markup;
        for (int tags = 0; tags < 8; ++tags) {
            const char letter = at + 1 < text.size() ? text[at + 1] : '\0';
            if (!version1 && (letter == 'D' || letter == 'F' || letter == 'R'))
                return -1;
            if (!version1 && letter == 'Z')
                return '\r';
            const std::size_t close = text.find('>', at);
            if (close == std::string_view::npos || close + 1 >= text.size() || text[close + 1] == '\0')
                return 256;
            if (text[close + 1] != '<')
                return f.m_fold[static_cast<unsigned char>(text[close + 1])];
            at = close + 1;
        }
        return -1;
    }

    // Walks the tags before `at`: then `piece` is where the text run around
    // or before it starts and `tag` the first tag from there.
    void walkTo(std::size_t at)
    {
        const std::string_view text = whole();
        if (!walked) {
            tag = std::min(text.find('<'), text.size());
            walked = true;
        }
        while (tag < at) {
            bool lineBreak = false;
            piece = f.pastTag(text, tag, version1, lineBreak);
            tag = std::min(text.find('<', piece), text.size());
        }
    }

    std::string_view whole()
    {
        if (!nulFound) {
            upToNul = markup.substr(0, markup.find('\0', clean));
            nulFound = true;
        }
        return upToNul;
    }

    const MarkupWordFinder& f;
    std::string_view markup;
    bool version1;
    std::string_view upToNul;
    bool nulFound = false;
    bool walked = false;
    std::size_t clean = 0;
    std::size_t piece = 0;
    std::size_t tag = 0;
};

#if defined(__SSE2__)

// Each block marks the "<" bytes and the places whose first and last bytes
// match the word's; they are taken in order. A block holding a 0 byte ends
// the blocks: the text ends there.
std::size_t MarkupWordFinder::by16(std::string_view markup, Blocks& blocks, bool& found) const
{
    const char* const s = markup.data();
    const std::size_t n = m_word.size();
    const std::size_t lastBlock = markup.size() - (n - 1) - 16;
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i nul = _mm_setzero_si128();
    const __m128i first0 = _mm_set1_epi8(char(m_first[0]));
    const __m128i first1 = _mm_set1_epi8(char(m_first[1]));
    const __m128i last0 = _mm_set1_epi8(char(m_last[0]));
    const __m128i last1 = _mm_set1_epi8(char(m_last[1]));
    std::size_t i = 0;
    for (; i <= lastBlock; i += 16) {
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + n - 1));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(head, nul)))
            break;
        blocks.CleanUpTo(i + 16);
        const __m128i heads = _mm_or_si128(_mm_cmpeq_epi8(head, first0), _mm_cmpeq_epi8(head, first1));
        const __m128i tails = _mm_or_si128(_mm_cmpeq_epi8(tail, last0), _mm_cmpeq_epi8(tail, last1));
        const unsigned opens = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(head, lt)));
        const unsigned places = unsigned(_mm_movemask_epi8(_mm_and_si128(heads, tails)));
        for (unsigned events = opens | places; events; events &= events - 1) {
            const unsigned bit = unsigned(__builtin_ctz(events));
            if ((opens >> bit) & 1 ? mayEndPrefix(s, i + bit) && blocks.Splits(i + bit) : blocks.Holds(i + bit)) {
                found = true;
                return i;
            }
        }
    }
    return i;
}

__attribute__((target("avx2"))) std::size_t MarkupWordFinder::by32(std::string_view markup, Blocks& blocks,
                                                                    bool& found) const
{
    const char* const s = markup.data();
    const std::size_t n = m_word.size();
    const std::size_t lastBlock = markup.size() - (n - 1) - 32;
    const __m256i lt = _mm256_set1_epi8('<');
    const __m256i nul = _mm256_setzero_si256();
    const __m256i first0 = _mm256_set1_epi8(char(m_first[0]));
    const __m256i first1 = _mm256_set1_epi8(char(m_first[1]));
    const __m256i last0 = _mm256_set1_epi8(char(m_last[0]));
    const __m256i last1 = _mm256_set1_epi8(char(m_last[1]));
    std::size_t i = 0;
    for (; i <= lastBlock; i += 32) {
        const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + n - 1));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(head, nul)))
            break;
        blocks.CleanUpTo(i + 32);
        const __m256i heads = _mm256_or_si256(_mm256_cmpeq_epi8(head, first0), _mm256_cmpeq_epi8(head, first1));
        const __m256i tails = _mm256_or_si256(_mm256_cmpeq_epi8(tail, last0), _mm256_cmpeq_epi8(tail, last1));
        const auto opens = std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(head, lt)));
        const auto places = std::uint32_t(_mm256_movemask_epi8(_mm256_and_si256(heads, tails)));
        for (std::uint32_t events = opens | places; events; events &= events - 1) {
            const unsigned bit = unsigned(__builtin_ctz(events));
            if ((opens >> bit) & 1 ? mayEndPrefix(s, i + bit) && blocks.Splits(i + bit) : blocks.Holds(i + bit)) {
                found = true;
                return i;
            }
        }
    }
    return i;
}

#endif

bool MarkupWordFinder::continuesAt(std::string_view markup, bool version1, std::size_t pos,
                                   std::size_t pending, std::size_t from) const
{
    std::size_t k = from;
    while (k < m_word.size()) {
        if (pending > 0) {
            if (kLineBreak[kLineBreak.size() - pending] != m_word[k])
                return false;
            --pending;
            ++k;
            continue;
        }
        if (pos >= markup.size())
            return false;
        if (markup[pos] == '<') {
            bool lineBreak = false;
            pos = pastTag(markup, pos, version1, lineBreak);
            if (lineBreak)
                pending = kLineBreak.size();
            continue;
        }
        if (m_fold[static_cast<unsigned char>(markup[pos])] != static_cast<unsigned char>(m_word[k]))
            return false;
        ++pos;
        ++k;
    }
    return true;
}

bool MarkupWordFinder::crossesEnd(std::string_view markup, bool version1, std::string_view piece,
                                  std::size_t pos) const
{
    if (piece.empty())
        return false;
    const unsigned char last = m_fold[static_cast<unsigned char>(piece.back())];
    if (!prefixEndsWith(last))
        return false;
    // Prefixes of k characters: the end of the piece holds the first k, the
    // text after it the rest.
    for (std::size_t k = std::min(m_word.size() - 1, piece.size()); k > 0; --k) {
        if (static_cast<unsigned char>(m_word[k - 1]) != last)
            continue;
        const std::string_view tail = piece.substr(piece.size() - k);
        bool same = true;
        for (std::size_t j = 0; j + 1 < k && same; ++j)
            same = m_fold[static_cast<unsigned char>(tail[j])] == static_cast<unsigned char>(m_word[j]);
        if (same && continuesAt(markup, version1, pos, 0, k))
            return true;
    }
    return false;
}

bool MarkupWordFinder::FoundIn(std::string_view markup, bool version1) const
{
    if (m_word.empty())
        return true;
    if (m_never)
        return false;
    if (m_vector && !m_hasBreakByte) {
        Blocks blocks(*this, markup, version1);
        std::size_t from = 0;
#if defined(__SSE2__)
        static const bool avx2 = __builtin_cpu_supports("avx2");
        const std::size_t n = m_word.size();
        bool found = false;
        if (avx2 && markup.size() >= n - 1 + 32)
            from = by32(markup, blocks, found);
        else if (markup.size() >= n - 1 + 16)
            from = by16(markup, blocks, found);
        if (found)
            return true;
#endif
        return blocks.Rest(from);
    }
    // A word with a line break in it: each run of text is searched in place;
    // a word that runs on past the run is caught where its first run ends,
    // by following the text on.
    markup = MarkupUpToNul(markup);
    std::size_t pos = 0;
    for (;;) {
        std::size_t tag = 0;
        if (inRun(markup, pos, tag))
            return true;
        if (tag >= markup.size())
            return false;
        if (crossesEnd(markup, version1, markup.substr(pos, tag - pos), tag))
            return true;
        bool lineBreak = false;
        pos = pastTag(markup, tag, version1, lineBreak);
        if (lineBreak && (m_inBreak || crossesEnd(markup, version1, kLineBreak, pos)))
            return true;
    }
}

bool MarkupWordFinder::hasPair(unsigned char first, unsigned char second) const
{
    for (std::size_t k = 0; k + 1 < m_word.size(); ++k)
        if (static_cast<unsigned char>(m_word[k]) == first && static_cast<unsigned char>(m_word[k + 1]) == second)
            return true;
    return false;
}

std::string MatchQueryInMarkup(std::string_view markup, bool version1, std::string a1, std::string a2,
                               std::string b1, std::string b2, int flags)
{
    const bool anyCase = flags != 2;
    return MatchQueryWith(std::move(a1), std::move(a2), std::move(b1), std::move(b2), flags,
                          [&](const std::string& word) {
                              return MarkupWordFinder(word, anyCase).FoundIn(markup, version1);
                          });
}

} // namespace kq
