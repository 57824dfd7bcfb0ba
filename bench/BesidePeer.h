#pragma once
// Runs our operation and its peer's in turn, in the same iterations, so one
// row shows both figures and their ratio. Register with ->UseManualTime():
// the row's time is ours alone.

#include <benchmark/benchmark.h>

#include <chrono>

namespace kq::bench {

// With an untimed step before each of our runs (idle work the previous run
// left, finished as a person's pause would finish it).
template <class Between, class Ours, class Peer>
void RunBesidePeerAfter(benchmark::State& state, Between&& between, Ours&& ours, Peer&& peer)
{
    using Clock = std::chrono::steady_clock;
    double oursSeconds = 0;
    double peerSeconds = 0;
    for (auto _ : state) {
        between();
        const auto t0 = Clock::now();
        ours();
        const auto t1 = Clock::now();
        peer();
        const auto t2 = Clock::now();
        const double mine = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(mine);
        oursSeconds += mine;
        peerSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = oursSeconds * 1000 / n;
    state.counters["peer_ms"] = peerSeconds * 1000 / n;
    state.counters["ratio"] = peerSeconds > 0 ? oursSeconds / peerSeconds : 0;
}

template <class Ours, class Peer>
void RunBesidePeer(benchmark::State& state, Ours&& ours, Peer&& peer)
{
    RunBesidePeerAfter(state, [] {}, ours, peer);
}

} // namespace kq::bench
