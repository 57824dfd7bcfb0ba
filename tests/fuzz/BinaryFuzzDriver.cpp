// Binary file formats: mutations favour whole little-endian 32-bit fields
// with telling values (sizes, counts and offsets are what a hostile file
// plays with). The target adds seeds of its own making.
#include "FuzzDriverCore.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// Seeds the target makes itself (small documents made by the program).
std::vector<std::vector<std::uint8_t>> FuzzSeeds();

namespace {

using kq::fuzz::Bytes;
using kq::fuzz::Rng;

constexpr size_t kMaxInput = 1 << 20;

const std::int32_t kInteresting[] = {0, 1, -1, 2, 7, 25, 26, 27, 255, 256, 668, 1978, 2294, 65535, 65536,
                                     0x7FFFFFFF, INT32_MIN, 0x00FFFFFF, 0x01000000, 0x7FFFFFF0, -2};

void putI32(Bytes& b, size_t at, std::int32_t v)
{
    for (int i = 0; i < 4 && at + size_t(i) < b.size(); ++i)
        b[at + size_t(i)] = std::uint8_t(std::uint32_t(v) >> (8 * i));
}

void mutate(Bytes& b, Rng& rng, const std::vector<Bytes>& corpus)
{
    const int n = 1 + int(rng.below(4));
    for (int k = 0; k < n; ++k) {
        switch (rng.below(8)) {
        case 0: // flip a bit
            if (!b.empty())
                b[rng.below(b.size())] ^= std::uint8_t(1u << rng.below(8));
            break;
        case 1: // random byte
            if (!b.empty())
                b[rng.below(b.size())] = std::uint8_t(rng.next());
            break;
        case 2:
        case 3: { // a telling 32-bit value, often in the header and tables
            if (b.size() < 4)
                break;
            size_t at = rng.below(b.size() - 3);
            if (rng.below(2) == 0 && b.size() > 2400)
                at = 1600 + rng.below(800);
            std::int32_t v = kInteresting[rng.below(std::size(kInteresting))];
            if (rng.below(4) == 0)
                v = std::int32_t(b.size() - rng.below(64));
            putI32(b, at, v);
            break;
        }
        case 4: // truncate
            if (!b.empty())
                b.resize(rng.below(b.size()));
            break;
        case 5: { // erase a range
            if (b.empty())
                break;
            const size_t at = rng.below(b.size());
            const size_t len = 1 + rng.below(std::min<size_t>(64, b.size() - at));
            b.erase(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + len));
            break;
        }
        case 6: { // duplicate a range
            if (b.empty())
                break;
            const size_t at = rng.below(b.size());
            const size_t len = 1 + rng.below(std::min<size_t>(700, b.size() - at));
            Bytes piece(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + len));
            b.insert(b.begin() + std::ptrdiff_t(rng.below(b.size() + 1)), piece.begin(), piece.end());
            break;
        }
        default: { // splice another input
            const Bytes& other = corpus[rng.below(corpus.size())];
            if (other.empty() || b.empty())
                break;
            const size_t at = rng.below(other.size());
            const size_t len = 1 + rng.below(std::min<size_t>(4096, other.size() - at));
            const size_t to = rng.below(b.size());
            for (size_t i = 0; i < len && to + i < b.size(); ++i)
                b[to + i] = other[at + i];
            break;
        }
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    return kq::fuzz::RunFuzzDriver(argc, argv, FuzzSeeds(), mutate, {kMaxInput, 64, 32, 1024});
}
