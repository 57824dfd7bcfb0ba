#pragma once
// Reading a page builds some 25 MB of character records a megabyte of text
// and closing it frees them. A running program keeps its heap; with the
// default trim threshold every iteration would hand those pages back to
// the system and fault them in again, which on virtual machines costs more
// than the reading. Included once per benchmark program, before main runs;
// KQ_BENCH_COLD_HEAP=1 measures with the default heap.

#include <malloc.h>

#include <cstdlib>

namespace kq::bench {
namespace {

// Set before main runs.
const bool kWarmHeap = [] {
    if (std::getenv("KQ_BENCH_COLD_HEAP"))
        return false;
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    return true;
}();

} // namespace
} // namespace kq::bench
