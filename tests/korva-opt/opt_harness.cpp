/*
 * Runs korva-opt as a child process and hands back what it printed and how it ended.
 * start_korva_opt() builds the command line, forks and, in the child, sets limits, environment,
 * descriptors and signals before the exec; the Started it returns holds the pid and the two
 * capture files. That value then goes to finish() or finish_within(), which reaps the child, reads
 * the files and removes them, so each run is finished once only. The other functions prepare a
 * test's arguments, scripts and limits, or look at its folder and processes.
 */
#include "tests/korva-opt/opt_harness.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include "tests/support/work_dir.hpp"

namespace opt_test {

namespace fs = std::filesystem;

namespace {

// Numbers the runs of this process; with the pid in the file name, test programs running side by
// side do not share capture files either.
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
    if (!settings.wrapper.empty()) argv.push_back(settings.wrapper);
    argv.push_back(std::string(KORVA_BINARY_DIR) + "/korva-opt");
    argv.insert(argv.end(), args.begin(), args.end());
    s.pid = fork();
    if (s.pid == 0) {
        setpgid(0, 0);  // a group of its own, which a timeout ends whole
        if (settings.memory_kib > 0) {
            const rlimit limit{rlim_t(settings.memory_kib) * 1024,
                               rlim_t(settings.memory_kib) * 1024};
            setrlimit(RLIMIT_AS, &limit);
        }
        // Open MPI's mpirun refuses to run as root unless both variables are set.
        if (settings.ranks > 0 && geteuid() == 0) {
            setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
            setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
        }
        if (settings.ranks > 0) {
            // Open MPI keeps allocations of its own until the process ends.
            const char* asan = getenv("ASAN_OPTIONS");
            // Appended last because a later sanitizer option overrides an earlier one; the
            // caller's other options stay in force.
            setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
        }
        // After the settings above, so a test's own value wins. A PATH given here also decides
        // which mpirun or wrapper execvp finds.
        for (const auto& [name, value] : settings.env) setenv(name.c_str(), value.c_str(), 1);
        // A file named by the test is opened without O_CREAT, so it must exist already; a device
        // will do.
        int out = settings.out.empty() ? open(s.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                                       : open(settings.out.c_str(), O_WRONLY);
        if (settings.closed_pipe) {
            int ends[2];
            if (pipe(ends) != 0) _exit(126);
            // The pipe is made after the fork, so this was its only read end: the program's first
            // write meets a broken pipe.
            close(ends[0]);
            out = ends[1];
        }
        const int err = open(s.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int null = open("/dev/null", O_RDONLY);
        dup2(out, 1);
        dup2(err, 2);
        dup2(null, 0);
        // An ignored signal stays ignored across exec; without this, tests started in the
        // background would pass that on to korva-opt.
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
        std::vector<char*> c;
        for (std::string& a : argv) c.push_back(a.data());
        c.push_back(nullptr);
        execvp(c[0], c.data());
        // Reached only when the exec fails. _exit keeps the child from flushing the test's copied
        // buffers or running its exit handlers; the test sees status 127.
        _exit(127);
    }
    return s;
}

namespace {

Outcome outcome_of(const Started& s, int status) {
    Outcome r;
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    r.out = testing_support::read_file(s.out);
    r.err = testing_support::read_file(s.err);
    fs::remove(s.out);
    fs::remove(s.err);
    return r;
}

}  // namespace

Outcome finish(const Started& s) {
    int status = 0;
    waitpid(s.pid, &status, 0);
    return outcome_of(s, status);
}

Outcome finish_within(const Started& s, std::chrono::seconds most) {
    const auto until = std::chrono::steady_clock::now() + most;
    int status = 0;
    // With WNOHANG, 0 means the child is still running, so it is polled every 20 ms until it is
    // reaped or the time is up.
    while (waitpid(s.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            // The minus sign addresses the process group the child made with setpgid; the wait
            // after it reaps the leader, and what was printed before the kill is still read.
            kill(-s.pid, SIGKILL);
            waitpid(s.pid, &status, 0);
            Outcome r = outcome_of(s, status);
            r.timed_out = true;
            return r;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return outcome_of(s, status);
}

void write_script(const std::string& name, const std::string& text) {
    {
        // The inner block closes the stream, so the whole text is on file before the script is
        // made executable and run.
        std::ofstream out(name);
        out << text;
    }
    fs::permissions(name, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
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
    // Directory order is unspecified; sorted, two listings can be compared directly.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<pid_t> children_of(pid_t pid) {
    std::vector<pid_t> kids;
    std::error_code ec;
    // Linux lists children by the thread that made them, so each thread's file is read. A process
    // already gone gives an empty list through ec rather than an exception.
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "children");
        for (pid_t k; in >> k;) kids.push_back(k);
    }
    return kids;
}

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

optimise::Limits open_limits_14_to_30() {
    optimise::Limits limits;
    limits.band = {14, 30};
    limits.fb_min = 0;
    limits.swr_max = 30;
    limits.beam_max = 180;
    return limits;
}

}  // namespace opt_test
