// Runs a libFuzzer-style target over binary file formats without libFuzzer:
// the target's own generated seeds and every file of the given corpus
// folders first, then random mutations of them until the time or the run
// count is used up. Mutations favour whole little-endian 32-bit fields with
// telling values (sizes, counts and offsets are what a hostile file plays
// with). A fault aborts; the input that caused it is written to
// "fuzz-crash.bin" first, and the run is reproducible from its --seed.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size);
// Seeds the target makes itself (small documents made by the program).
std::vector<std::vector<std::uint8_t>> FuzzSeeds();

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr size_t kMaxInput = 1 << 20;

const Bytes* g_current = nullptr;

void onFault(int signal)
{
    if (g_current) {
        const int fd = ::open("fuzz-crash.bin", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(fd, g_current->data(), g_current->size());
            ::close(fd);
        }
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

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
    if (b.size() > kMaxInput)
        b.resize(kMaxInput);
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = 30;
    long runs = 1000000;
    std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    std::vector<Bytes> corpus = FuzzSeeds();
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
            std::error_code ec;
            if (std::filesystem::is_directory(a, ec)) {
                for (const auto& e : std::filesystem::directory_iterator(a, ec))
                    if (e.is_regular_file(ec))
                        files.push_back(e.path());
            } else if (std::filesystem::is_regular_file(a, ec)) {
                files.push_back(a);
            }
            std::sort(files.begin(), files.end());
            for (const auto& f : files) {
                std::ifstream in(f, std::ios::binary);
                Bytes bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
                if (bytes.size() <= kMaxInput)
                    corpus.push_back(std::move(bytes));
            }
        }
    }
    if (corpus.empty())
        corpus.emplace_back();
    std::signal(SIGSEGV, onFault);
    std::signal(SIGABRT, onFault);
    std::signal(SIGBUS, onFault);
    std::signal(SIGFPE, onFault);
    for (const Bytes& b : corpus) {
        g_current = &b;
        LLVMFuzzerTestOneInput(b.data(), b.size());
    }

    Rng rng{seed ? seed : 1};
    const auto stop = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long done = 0;
    for (; done < runs; ++done) {
        if ((done & 63) == 0 && std::chrono::steady_clock::now() >= stop)
            break;
        Bytes b = corpus[rng.below(corpus.size())];
        mutate(b, rng, corpus);
        g_current = &b;
        LLVMFuzzerTestOneInput(b.data(), b.size());
        g_current = nullptr;
        // Keep some of the mutants as further seeds.
        if (rng.below(32) == 0 && corpus.size() < 1024)
            corpus.push_back(std::move(b));
    }
    std::printf("%zu seeds, %ld mutated runs, seed %llu\n", corpus.size(), done, (unsigned long long)seed);
    return 0;
}
