// Text grammars: mutations splice in pieces of the page markup so that
// random inputs reach deep into the reader.
#include "FuzzDriverCore.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using kq::fuzz::Bytes;
using kq::fuzz::Rng;

// Pieces of the grammar the mutations splice in, so that random inputs
// reach deep into the reader.
const char* const kTokens[] = {
    "<Z S0 >", "<Z S1 ", "<Y ", "<T>", "<@>", "<%>", "<$FF000001>", "<$FF000002>", "<$FF000003>",
    "<$00000005>", "<$6f000001>", "<$03000000>", "<D>", "<d>", "<F>", "<f>", "<R>", "<r>", "&amp;",
    "&lt;", "&#233;", "&", "F\"Arial\" ", "F\"", "c00FF00 ", "s12 ", "y3 ", "p1 ", "i1 ", "g1 ",
    "A2 ", "N6 ", "I-20 ", "S-1 ", "Y4 ", "C0000FF ", "-999999999999 ", ">", "<", " ", "" /* NUL */,
};

void mutate(Bytes& b, Rng& rng, const std::vector<Bytes>& corpus)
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
            const char* t = kTokens[rng.below(std::size(kTokens))];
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

} // namespace

int main(int argc, char** argv)
{
    return kq::fuzz::RunFuzzDriver(argc, argv, {}, mutate, {64 * 1024, 256, 64, 4096});
}
