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

// The markup up to its 0 byte, for the rare steps that read on past the
// block; found once, when first needed.
class MarkupWordFinder::Blocks {
public:
    Blocks(const MarkupWordFinder& finder, std::string_view markup, bool version1, Resume& at)
        : f(finder), markup(markup), version1(version1), at(at)
    {
    }

    // One block of `width` bytes at i: where "<" and ">" stand and which
    // places start with the word's first byte and end with its last. The
    // tags are followed through the masks; only the places in text are
    // compared whole. `next` is where the following block starts.
    [[gnu::always_inline]] Scan Take(std::size_t i, unsigned width, std::uint64_t opens, std::uint64_t closes, std::uint64_t places,
              std::size_t& next)
    {
        const char* const s = markup.data();
        next = i + width;
        unsigned p = 0; // first bit of the block not yet looked at
        while (p < width) {
            const std::uint64_t from = ~std::uint64_t(0) << p;
            if (at.inTag) {
                const std::uint64_t close = closes & from;
                if (!close)
                    break;
                p = unsigned(__builtin_ctzll(close)) + 1;
                at.inTag = false;
                at.textStart = i + p;
                if (at.lineBreak) {
                    at.lineBreak = false;
                    if (f.m_inBreak
                        || (f.prefixEndsWith('\n') && f.crossesEnd(whole(i), version1, kLineBreak, i + p)))
                        return Scan::Found;
                }
                continue;
            }
            const std::uint64_t open = opens & from;
            std::uint64_t candidates = places & from;
            if (open)
                candidates &= (open & (0 - open)) - 1;
            for (; candidates; candidates &= candidates - 1)
                if (f.equalAt(s + i + unsigned(__builtin_ctzll(candidates))))
                    return Scan::Found;
            if (!open)
                break;
            const std::size_t tag = i + unsigned(__builtin_ctzll(open));
            if (tag > at.textStart && f.prefixEndsWith(f.m_fold[static_cast<unsigned char>(s[tag - 1])])
                && f.crossesEnd(whole(i), version1, markup.substr(at.textStart, tag - at.textStart), tag))
                return Scan::Found;
            const char letter = tag + 1 < markup.size() ? s[tag + 1] : '\0';
            if (!version1 && (letter == 'D' || letter == 'F' || letter == 'R')) {
                bool lineBreak = false;
                next = f.pastTag(whole(i), tag, version1, lineBreak);
                at.textStart = next;
                break;
            }
            at.inTag = true;
            at.lineBreak = !version1 && letter == 'Z';
            p = unsigned(tag - i) + 1;
        }
        return Scan::Undecided;
    }

private:
    // Called first from the block at i: no byte before it is 0.
    std::string_view whole(std::size_t i)
    {
        if (!nulFound) {
            upToNul = markup.substr(0, markup.find('\0', i));
            nulFound = true;
        }
        return upToNul;
    }

    const MarkupWordFinder& f;
    std::string_view markup;
    bool version1;
    Resume& at;
    std::string_view upToNul;
    bool nulFound = false;
};

#if defined(__SSE2__)

// The block loops stop before a block holding a 0 byte: the text ends there
// and the byte-by-byte search takes over.
MarkupWordFinder::Scan MarkupWordFinder::by16(std::string_view markup, bool version1, Resume& at) const
{
    const char* const s = markup.data();
    const std::size_t n = m_word.size();
    const std::size_t lastBlock = markup.size() - (n - 1) - 16;
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i gt = _mm_set1_epi8('>');
    const __m128i nul = _mm_setzero_si128();
    const __m128i first0 = _mm_set1_epi8(char(m_first[0]));
    const __m128i first1 = _mm_set1_epi8(char(m_first[1]));
    const __m128i last0 = _mm_set1_epi8(char(m_last[0]));
    const __m128i last1 = _mm_set1_epi8(char(m_last[1]));
    Blocks blocks(*this, markup, version1, at);
    std::size_t i = at.pos;
    while (i <= lastBlock) {
        const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + n - 1));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(head, nul)))
            break;
        const __m128i heads = _mm_or_si128(_mm_cmpeq_epi8(head, first0), _mm_cmpeq_epi8(head, first1));
        const __m128i tails = _mm_or_si128(_mm_cmpeq_epi8(tail, last0), _mm_cmpeq_epi8(tail, last1));
        std::size_t next = 0;
        if (blocks.Take(i, 16, unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(head, lt))),
                        unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(head, gt))),
                        unsigned(_mm_movemask_epi8(_mm_and_si128(heads, tails))), next)
            == Scan::Found)
            return Scan::Found;
        i = next;
    }
    at.pos = i;
    return Scan::Undecided;
}

__attribute__((target("avx2"))) MarkupWordFinder::Scan MarkupWordFinder::by32(std::string_view markup,
                                                                               bool version1, Resume& at) const
{
    const char* const s = markup.data();
    const std::size_t n = m_word.size();
    const std::size_t lastBlock = markup.size() - (n - 1) - 32;
    const __m256i lt = _mm256_set1_epi8('<');
    const __m256i gt = _mm256_set1_epi8('>');
    const __m256i nul = _mm256_setzero_si256();
    const __m256i first0 = _mm256_set1_epi8(char(m_first[0]));
    const __m256i first1 = _mm256_set1_epi8(char(m_first[1]));
    const __m256i last0 = _mm256_set1_epi8(char(m_last[0]));
    const __m256i last1 = _mm256_set1_epi8(char(m_last[1]));
    Blocks blocks(*this, markup, version1, at);
    std::size_t i = at.pos;
    while (i <= lastBlock) {
        const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + n - 1));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(head, nul)))
            break;
        const __m256i heads = _mm256_or_si256(_mm256_cmpeq_epi8(head, first0), _mm256_cmpeq_epi8(head, first1));
        const __m256i tails = _mm256_or_si256(_mm256_cmpeq_epi8(tail, last0), _mm256_cmpeq_epi8(tail, last1));
        std::size_t next = 0;
        const auto opens = std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(head, lt)));
        const auto closes = std::uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(head, gt)));
        const auto places = std::uint32_t(_mm256_movemask_epi8(_mm256_and_si256(heads, tails)));
        if (blocks.Take(i, 32, opens, closes, places, next) == Scan::Found)
            return Scan::Found;
        i = next;
    }
    at.pos = i;
    return Scan::Undecided;
}

#endif

MarkupWordFinder::Scan MarkupWordFinder::byBlocks(std::string_view markup, bool version1, Resume& at) const
{
#if defined(__SSE2__)
    if (!m_vector)
        return Scan::Undecided;
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const std::size_t n = m_word.size();
    if (avx2 && markup.size() >= n - 1 + 32 && by32(markup, version1, at) == Scan::Found)
        return Scan::Found;
    if (markup.size() >= n - 1 + 16)
        return by16(markup, version1, at);
#else
    (void)markup;
    (void)version1;
    (void)at;
#endif
    return Scan::Undecided;
}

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
    Resume at;
    if (byBlocks(markup, version1, at) == Scan::Found)
        return true;
    // No byte the blocks looked at was 0.
    markup = markup.substr(0, markup.find('\0', at.pos));
    // The last bytes, or all of them when the blocks cannot be used: each
    // run of text is searched in place; a word that runs on past the run is
    // caught where its first run ends, by following the text on.
    std::size_t pos = at.pos;
    if (at.inTag) {
        const std::size_t close = markup.find('>', pos);
        if (close == std::string_view::npos)
            return at.lineBreak && m_inBreak;
        pos = close + 1;
        if (at.lineBreak && (m_inBreak || crossesEnd(markup, version1, kLineBreak, pos)))
            return true;
    } else {
        pos = at.textStart;
    }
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
