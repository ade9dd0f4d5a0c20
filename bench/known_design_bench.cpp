// The known-design search: a typical fit, and the worst cases, which run
// to the step limit or until FA leaves single precision and end as a
// run-time error.  Also the gain estimate that every summary runs.
#include <benchmark/benchmark.h>

#include "console/runtime_error.hpp"
#include "designer/calc/gain_estimate.hpp"
#include "designer/entry/basis.hpp"

namespace {

designer::Design known_design(float N, float BL, float D1K) {
    designer::Design g;
    g.F1 = 14;
    g.FH = 30;
    g.FA = 39;
    g.N = N;
    g.BL = BL;
    g.TAU = designer::tau_for_elements(g.F1, g.FA, g.N, g.LOG10E);
    g.KNOWN = std::string(1, 'Y');  // not a literal: GCC 12 warns falsely on that
    g.D1K = D1K;
    g.D1TOL = 0.001f;
    return g;
}

void run_search(benchmark::State& state, float N, float BL, float D1K) {
    for (auto _ : state) {
        designer::Design g = known_design(N, BL, D1K);
        try {
            designer::fit_first_spacing(g);
        } catch (const console::RuntimeError&) {
        }
        benchmark::DoNotOptimize(g.D[1]);
    }
}

// About a thousand steps down to FH near 11 MHz.
void BM_KnownDesignTypical(benchmark::State& state) { run_search(state, 10, 400, 45); }
// A boom so long that single precision cannot hold D(1) to the tolerance:
// the search runs to its step limit.
void BM_KnownDesignStepLimit(benchmark::State& state) { run_search(state, 10, 1e7f, 1.3e6f); }
// Just short of the boom: FA grows until it overflows single precision.
void BM_KnownDesignOverflow(benchmark::State& state) { run_search(state, 50, 400, 399.99f); }

void BM_GainEstimate(benchmark::State& state) {
    float tau = 0.76f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(designer::gain_and_fb(tau, 0.17f));
        tau = tau < 0.98f ? tau + 0.001f : 0.76f;
    }
}

}  // namespace

BENCHMARK(BM_KnownDesignTypical)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KnownDesignStepLimit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KnownDesignOverflow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GainEstimate);
