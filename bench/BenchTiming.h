#pragma once
// Timing helpers shared by the benchmarks: every figure is reported beside a baseline measured in the
// same run, so the ratios hold on a busy machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <type_traits>

namespace bench {

using Clock = std::chrono::steady_clock;

// Nanoseconds of one call of body, the best of `rounds` timed batches of `batch` calls. A body that
// takes an int is given the call's index within the batch.
template <class F>
double BestNs(int rounds, int batch, F&& body)
{
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        const auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i) {
            if constexpr (std::is_invocable_v<F&, int>)
                body(i);
            else
                body();
        }
        const auto t1 = Clock::now();
        best = std::min(best, std::chrono::duration<double, std::nano>(t1 - t0).count() / batch);
    }
    return best;
}

// Runs body once per iteration and reports its mean time as a multiple of baselineNs.
template <class F>
void MeasureAgainst(benchmark::State& state, double baselineNs, F&& body)
{
    std::int64_t n = 0;
    const auto t0 = Clock::now();
    for (auto _ : state) {
        body();
        ++n;
    }
    const auto t1 = Clock::now();
    const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count() / static_cast<double>(n);
    state.counters["x_base"] = ns / baselineNs;
    state.counters["base_us"] = baselineNs / 1000.0;
}

} // namespace bench
