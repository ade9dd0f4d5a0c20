#include "tests/korva-opt/opt_harness.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "tests/support/work_dir.hpp"

namespace opt_test {

namespace fs = std::filesystem;

namespace {

int next_run = 0;

}  // namespace

Started start_korva_opt(const std::vector<std::string>& args, const RunSettings& settings) {
    Started s;
    const int n = next_run++;
    s.out = fs::temp_directory_path() /
            (".korva-opt-out-" + std::to_string(getpid()) + "-" + std::to_string(n));
    s.err = fs::temp_directory_path() /
            (".korva-opt-err-" + std::to_string(getpid()) + "-" + std::to_string(n));
    std::vector<std::string> argv;
    if (settings.ranks > 0) {
        argv = {"mpirun", "--oversubscribe", "-np", std::to_string(settings.ranks)};
    }
    argv.push_back(std::string(KORVA_BINARY_DIR) + "/korva-opt");
    argv.insert(argv.end(), args.begin(), args.end());
    s.pid = fork();
    if (s.pid == 0) {
        if (settings.ranks > 0 && geteuid() == 0) {
            setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
            setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
        }
        if (settings.ranks > 0) {
            // Open MPI keeps allocations of its own until the process ends.
            const char* asan = getenv("ASAN_OPTIONS");
            setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
        }
        for (const auto& [name, value] : settings.env) setenv(name.c_str(), value.c_str(), 1);
        const int out = open(s.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(s.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = open("/dev/null", O_RDONLY);
        dup2(out, 1);
        dup2(err, 2);
        dup2(null, 0);
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
        std::vector<char*> c;
        for (std::string& a : argv) c.push_back(a.data());
        c.push_back(nullptr);
        execvp(c[0], c.data());
        _exit(127);
    }
    return s;
}

Outcome finish(const Started& s) {
    Outcome r;
    int status = 0;
    waitpid(s.pid, &status, 0);
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    r.out = testing_support::read_file(s.out);
    r.err = testing_support::read_file(s.err);
    fs::remove(s.out);
    fs::remove(s.err);
    return r;
}

Outcome run_korva_opt(const std::vector<std::string>& args, const RunSettings& settings) {
    return finish(start_korva_opt(args, settings));
}

std::vector<std::string> small_search(int evaluations) {
    return {"--from",         "50",
            "--to",           "54",
            "--boom-max",     "3m",
            "--elements-max", "6",
            "--evaluations",  std::to_string(evaluations)};
}

std::vector<std::string> folder_names() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::current_path())) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<pid_t> children_of(pid_t pid) {
    std::vector<pid_t> kids;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "children");
        for (pid_t k; in >> k;) kids.push_back(k);
    }
    return kids;
}

}  // namespace opt_test
