#pragma once
// How long and with which seed the random-input runs go, from the
// environment:
//   KQ_GUI_FUZZ_SEED     the run's seed (a number, or "time" for a new one);
//                        each window's seed is printed and derives from it
//   KQ_GUI_FUZZ_SECONDS  seconds for every window, for long local runs
//   KQ_FUZZ_TIME_SCALE   a share (0-1] of the usual seconds, as the fuzz runs
//                        take it on fewer cores
//   KQ_GUI_FUZZ_STEPS    inputs per window at most: with the seed it replays
//                        a window's input up to the step a fault came at
//   KQ_GUI_FUZZ_WINDOW   only the windows whose name holds this text (or
//                        one of several, separated by commas)
//   KQ_GUI_FUZZ_TRACE    every input printed as it is sent
// The event loop counts as blocked after 2 s of the program's work, three
// times that in a sanitizer build, whose checks slow the same work as much.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>

#ifndef KQ_GUI_FUZZ_WORK_SLOWDOWN
#define KQ_GUI_FUZZ_WORK_SLOWDOWN 1
#endif

namespace kq::test {

struct RunSettings {
    std::uint64_t seed = 0x5EED109Full;
    double scale = 1;
    double fixedSeconds = 0;
    long steps = 0;
    std::string only;

    static const RunSettings& get()
    {
        static const RunSettings settings = [] {
            RunSettings s;
            if (const char* v = std::getenv("KQ_GUI_FUZZ_SEED"); v && *v)
                s.seed = std::string(v) == "time"
                             ? std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count())
                             : std::strtoull(v, nullptr, 0);
            if (const char* v = std::getenv("KQ_FUZZ_TIME_SCALE"); v && std::atof(v) > 0 && std::atof(v) <= 1)
                s.scale = std::atof(v);
            if (const char* v = std::getenv("KQ_GUI_FUZZ_SECONDS"); v && std::atof(v) > 0)
                s.fixedSeconds = std::atof(v);
            if (const char* v = std::getenv("KQ_GUI_FUZZ_STEPS"))
                s.steps = std::atol(v);
            if (const char* v = std::getenv("KQ_GUI_FUZZ_WINDOW"))
                s.only = v;
            std::printf("random input: seed %llu (KQ_GUI_FUZZ_SEED=%llu replays it)\n", (unsigned long long)s.seed,
                        (unsigned long long)s.seed);
            std::fflush(stdout);
            return s;
        }();
        return settings;
    }
    // The work a blocked loop is known by, in this build.
    static constexpr std::chrono::milliseconds loopLimit()
    {
        return std::chrono::milliseconds(2000 * KQ_GUI_FUZZ_WORK_SLOWDOWN);
    }
    double seconds(double usual) const
    {
        if (fixedSeconds > 0)
            return fixedSeconds;
        return steps > 0 ? 3600 : usual * scale; // a replay ends at its step
    }
    // Several texts are separated by commas.
    bool runs(const std::string& window) const
    {
        if (only.empty())
            return true;
        for (std::size_t from = 0; from <= only.size();) {
            const std::size_t comma = std::min(only.find(',', from), only.size());
            if (comma > from && window.find(only.substr(from, comma - from)) != std::string::npos)
                return true;
            from = comma + 1;
        }
        return false;
    }
};

} // namespace kq::test
