/*
 * Runs a fuzz target from an ordinary main: first every input of the corpus as it is, then mutated
 * copies until the run count or the time is used up. The input being run is published in a global,
 * from which the signal handler saves it to disk if the target faults. Some mutated inputs join
 * the corpus, so later mutations build on earlier ones. MutateText supplies the edits for text
 * formats and leaves the size limit to the driver.
 */
#include "FuzzDriverCore.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace kq::fuzz {

namespace {

// Points at the caller's buffer only while the target runs. It is null otherwise, so a fault
// between runs writes no file.
const Bytes* g_current = nullptr;

// Only async-signal-safe calls: the input goes to disk, then the fault goes on.
void onFault(int signal)
{
    if (g_current) {
        // Created in the working directory, replacing the file of an earlier crash.
        const int fd = ::open("fuzz-crash.bin", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(fd, g_current->data(), g_current->size());
            ::close(fd);
        }
    }
    // With the default action back in place, the raised signal ends the process, and whoever
    // started it sees the real fault instead of a normal exit.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void run(const Bytes& input)
{
    g_current = &input;
    LLVMFuzzerTestOneInput(input.data(), input.size());
    g_current = nullptr;
}

void addFiles(const std::string& name, std::vector<Bytes>& corpus, size_t maxInput)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    // With the error code a name that does not exist adds nothing and throws nothing. Directories
    // are read one level deep.
    std::error_code ec;
    if (fs::is_directory(name, ec)) {
        for (const auto& e : fs::directory_iterator(name, ec))
            if (e.is_regular_file(ec))
                files.push_back(e.path());
    } else if (fs::is_regular_file(name, ec)) {
        files.push_back(name);
    }
    // Directory order is unspecified. Sorting gives each file a fixed corpus position, which a
    // repeated seed needs to pick the same inputs.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        Bytes bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
        // A file over the limit is left out whole, not cut.
        if (bytes.size() <= maxInput)
            corpus.push_back(std::move(bytes));
    }
}

} // namespace

int RunFuzzDriver(int argc, char** argv, std::vector<Bytes> corpus, Mutator mutate, const DriverSettings& settings)
{
    double seconds = 30;
    long runs = 1000000;
    std::uint64_t seed = 0x9E3779B97F4A7C15ull;
    for (int i = 1; i < argc; ++i) {
        // An argument that is not a known option followed by a value is taken as a file or
        // directory name.
        const std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (a == "--runs" && i + 1 < argc)
            runs = std::atol(argv[++i]);
        else if (a == "--seed" && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 0);
        else
            addFiles(a, corpus, settings.maxInput);
    }
    // A machine with few cores runs shorter bounds, so the suite keeps its pace;
    // every target still runs its seeds and mutations.
    if (const char* scale = std::getenv("KQ_FUZZ_TIME_SCALE")) {
        // A value of 0.5 turns the default 30 seconds into 15. Text that is no number reads as 0
        // and is ignored, as are values above 1.
        const double f = std::atof(scale);
        if (f > 0 && f <= 1)
            seconds *= f;
    }
    // Later picks index into the corpus by its size, so it must hold at least one input, if only
    // an empty one.
    if (corpus.empty())
        corpus.emplace_back();
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE})
        std::signal(sig, onFault);
    // The corpus runs in full before the clock starts, whatever the time limit.
    for (const Bytes& b : corpus)
        run(b);

    Rng rng{seed ? seed : 1};
    const auto stop = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long done = 0;
    for (; done < runs; ++done) {
        // The clock is read only once every clockEvery runs, so a run may go slightly past the
        // limit. The setting must not be 0.
        if (done % settings.clockEvery == 0 && std::chrono::steady_clock::now() >= stop)
            break;
        Bytes b = corpus[rng.below(corpus.size())];
        mutate(b, rng, corpus);
        if (b.size() > settings.maxInput)
            b.resize(settings.maxInput);
        run(b);
        if (rng.below(settings.keepOneIn) == 0 && corpus.size() < settings.maxCorpus)
            corpus.push_back(std::move(b));
    }
    std::printf("%zu seeds, %ld mutated runs, seed %llu\n", corpus.size(), done, (unsigned long long)seed);
    return 0;
}

void MutateText(Bytes& b, Rng& rng, const std::vector<Bytes>& corpus, const char* const* tokens, size_t tokenCount)
{
    const int n = 1 + int(rng.below(8));
    for (int k = 0; k < n; ++k) {
        switch (rng.below(7)) {
        case 0: // flip a byte
            if (!b.empty())
                b[rng.below(b.size())] ^= std::uint8_t(1u << rng.below(8));
            break;
        case 1: // random byte
            // Inserts rather than overwrites. The + 1 allows the end as a position, so it works on
            // an empty input too.
            b.insert(b.begin() + std::ptrdiff_t(rng.below(b.size() + 1)), std::uint8_t(rng.next()));
            break;
        case 2: { // erase a range
            if (b.empty())
                break;
            const size_t at = rng.below(b.size());
            // Capped by what is left: with 10 bytes and a start at 7, at most 3 are erased.
            const size_t len = 1 + rng.below(std::min<size_t>(16, b.size() - at));
            b.erase(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + len));
            break;
        }
        case 3:
        case 4: { // grammar token
            const char* t = tokens[rng.below(tokenCount)];
            // A token of length zero inserts its terminator, one NUL byte, which strlen could not
            // count.
            const size_t len = *t ? std::strlen(t) : 1;
            b.insert(b.begin() + std::ptrdiff_t(rng.below(b.size() + 1)), t, t + len);
            break;
        }
        case 5: { // duplicate a range
            if (b.empty())
                break;
            const size_t at = rng.below(b.size());
            const size_t len = 1 + rng.below(std::min<size_t>(64, b.size() - at));
            // Copied out first, because inserting a vector's own range into itself is not allowed.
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
