// korva-nec's speed on the typical design (11 elements) and on a design
// of 60, 33 points each: the whole analysis with its refinement, and the
// asked points alone side by side with one nec2c process running the same
// sweep, which gives the speed-up over running nec2c once.  The processes
// are korva-nec's default (the CPUs it may use, fewer for a large deck)
// or 8.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "analysis/source.hpp"
#include "analysis/summary.hpp"
#include "analysis/sweep.hpp"
#include "nec/engine.hpp"

namespace {

using namespace analysis;
using Clock = std::chrono::steady_clock;

struct Prepared {
    Source source;
    SweepSettings settings;
};

Prepared prepare(const char* design) {
    AnalysisRequest o;
    o.file = std::string(KORVA_FIXTURE_DIR) + "/designer/" + design;
    Source source = load_source(o);
    SweepSettings settings = sweep_settings(o, source);
    return {std::move(source), settings};
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The whole analysis as korva-nec runs it, refinement included.
void whole(benchmark::State& state, const char* design) {
    const auto nec2c = find_nec2c();
    if (!nec2c) return state.SkipWithError("nec2c not found (Debian package nec2c)");
    const Prepared p = prepare(design);
    double reading = 0, total = 0;
    std::size_t points = 0, segments = 0;
    for (auto _ : state) {
        Engine engine(*nec2c, p.settings.chunks);
        const auto start = Clock::now();
        const SweepResult sweep = run_sweep(*p.source.deck, p.settings, engine);
        benchmark::DoNotOptimize(summarise(sweep, p.source.estimate));
        const double took = seconds_since(start);
        state.SetIterationTime(took);
        total += took;
        reading += engine.read_time().count();
        points = sweep.points.size();
        segments = sweep.structure.size();
    }
    state.counters["jobs"] = p.settings.chunks > 0 ? p.settings.chunks : default_jobs(segments);
    state.counters["points"] = double(points);
    // The threads' time reading output, against the wall time of the whole.
    state.counters["read_share"] = reading / total;
}

// The asked points alone against one nec2c process over the same cards:
// the speed-up and the target 0.6 x min(jobs, points).  The
// argument is --jobs, 0 for the default.
void against_one_process(benchmark::State& state, const char* design) {
    const auto nec2c = find_nec2c();
    if (!nec2c) return state.SkipWithError("nec2c not found (Debian package nec2c)");
    Prepared p = prepare(design);
    // The same cards as the single process runs: no refinement, and no
    // second cuts through a beam off the boom.
    p.settings.levels = 0;
    p.settings.second_cuts = false;
    if (state.range(0) > 0) p.settings.chunks = int(state.range(0));
    double ours = 0, one = 0;
    std::size_t segments = 0;
    for (auto _ : state) {
        Engine engine(*nec2c, p.settings.chunks);
        auto start = Clock::now();
        const SweepResult sweep = run_sweep(*p.source.deck, p.settings, engine);
        const double took = seconds_since(start);
        segments = sweep.structure.size();
        state.SetIterationTime(took);
        ours += took;

        Engine single(*nec2c);
        start = Clock::now();
        benchmark::DoNotOptimize(single.run({{whole_sweep_deck(*p.source.deck, p.settings),
                                              p.settings.points, std::chrono::hours(1)}}));
        one += seconds_since(start);
    }
    const double n = double(state.iterations());
    state.counters["one_process_s"] = one / n;
    state.counters["speedup"] = one / ours;
    const int jobs = p.settings.chunks > 0 ? p.settings.chunks : default_jobs(segments);
    state.counters["jobs"] = jobs;
    state.counters["target"] = 0.6 * std::min(jobs, p.settings.points);
}

void BM_TypicalDesign(benchmark::State& state) { whole(state, "typical.lpd"); }
void BM_SixtyElements(benchmark::State& state) { whole(state, "sixty.lpd"); }
void BM_TypicalDesignAgainstOneNec2c(benchmark::State& state) {
    against_one_process(state, "typical.lpd");
}
void BM_SixtyElementsAgainstOneNec2c(benchmark::State& state) {
    against_one_process(state, "sixty.lpd");
}

}  // namespace

BENCHMARK(BM_TypicalDesign)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_TypicalDesignAgainstOneNec2c)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Arg(0)
    ->Arg(8);
BENCHMARK(BM_SixtyElements)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SixtyElementsAgainstOneNec2c)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Arg(0)
    ->Arg(8);
