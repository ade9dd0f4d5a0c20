// korva-opt's speed, side by side in one run.  The limit of a search is
// the nec2c CPU time of its evaluations divided by the processes it runs
// at once; `over_limit` is the search's wall time against that limit
// (the search itself and idle cores cost the rest).  The ranks benchmark
// runs the same search as 2 ranks of 7 jobs and as 1 rank of 14, the same
// seed, and reports the throughput of the first against the second.
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

namespace {

struct Run {
    int evaluations = 0;
    double seconds = 0;  // the search's wall time
    double cpu = 0;      // nec2c's CPU time in it
    bool ok = false;
};

// korva-opt's closing line: "Search: N evaluations (...) in W s, nec2c C CPU-s",
// from a run in a folder of its own, removed afterwards.
Run run(const std::string& args) {
    std::string folder =
        (std::filesystem::temp_directory_path() / "korva-opt-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) return {};
    const std::string command = "cd '" + folder +
                                "' && OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 " +
                                args + " 2>&1";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        while (std::size_t n = fread(buffer.data(), 1, buffer.size(), p))
            out.append(buffer.data(), n);
        pclose(p);
    }
    std::error_code ignored;  // a folder left behind costs nothing but room
    std::filesystem::remove_all(folder, ignored);
    Run r;
    std::smatch m;
    static const std::regex line(
        R"(Search: (\d+) evaluations \(\d+ within the search's limits\) in ([0-9.]+) s, nec2c ([0-9.]+) CPU-s)");
    if (std::regex_search(out, m, line)) {
        r.evaluations = std::stoi(m[1]);
        r.seconds = std::stod(m[2]);
        r.cpu = std::stod(m[3]);
        r.ok = true;
    }
    return r;
}

const std::string program = KORVA_OPT_PROGRAM;

void search(benchmark::State& state, const std::string& problem, int jobs) {
    const std::string args = program + " " + problem + " --jobs " + std::to_string(jobs);
    Run r;
    for (auto _ : state) {
        r = run(args);
        if (!r.ok) return state.SkipWithError("korva-opt gave no search line");
        state.SetIterationTime(r.seconds);
    }
    state.counters["evaluations"] = r.evaluations;
    state.counters["cpu_per_evaluation"] = r.cpu / r.evaluations;
    state.counters["limit_s"] = r.cpu / jobs;
    state.counters["over_limit"] = r.seconds / (r.cpu / jobs);
}

void ranks(benchmark::State& state, const std::string& problem) {
    Run two, one;
    for (auto _ : state) {
        two = run("mpirun --oversubscribe --bind-to none -np 2 " + program + " " + problem +
                  " --jobs 7");
        one = run(program + " " + problem + " --jobs 14");
        if (!two.ok || !one.ok) return state.SkipWithError("korva-opt gave no search line");
        state.SetIterationTime(two.seconds + one.seconds);
    }
    state.counters["s_2x7"] = two.seconds;
    state.counters["s_1x14"] = one.seconds;
    // Evaluations a second, two ranks of 7 against one of 14.
    state.counters["throughput_ratio"] =
        (two.evaluations / two.seconds) / (one.evaluations / one.seconds);
}

const std::string hf = "--from 14 --to 30 --boom-max 24.2m --elements-max 16";
const std::string six = "--from 50 --to 54 --boom-max 3m";

BENCHMARK_CAPTURE(search, hf_800_on_15, hf, 15)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(search, six_800_on_15, six, 15)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(ranks, hf_300, hf + " --evaluations 300")
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
