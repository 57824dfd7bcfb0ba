#pragma once
// The part every fuzz driver shares: options, corpus, the run loop, and the
// input written to "fuzz-crash.bin" when a fault stops the run. Each driver
// brings the mutations that suit its inputs.

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size);

namespace kq::fuzz {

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

using Mutator = void (*)(Bytes& input, Rng& rng, const std::vector<Bytes>& corpus);

struct DriverSettings {
    size_t maxInput;       // corpus files above it are left out
    unsigned clockEvery;   // runs between looks at the clock
    unsigned keepOneIn;    // one mutant in this many joins the corpus...
    size_t maxCorpus;      // ...while it is smaller than this
};

// Text mutations: byte flips, random bytes, erased and duplicated ranges,
// pieces of other inputs, and grammar tokens ("" stands for a NUL byte).
void MutateText(Bytes& input, Rng& rng, const std::vector<Bytes>& corpus, const char* const* tokens, size_t tokenCount);

// Arguments: [--seconds S] [--runs N] [--seed X] corpus folders or files.
// Runs the seeds and every corpus file, then mutants until time or runs end.
int RunFuzzDriver(int argc, char** argv, std::vector<Bytes> seeds, Mutator mutate, const DriverSettings& settings);

} // namespace kq::fuzz
