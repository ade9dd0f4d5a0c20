// korva-nec's speed on the typical design (11 elements) and on a design
// of 60, 33 points each: the whole analysis with its refinement, and the
// asked points alone side by side with one nec2c process running the same
// sweep, which gives the speed-up over running nec2c once, and with the
// same sweep cut by hand into one nec2c process per job, which korva-nec
// should match.  The processes are korva-nec's default (the CPUs it may
// use, fewer for a large deck) or 8.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <vector>

#include "analysis/source.hpp"
#include "analysis/summary.hpp"
#include "analysis/sweep.hpp"
#include "bench/bench_support.hpp"
#include "nec/engine.hpp"

extern char** environ;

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

// The asked points cut by hand: `jobs` decks of nearly equal shares, one
// nec2c each, all started at once in the current directory, waited for.
void hand_cut(const std::string& nec2c, const Prepared& p, int jobs) {
    const int n = p.settings.points;
    std::vector<pid_t> children;
    for (int k = 0; k < jobs; ++k) {
        const int first = k * n / jobs, last = (k + 1) * n / jobs;
        if (first == last) continue;
        const std::string in = "piece" + std::to_string(k) + ".nec";
        const std::string out = "piece" + std::to_string(k) + ".out";
        std::ofstream(in, std::ios::binary)
            << whole_sweep_deck(*p.source.deck, p.settings, first, last - first);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"nec2c", "-i", in.c_str(), "-o", out.c_str(), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, nec2c.c_str(), &files, nullptr, const_cast<char**>(argv), environ) !=
            0) {
            std::abort();
        }
        posix_spawn_file_actions_destroy(&files);
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The asked points (no refinement, no second cuts: what a hand cut can
// ask) against the same frequencies cut by hand into as many processes as
// korva-nec runs at once, turn about: the medians and korva-nec's ratio
// to the hand cut.  The argument is --jobs, 0 for the default.  As a
// deck, the design's own deck is swept as korva-nec sweeps a .NEC file:
// the beam and the fed wire unknown, the full sphere.
void against_hand_cut(benchmark::State& state, const char* design, bool as_deck) {
    const auto nec2c = find_nec2c();
    if (!nec2c) return state.SkipWithError("nec2c not found (Debian package nec2c)");
    Prepared p = prepare(design);
    p.settings.levels = 0;
    p.settings.second_cuts = false;
    if (as_deck) {
        p.settings.beam.reset();
        p.settings.wire.reset();
        p.settings.symmetric = false;
    }
    if (state.range(0) > 0) p.settings.chunks = int(state.range(0));
    bench::WorkDirectory dir;
    std::vector<double> ours, hand;
    int jobs = 0;
    for (auto _ : state) {
        Engine engine(*nec2c, p.settings.chunks);
        auto start = Clock::now();
        const SweepResult sweep = run_sweep(*p.source.deck, p.settings, engine);
        ours.push_back(seconds_since(start));
        state.SetIterationTime(ours.back());
        jobs = p.settings.chunks > 0 ? p.settings.chunks : default_jobs(sweep.structure.size());

        start = Clock::now();
        hand_cut(nec2c->string(), p, jobs);
        hand.push_back(seconds_since(start));
    }
    state.counters["korva_nec_s"] = median(ours);
    state.counters["hand_cut_s"] = median(hand);
    state.counters["ratio"] = median(ours) / median(hand);
    state.counters["jobs"] = jobs;
}

void BM_TypicalDesign(benchmark::State& state) { whole(state, "typical.lpd"); }
void BM_SixtyElements(benchmark::State& state) { whole(state, "sixty.lpd"); }
void BM_TypicalDesignAgainstOneNec2c(benchmark::State& state) {
    against_one_process(state, "typical.lpd");
}
void BM_SixtyElementsAgainstOneNec2c(benchmark::State& state) {
    against_one_process(state, "sixty.lpd");
}
void BM_SixtyElementsAgainstHandCut(benchmark::State& state) {
    against_hand_cut(state, "sixty.lpd", false);
}
void BM_SixtyElementDeckAgainstHandCut(benchmark::State& state) {
    against_hand_cut(state, "sixty.lpd", true);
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
BENCHMARK(BM_SixtyElementsAgainstHandCut)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Arg(0);
BENCHMARK(BM_SixtyElementDeckAgainstHandCut)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Arg(0);
