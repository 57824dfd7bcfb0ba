// Runs a libFuzzer-style target without libFuzzer: every file of the given
// corpus folders first, then random mutations of them until the time or the
// run count is used up. A fault aborts (sanitizers report it); the run is
// reproducible from its --seed.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Rng {
    std::uint64_t s;
    std::uint64_t next()
    {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    size_t below(size_t n) { return n ? size_t(next() % n) : 0; }
};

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
    if (b.size() > 64 * 1024)
        b.resize(64 * 1024);
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = 30;
    long runs = 1000000;
    std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    std::vector<Bytes> corpus;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (a == "--runs" && i + 1 < argc) {
            runs = std::atol(argv[++i]);
        } else if (a == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 0);
        } else {
            std::vector<std::filesystem::path> files;
            if (std::filesystem::is_directory(a)) {
                for (const auto& e : std::filesystem::directory_iterator(a))
                    files.push_back(e.path());
            } else {
                files.push_back(a);
            }
            std::sort(files.begin(), files.end());
            for (const auto& f : files) {
                std::ifstream in(f, std::ios::binary);
                corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        }
    }
    if (corpus.empty())
        corpus.emplace_back();
    for (const Bytes& b : corpus)
        LLVMFuzzerTestOneInput(b.data(), b.size());

    Rng rng {seed ? seed : 1};
    const auto stop = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long done = 0;
    for (; done < runs; ++done) {
        if ((done & 255) == 0 && std::chrono::steady_clock::now() >= stop)
            break;
        Bytes b = corpus[rng.below(corpus.size())];
        mutate(b, rng, corpus);
        LLVMFuzzerTestOneInput(b.data(), b.size());
        // Keep some of the mutants as further seeds.
        if (rng.below(64) == 0 && corpus.size() < 4096)
            corpus.push_back(std::move(b));
    }
    std::printf("%zu seeds, %ld mutated runs, seed %llu\n", corpus.size(), done, (unsigned long long)seed);
    return 0;
}
