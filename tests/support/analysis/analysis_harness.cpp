/*
 * Runs korva-nec as a child process with its surroundings set for each run, then gathers its
 * output and how it ended. Starting returns the process numbers and capture paths that finishing
 * needs to wait, read and remove. Between the two a test can watch the living process through
 * /proc. The rest are small helpers for CSV text and shell commands.
 */
#include "tests/support/analysis/analysis_harness.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/file_access.hpp"
#include "tests/support/work_dir.hpp"

namespace analysis_test {

namespace fs = std::filesystem;

fs::path fixture(const std::string& name) {
    return fs::path(KORVA_FIXTURE_DIR) / "analysis" / name;
}

namespace {

// Gives each run of this process its own capture files, so that runs alive together do not mix.
int next_run = 0;

}  // namespace

Started start_korva_nec(const std::vector<std::string>& args, const RunSettings& settings) {
    Started s;
    const int n = next_run++;
    s.out = fs::current_path() / (".korva-nec-out-" + std::to_string(n));
    s.err = fs::current_path() / (".korva-nec-err-" + std::to_string(n));
    const std::string program = std::string(KORVA_BINARY_DIR) + "/korva-nec";

    int terminal = -1;
    if (settings.stderr_terminal) {
        terminal = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(terminal);
        unlockpt(terminal);
    }
    s.pid = fork();
    if (s.pid == 0) {
        for (const auto& [name, value] : settings.env) {
            if (value.empty()) {
                unsetenv(name.c_str());
            } else {
                setenv(name.c_str(), value.c_str(), 1);
            }
        }
        const std::string out_path =
            settings.stdout_path.empty() ? s.out.string() : settings.stdout_path;
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        if (terminal >= 0) {
            const int slave = open(ptsname(terminal), O_RDWR | O_NOCTTY);
            dup2(slave, 2);
        } else {
            const int err = open(s.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(err, 2);
        }
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        // Ignored signals stay ignored across exec, so a test started with these ignored would
        // otherwise pass that on to the program.
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
        if (settings.file_size_limit >= 0) {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = rlim_t(settings.file_size_limit);
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // Comes after the capture files are opened, which may need the access dropped here. Status
        // 126 tells this failure from a failed exec, 127.
        if (settings.no_file_access && !testing_support::drop_file_access()) _exit(126);
        std::vector<char*> argv{const_cast<char*>("korva-nec")};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    if (terminal >= 0) {
        // What the program writes on the terminal, collected as it comes.
        s.terminal_reader = fork();
        // A separate process keeps emptying the terminal; left unread, it would fill up and block
        // a program that writes much.
        if (s.terminal_reader == 0) {
            const int err = open(s.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            char buffer[4096];
            for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;) {
                if (write(err, buffer, size_t(got)) < 0) break;
            }
            _exit(0);
        }
        close(terminal);
    }
    return s;
}

// Call it once per start: it reaps the processes and removes both files. The error file is read
// only after the reader has ended, or its last bytes could be missed.
Outcome finish(const Started& s) {
    Outcome r;
    int status = 0;
    waitpid(s.pid, &status, 0);
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    // The terminal's reader ends when the program's last hold on it does.
    if (s.terminal_reader > 0) waitpid(s.terminal_reader, nullptr, 0);
    std::error_code ec;
    // The file is absent when the output went to a path of the test's, and r.out then stays empty.
    if (fs::exists(s.out, ec)) r.out = testing_support::read_file(s.out);
    r.err = testing_support::read_file(s.err);
    fs::remove(s.out);
    fs::remove(s.err);
    return r;
}

Outcome run_korva_nec(const std::vector<std::string>& args, const RunSettings& settings) {
    return finish(start_korva_nec(args, settings));
}

std::vector<pid_t> children_of(pid_t pid) {
    std::vector<pid_t> kids;
    std::error_code ec;
    // The kernel lists children under the thread that forked them, so each thread's list is read.
    // A process already gone gives an empty result.
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "children");
        for (pid_t k; in >> k;) kids.push_back(k);
    }
    return kids;
}

bool process_ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pid_text, name, state;
    // From "4711 (korva-nec) S 1" the third word, S, is the state: still alive. With no file the
    // read fails, which counts as ended.
    if (!(stat >> pid_text >> name >> state)) return true;
    return state == "Z" || state == "X";
}

std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> row;
        std::string cell;
        std::istringstream cells(line);
        while (std::getline(cells, cell, ',')) row.push_back(cell);
        // getline yields no cell after a last comma: "a,b," would give two cells, and this adds
        // the empty third.
        if (!line.empty() && line.back() == ',') row.push_back("");
        rows.push_back(row);
    }
    return rows;
}

int shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Polls every 10 ms. After a timeout the list is shorter than `count`, so callers check its size.
std::vector<pid_t> children_at_least(pid_t pid, std::size_t count) {
    std::vector<pid_t> children = children_of(pid);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (children.size() < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        children = children_of(pid);
    }
    return children;
}

}  // namespace analysis_test
