// Times a baseline and the measured code alternately in every iteration of a manual-time benchmark,
// each going first in turn so that neither gains from the other's warm caches, and reports their
// ratio as the counter RatioReporter reads.
#pragma once

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace Bench
{
struct AlternateTotals
{
    double baselineSeconds = 0;
    double measuredSeconds = 0;
};

// measured returns false when it fails, which ends the benchmark with the error text. between runs
// after both sides, untimed.
template <typename Measured, typename Baseline, typename Between>
AlternateTotals Alternate(benchmark::State& state, Measured&& measured, Baseline&& baseline,
                          Between&& between, const char* error)
{
    using Clock = std::chrono::steady_clock;
    AlternateTotals totals;
    bool measuredFirst = false;
    for (auto _ : state) {
        double seconds[2] = {0, 0};
        for (int turn = 0; turn < 2; ++turn) {
            const bool measuring = (turn == 0) == measuredFirst;
            const Clock::time_point start = Clock::now();
            if (measuring) {
                if (!measured()) {
                    state.SkipWithError(error);
                    return totals;
                }
            } else {
                baseline();
            }
            seconds[measuring ? 1 : 0] = std::chrono::duration<double>(Clock::now() - start).count();
        }
        measuredFirst = !measuredFirst;
        totals.baselineSeconds += seconds[0];
        totals.measuredSeconds += seconds[1];
        state.SetIterationTime(seconds[0] + seconds[1]);
        between();
    }
    state.counters[kRatioCounter] =
        totals.baselineSeconds > 0 ? totals.measuredSeconds / totals.baselineSeconds : 0;
    return totals;
}
}
