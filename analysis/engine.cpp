/*
 * Runs decks through nec2c child processes, side by side, and returns their parsed outputs in deck
 * order. Engine::run writes each deck to a temporary folder of its own and gives it a thread; a
 * semaphore limits how many work at once, and run_chunk starts the child, waits for it and parses
 * its output. The threads share one Run, whose stop flag, like a caught signal, makes the other
 * chunks give up. The calling thread reports progress until the chunks are counted as finished,
 * joins the threads, then raises the signal or the first error, or returns the outputs.
 */
#include "analysis/engine.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <semaphore>
#include <sstream>
#include <thread>

#include "analysis/interrupts.hpp"

namespace analysis {

namespace fs = std::filesystem;

namespace {

class TempFolder {
public:
    // mkdtemp fills in the X's within the string itself, so it needs a writable copy. When it
    // fails the constructor throws, the destructor does not run and there is no folder to remove.
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "korva-nec-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            throw EngineError("cannot make a temporary folder in " +
                              fs::temp_directory_path().string() + ": " + std::strerror(errno));
        }
        path_ = pattern;
    }
    ~TempFolder() {
        // The overload with an error code is used because an exception leaving a destructor would
        // end the program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A file that cannot be opened gives an empty string, not an error.
std::string read_whole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_whole(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // A stream that has failed stays failed, so this one test covers opening, writing and
    // flushing.
    if (!out.flush()) throw EngineError("cannot write " + path.string());
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Everything the threads of one run share.
struct Run {
    // Guards the counts, the error and the read time while threads run; stop is atomic because
    // abandoned() reads it without the lock.
    std::mutex mutex;
    std::condition_variable changed;
    int finished = 0;
    int points_done = 0;
    std::string error;  // the first failure
    std::atomic<bool> stop{false};
    std::chrono::duration<double> read_time{0};

    // stop is set before the children are ended. A child registered too late for end_children is
    // then caught by its own thread, which sees stop in run_chunk's second check and kills it.
    void fail(const std::string& message) {
        {
            std::lock_guard lock(mutex);
            if (error.empty()) error = message;
        }
        stop = true;
        interrupts::end_children();
    }
    // Failed and abandoned chunks are counted too; otherwise the loop in Engine::run would wait
    // for ever.
    void done(int points) {
        std::lock_guard lock(mutex);
        ++finished;
        points_done += points;
        changed.notify_all();
    }
};

bool abandoned(const Run& run) { return run.stop || interrupts::caught() != 0; }

pid_t start_nec2c(const fs::path& nec2c, const fs::path& folder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const std::string log = (folder / "log.txt").string();
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The actions run in the order they were added, so standard error follows standard output into
    // the log only because the log is opened first.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);

    // A group of its own, so that a Ctrl-C at the terminal reaches only
    // korva-nec, which ends the children itself; default signal actions.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(
        &attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attr, 0);
    sigset_t none, defaults;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigemptyset(&defaults);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attr, &defaults);

    const std::string program = nec2c.string();
    const std::string in = (folder / "in.nec").string();
    const std::string out = (folder / "out.txt").string();
    const char* argv[] = {"nec2c", "-i", in.c_str(), "-o", out.c_str(), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number, so the message is made from its result, not from
    // errno.
    const int failed = posix_spawn(&pid, program.c_str(), &actions, &attr,
                                   const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (failed) throw EngineError("cannot start " + program + ": " + std::strerror(failed));
    return pid;
}

// Waits for the child without reaping it first, so that its number is not
// free for another process while the signal handler may still end it.
int wait_for(pid_t pid) {
    siginfo_t info{};
    while (waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    interrupts::remove_child(pid);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// True when the output was read.
bool run_chunk(const fs::path& nec2c, const fs::path& folder, Run& run, NecOutput& output) {
    if (abandoned(run)) return false;
    const pid_t pid = start_nec2c(nec2c, folder);
    // An unregistered child could not be ended by the signal handler, so it is killed and reaped
    // here before the chunk fails.
    if (!interrupts::add_child(pid)) {
        kill(pid, SIGKILL);
        wait_for(pid);
        throw EngineError("too many nec2c processes");
    }
    // A signal or a failure may have come after the first check but before the child was
    // registered, when end_children could not find it.
    if (abandoned(run)) kill(pid, SIGKILL);
    const int status = wait_for(pid);
    // Tested before the status: a child killed on purpose has also ended by a signal and would be
    // reported as a failure of nec2c.
    if (abandoned(run)) return false;

    if (WIFSIGNALED(status)) {
        throw EngineError("nec2c ended by signal " + std::to_string(WTERMSIG(status)));
    }
    const std::string text = read_whole(folder / "out.txt");
    if (WEXITSTATUS(status) != 0) {
        std::string message = nec2c_message(text);
        if (message.empty()) message = nec2c_message(read_whole(folder / "log.txt"));
        if (message.empty()) message = "failed with status " + std::to_string(WEXITSTATUS(status));
        throw EngineError("nec2c: " + message);
    }
    const auto start = std::chrono::steady_clock::now();
    try {
        output = read_nec_output(text);
    } catch (const OutputError& e) {
        throw EngineError(e.what());
    }
    const auto took = std::chrono::steady_clock::now() - start;
    // The time is taken before waiting for the lock. The sum is over threads, so it can exceed the
    // time that passed on the clock.
    std::lock_guard lock(run.mutex);
    run.read_time += took;
    return true;
}

}  // namespace

std::optional<fs::path> find_nec2c() {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/bin:/bin";
    while (true) {
        const std::size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        // An empty PATH entry stands for the current directory: ":/opt/bin" tries ./nec2c first.
        const fs::path candidate = fs::path(dir.empty() ? "." : std::string(dir)) / "nec2c";
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0) {
            return fs::absolute(candidate);
        }
        if (colon == std::string_view::npos) return std::nullopt;
        dirs.remove_prefix(colon + 1);
    }
}

// Gives the last line that is not blank, led by the one before it when that ends in a colon:
// "ERROR:" then "bad card" gives "ERROR: bad card", but "reading" then "bad card" gives "bad
// card". Blank output gives "".
std::string nec2c_message(std::string_view output) {
    std::vector<std::string_view> last;  // the last two lines that are not blank
    std::size_t pos = 0;
    while (pos <= output.size()) {
        std::size_t end = output.find('\n', pos);
        if (end == std::string_view::npos) end = output.size();
        const std::string_view line = trimmed(output.substr(pos, end - pos));
        if (!line.empty()) {
            last.push_back(line);
            if (last.size() > 2) last.erase(last.begin());
        }
        pos = end + 1;
    }
    if (last.empty()) return "";
    std::string message(last.back());
    if (last.size() == 2 && last.front().back() == ':') {
        message = std::string(last.front()) + " " + message;
    }
    return message;
}

std::vector<NecOutput> Engine::run(const std::vector<ChunkDeck>& decks, const Progress& progress,
                                   const OnOutput& on_output) {
    if (const int sig = interrupts::caught()) throw Interrupted{sig};
    // Folders and decks are made before a thread starts, so a failure here can throw with nothing
    // to join. The pointers let the vector grow, since a TempFolder cannot be copied or moved.
    std::vector<std::unique_ptr<TempFolder>> folders;
    for (const ChunkDeck& deck : decks) {
        folders.push_back(std::make_unique<TempFolder>());
        write_whole(folders.back()->path() / "in.nec", deck.text);
    }

    Run run;
    // Sized in advance, so each thread writes its own element without a lock and no element moves.
    std::vector<NecOutput> outputs(decks.size());
    std::vector<std::thread> threads;
    const std::ptrdiff_t at_once = at_once_ > 0 ? at_once_ : std::ptrdiff_t(decks.size());
    // With 5 decks, at_once_ of 2 gives 2 slots and at_once_ of 0 gives 5.
    std::counting_semaphore<> slots(std::max<std::ptrdiff_t>(1, at_once));
    for (std::size_t i = 0; i < decks.size(); ++i) {
        threads.emplace_back([&, i] {
            slots.acquire();
            try {
                // on_output is called on the worker's thread while it holds its slot, so calls for
                // different decks can overlap. An exception from it fails the run like one from
                // nec2c.
                if (run_chunk(nec2c_, folders[i]->path(), run, outputs[i]) && on_output) {
                    on_output(i, outputs[i]);
                }
            } catch (const std::exception& e) {
                run.fail(e.what());
            }
            slots.release();
            run.done(decks[i].points);
        });
    }
    {
        std::unique_lock lock(run.mutex);
        const int all = int(decks.size());
        while (run.finished < all) {
            run.changed.wait_for(lock, std::chrono::milliseconds(100));
            if (progress) {
                const int points = run.points_done;
                // Unlocked so that workers can record their results while progress runs.
                lock.unlock();
                progress(points);
                lock.lock();
            }
        }
    }
    // A thread counts itself as finished shortly before it ends, so the join is still needed
    // before run and the other locals are read or destroyed.
    for (std::thread& t : threads) t.join();
    read_time_ += run.read_time;
    folders.clear();

    if (const int sig = interrupts::caught()) throw Interrupted{sig};
    if (!run.error.empty()) throw EngineError(run.error);
    return outputs;
}

}  // namespace analysis
