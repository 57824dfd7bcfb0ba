#pragma once
// The mutations of the text drivers: byte flips, random bytes, erased and
// duplicated ranges, spliced inputs and, most often, grammar tokens of the
// format the target reads, so that random inputs reach deep into it.
#include "FuzzDriverCore.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kq::fuzz {

template <std::size_t N>
void mutateText(Bytes& b, Rng& rng, const std::vector<Bytes>& corpus, const char* const (&tokens)[N])
{
    const int n = 1 + int(rng.below(8));
    for (int k = 0; k < n; ++k) {
        switch (rng.below(7)) {
        case 0: // flip a byte
            if (!b.empty())
                b[rng.below(b.size())] ^= std::uint8_t(1u << rng.below(8));
            break;
        case 1: // random byte
            b.insert(b.begin() + std::ptrdiff_t(rng.below(b.size() + 1)), std::uint8_t(rng.next()));
            break;
        case 2: { // erase a range
            if (b.empty())
                break;
            const size_t at = rng.below(b.size());
            const size_t len = 1 + rng.below(std::min<size_t>(16, b.size() - at));
            b.erase(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + len));
            break;
        }
        case 3:
        case 4: { // grammar token
            const char* t = tokens[rng.below(N)];
            const size_t len = *t ? std::strlen(t) : 1;
            b.insert(b.begin() + std::ptrdiff_t(rng.below(b.size() + 1)), t, t + len);
            break;
        }
        case 5: { // duplicate a range
            if (b.empty())
                break;
            const size_t at = rng.below(b.size());
            const size_t len = 1 + rng.below(std::min<size_t>(64, b.size() - at));
            Bytes piece(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + len));
            b.insert(b.begin() + std::ptrdiff_t(rng.below(b.size() + 1)), piece.begin(), piece.end());
            break;
        }
        default: { // splice another input
            const Bytes& other = corpus[rng.below(corpus.size())];
            if (other.empty())
                break;
            const size_t at = rng.below(other.size());
            const size_t len = 1 + rng.below(other.size() - at);
            b.insert(b.begin() + std::ptrdiff_t(rng.below(b.size() + 1)), other.begin() + std::ptrdiff_t(at),
                     other.begin() + std::ptrdiff_t(at + len));
            break;
        }
        }
    }
}


} // namespace kq::fuzz
