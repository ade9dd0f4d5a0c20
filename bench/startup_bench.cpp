// korva27 in script mode from its start to the main menu (the keys "NN",
// then the script runs out), against an empty C++ program linked only with
// the C++ library, each started the same way (posix_spawn, the keys on
// standard input, the screens to /dev/null), turn about in one run: the
// medians and their ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "bench/bench_support.hpp"

extern char** environ;

namespace {

// Starts the program and waits for it to end; the seconds it took.
double run_once(const char* program) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "keys", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(program), nullptr};
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, &files, nullptr, argv, environ) != 0) std::abort();
    int status = 0;
    ::waitpid(pid, &status, 0);
    const auto t1 = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&files);
    return std::chrono::duration<double>(t1 - t0).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_StartToMainMenuAgainstEmptyProgram(benchmark::State& state) {
    bench::WorkDirectory dir;
    std::ofstream("keys") << "NN";
    ::setenv("KORVA_DISPLAY", "script", 1);
    std::vector<double> empty, korva27;
    for (auto _ : state) {
        empty.push_back(run_once(KORVA_EMPTY_PROGRAM));
        korva27.push_back(run_once(KORVA27_PROGRAM));
    }
    state.counters["empty_us"] = median(empty) * 1e6;
    state.counters["korva27_us"] = median(korva27) * 1e6;
    state.counters["ratio"] = median(korva27) / median(empty);
}
BENCHMARK(BM_StartToMainMenuAgainstEmptyProgram)->Unit(benchmark::kMillisecond);

}  // namespace
