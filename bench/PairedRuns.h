#pragma once
// How a benchmark weighs a program path against its floor (plain SQLite, or a plain file copy,
// doing the same reads and writes): both run in one loop, a floor run and a path run per
// repetition, the order turned round every repetition, after one untimed round of each so both
// start from the same warm cache. The printed figure is the median of the repetitions' ratios.
//
// Why: the load of a shared machine changes from second to second. Timing all floor runs first and
// all path runs after compares runs made under different loads, and a mean carries one stalled run
// into the figure; ratios swung by up to twice between two runs that way. A floor run and a path
// run made next to each other see the same load, and the median drops the odd stalled pair.
//
// TB_BENCH_SIDE=path (or floor) runs one side only, so a profiler (callgrind, perf) counts the work
// of that side alone.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace tb::bench {

// The seconds `work` took on the steady clock.
template <class Work> double Seconds(Work &&work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One side of a comparison: prepares what it needs, runs the timed part, tidies up; returns the
// seconds of the timed part alone.
using TimedRun = std::function<double()>;

struct PairedResult {
    double floorSeconds = 0;    // the medians of each side's repetitions
    double pathSeconds = 0;
    double ratio = 0;           // the median of the repetitions' path / floor ratios
    double lowRatio = 0;        // the lowest and highest of them
    double highRatio = 0;
    int repetitions = 0;
};

inline double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Runs `floor` and `path` interleaved for every iteration of `state` (register it with
// UseManualTime: an iteration's time is the path's), sets the counters floor_ms, path_ms and
// `counter` (the median ratio), and prints one line naming `what`.
inline PairedResult RunPaired(benchmark::State &state, const char *what, const TimedRun &floor, const TimedRun &path,
                              const char *counter = "x_plain", int warmRounds = 1)
{
    const char *side = std::getenv("TB_BENCH_SIDE");
    const bool runFloor = !side || std::strcmp(side, "path") != 0;
    const bool runPath = !side || std::strcmp(side, "floor") != 0;
    for (int w = 0; w < warmRounds; ++w) {
        if (runFloor) floor();
        if (runPath) path();
    }
    std::vector<double> floors, paths, ratios;
    int repetition = 0;
    for (auto _ : state) {
        double f = 0, p = 0;
        if (repetition++ % 2 == 0) {
            if (runFloor) f = floor();
            if (runPath) p = path();
        } else {
            if (runPath) p = path();
            if (runFloor) f = floor();
        }
        state.SetIterationTime(runPath ? p : f);
        floors.push_back(f);
        paths.push_back(p);
        if (f > 0 && p > 0) ratios.push_back(p / f);
    }
    PairedResult r;
    r.floorSeconds = Median(floors);
    r.pathSeconds = Median(paths);
    r.ratio = Median(ratios);
    r.repetitions = int(paths.size());
    if (!ratios.empty()) {
        r.lowRatio = *std::min_element(ratios.begin(), ratios.end());
        r.highRatio = *std::max_element(ratios.begin(), ratios.end());
    }
    state.counters["floor_ms"] = r.floorSeconds * 1000;
    state.counters["path_ms"] = r.pathSeconds * 1000;
    state.counters[counter] = r.ratio;
    std::fprintf(stderr, "%s: %.2f ms, floor %.2f ms, median ratio %.2f of %d (%.2f-%.2f)\n", what, r.pathSeconds * 1000,
                 r.floorSeconds * 1000, r.ratio, r.repetitions, r.lowRatio, r.highRatio);
    return r;
}

} // namespace tb::bench
