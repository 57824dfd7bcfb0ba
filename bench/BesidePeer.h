#pragma once
// Runs our operation and its peer's in turn, in the same iterations, so one
// row shows both figures and their ratio. Register with ->UseManualTime():
// the row's time is ours alone.

#include <benchmark/benchmark.h>

#include <chrono>

#include <malloc.h>

namespace kq::bench {

// With an untimed step before each of our runs (idle work the previous run
// left, finished as a person's pause would finish it), and one before each
// of the peer's.
template <class Between, class Ours, class BeforePeer, class Peer>
void RunBesidePeerAfter(benchmark::State& state, Between&& between, Ours&& ours, BeforePeer&& beforePeer,
                        Peer&& peer)
{
    using Clock = std::chrono::steady_clock;
    double oursSeconds = 0;
    double peerSeconds = 0;
    for (auto _ : state) {
        between();
        const auto t0 = Clock::now();
        ours();
        const auto t1 = Clock::now();
        beforePeer();
        const auto t2 = Clock::now();
        peer();
        const auto t3 = Clock::now();
        const double mine = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(mine);
        oursSeconds += mine;
        peerSeconds += std::chrono::duration<double>(t3 - t2).count();
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = oursSeconds * 1000 / n;
    state.counters["peer_ms"] = peerSeconds * 1000 / n;
    state.counters["ratio"] = peerSeconds > 0 ? oursSeconds / peerSeconds : 0;
}

template <class Between, class Ours, class Peer>
void RunBesidePeerAfter(benchmark::State& state, Between&& between, Ours&& ours, Peer&& peer)
{
    RunBesidePeerAfter(state, between, ours, [] {}, peer);
}

template <class Ours, class Peer>
void RunBesidePeer(benchmark::State& state, Ours&& ours, Peer&& peer)
{
    RunBesidePeerAfter(state, [] {}, ours, [] {}, peer);
}

// Each side starts from a heap the other has tidied away, untimed: neither
// pays for the small blocks the other freed, nor faults in the pages it gave
// back to the system.
inline void SettleHeap()
{
    malloc_trim(0);
}

} // namespace kq::bench
