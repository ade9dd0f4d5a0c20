#include "nec/engine.hpp"

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "system/child.hpp"
#include "system/input_file.hpp"
#include "system/programs.hpp"
#include "system/standard_output.hpp"

namespace analysis {

namespace fs = std::filesystem;

namespace {

// The deck for nec2c, in the chunk's private folder.
void write_deck(const fs::path& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int err = fd < 0 ? errno : sys::write_all(fd, text);
    if (fd >= 0 && ::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) throw EngineError("cannot write " + path.string() + ": " + std::strerror(err));
}

std::string read_whole(const fs::path& path) {
    try {
        return sys::read_regular_file(path.string());
    } catch (const sys::FileError& e) {
        throw EngineError(std::string("cannot read nec2c's output: ") + e.what());
    }
}

// What a nec2c that failed left, if anything: it may have ended before
// making the file.
std::string read_if_there(const fs::path& path) {
    try {
        return sys::read_regular_file(path.string());
    } catch (const sys::FileError&) {
        return "";
    }
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The frequencies nec2c has finished, counted in its output as it grows:
// each frequency's block begins with its frequency line, so every line but
// the last belongs to a frequency done.
class GrowingOutput {
public:
    explicit GrowingOutput(fs::path path) : path_(std::move(path)) {}
    ~GrowingOutput() {
        if (fd_ >= 0) ::close(fd_);
    }
    GrowingOutput(const GrowingOutput&) = delete;
    GrowingOutput& operator=(const GrowingOutput&) = delete;

    int frequencies_done() {
        if (fd_ < 0) fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) return 0;  // not made yet
        char block[65536];
        for (ssize_t got; (got = ::read(fd_, block, sizeof block)) > 0;) {
            seen_ = seen_.substr(seen_.size() > marker.size() ? seen_.size() - marker.size() : 0);
            const std::size_t old = seen_.size();
            seen_.append(block, std::size_t(got));
            for (std::size_t at = seen_.find(marker); at != std::string::npos;
                 at = seen_.find(marker, at + 1)) {
                if (at + marker.size() > old) ++lines_;
            }
        }
        return std::max(0, lines_ - 1);
    }

private:
    static constexpr std::string_view marker = "FREQUENCY :";
    fs::path path_;
    int fd_ = -1;
    std::string seen_;
    int lines_ = 0;
};

// Everything the threads of one run share.  A failure ends this run's own
// children, none of another run's.
struct Run {
    explicit Run(std::size_t decks) : partial(decks, 0) {}
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t workers_done = 0;  // threads that have taken their last deck
    int points_done = 0;           // of the finished chunks
    std::vector<int> partial;      // frequencies done in each running chunk
    std::string error;             // the first failure
    bool out_of_memory = false;    // the first failure, when no message could be kept
    std::atomic<bool> stop{false};
    std::vector<sys::Child*> children;  // those running now
    std::chrono::duration<double> read_time{0};

    // Never throws: a message that cannot be kept for want of memory (or
    // none, nullptr) is kept as memory run out.
    void fail(const char* message) noexcept {
        std::lock_guard lock(mutex);
        if (error.empty() && !out_of_memory) {
            out_of_memory = message == nullptr;
            try {
                if (message != nullptr) error = message;
            } catch (const std::bad_alloc&) {
                out_of_memory = true;
            }
        }
        stop = true;
        for (sys::Child* child : children) child->end();
    }
    void started(sys::Child* child) {
        std::lock_guard lock(mutex);
        children.push_back(child);
        if (stop) child->end();
    }
    void ended(sys::Child* child) {
        std::lock_guard lock(mutex);
        std::erase(children, child);
    }
    void progressed(std::size_t chunk, int frequencies) {
        std::lock_guard lock(mutex);
        partial[chunk] = frequencies;
    }
    void done(std::size_t chunk, int points) {
        std::lock_guard lock(mutex);
        points_done += points;
        partial[chunk] = 0;
        changed.notify_all();
    }
    void worker_done() {
        std::lock_guard lock(mutex);
        ++workers_done;
        changed.notify_all();
    }
    int frequencies_done() const {
        int n = points_done;
        for (int p : partial) n += p;
        return n;
    }
};

// nec2c in the chunk's own folder, with names relative to it, so that a
// long TMPDIR never makes a name too long for nec2c.
sys::ChildSettings nec2c_settings(const fs::path& nec2c, const fs::path& folder) {
    sys::ChildSettings s;
    s.program = nec2c.string();
    s.name = "nec2c";
    s.arguments = {"-i", "in.nec", "-o", "out.txt"};
    s.folder = folder.string();
    s.output = "log.txt";
    return s;
}

std::string seconds_text(std::chrono::seconds s) {
    return std::to_string(s.count()) + (s.count() == 1 ? " second" : " seconds");
}

// Waits for nec2c, telling the run how far it has got; ends it at the
// time limit.
int wait_for(sys::Child& child, const ChunkDeck& deck, std::chrono::seconds limit,
             std::size_t index, const fs::path& dir, Run& run) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    GrowingOutput output(dir / "out.txt");
    for (;;) {
        const Clock::time_point next =
            std::min(Clock::now() + std::chrono::milliseconds(100), start + limit);
        if (const auto status = child.wait_until(next)) return *status;
        run.progressed(index, std::min(deck.points - 1, output.frequencies_done()));
        if (Clock::now() >= start + limit) {
            child.end();
            child.wait();
            const std::string frequencies =
                deck.points == 0 ? ""
                                 : " for " + std::to_string(deck.points) +
                                       (deck.points == 1 ? " frequency" : " frequencies");
            throw EngineError("nec2c ran past its time limit (" + seconds_text(limit) +
                              frequencies + ") and was ended: it spins on some decks");
        }
    }
}

// Why a nec2c that ended with a status other than 0 failed: what it said
// on standard error (it ran out of memory, say), which comes before the
// last line of its output, then only where it stopped; else its status.
std::string failure_of(int status, const fs::path& dir) {
    std::string message = nec2c_message(read_if_there(dir / "log.txt"));
    if (message.rfind("nec2c: ", 0) == 0) message.erase(0, 7);
    if (message.empty()) message = nec2c_message(read_if_there(dir / "out.txt"));
    const std::string ended = "ended with status " + std::to_string(WEXITSTATUS(status));
    return "nec2c: " + (message.empty() ? ended + " and no message" : message);
}

// True when the output was read.
bool run_chunk(const fs::path& nec2c, const ChunkDeck& deck, std::chrono::seconds limit,
               std::size_t index, Run& run, NecOutput& output) {
    if (run.stop) return false;
    const sys::TempFolder folder("korva-nec");
    const fs::path dir = folder.path();
    write_deck(dir / "in.nec", deck.text);
    int status = 0;
    {
        sys::Child child(nec2c_settings(nec2c, dir));
        run.started(&child);
        try {
            status = wait_for(child, deck, limit, index, dir, run);
        } catch (...) {
            run.ended(&child);
            throw;
        }
        run.ended(&child);
    }
    if (run.stop) return false;

    if (WIFSIGNALED(status)) {
        throw EngineError("nec2c ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
                          strsignal(WTERMSIG(status)) + ")");
    }
    if (WEXITSTATUS(status) != 0) throw EngineError(failure_of(status, dir));
    const std::string text = read_whole(dir / "out.txt");
    const auto start = std::chrono::steady_clock::now();
    try {
        output = read_nec_output(text);
    } catch (const OutputError& e) {
        throw EngineError(e.what());
    }
    const auto took = std::chrono::steady_clock::now() - start;
    std::lock_guard lock(run.mutex);
    run.read_time += took;
    return true;
}

// One of the run's threads: decks in turn until none is left or the run
// has failed.
void work(const fs::path& nec2c, const std::vector<ChunkDeck>& decks, std::chrono::seconds longest,
          const Engine::OnOutput& on_output, std::atomic<std::size_t>& next, Run& run,
          std::vector<NecOutput>& outputs) {
    for (std::size_t i; !run.stop && (i = next++) < decks.size();) {
        const std::chrono::seconds limit =
            longest.count() > 0 ? std::min(longest, decks[i].time_limit) : decks[i].time_limit;
        try {
            if (run_chunk(nec2c, decks[i], limit, i, run, outputs[i]) && on_output) {
                on_output(i, outputs[i]);
            }
        } catch (const std::bad_alloc&) {
            run.fail("out of memory reading nec2c's output");
        } catch (const std::exception& e) {
            run.fail(e.what());
        }
        run.done(i, decks[i].points);
    }
    run.worker_done();
}

// A thread that could not be made (the system's limit, or memory) fails
// the run; nothing escapes while the threads made already run.
void thread_failed(Run& run, const std::exception& e) noexcept {
    try {
        const auto* system = dynamic_cast<const std::system_error*>(&e);
        const std::string why = system ? system->code().message() : "out of memory";
        run.fail(("cannot start a thread for nec2c: " + why).c_str());
    } catch (const std::bad_alloc&) {
        run.fail(nullptr);
    }
}

}  // namespace

ChunkDeck::ChunkDeck(std::string deck, int frequencies, std::chrono::seconds limit)
    : text(std::move(deck)), points(frequencies), time_limit(limit) {
    if (limit.count() <= 0) throw std::invalid_argument("a nec2c run needs a time limit");
}

std::chrono::seconds time_limit_for(double expected_seconds) {
    return std::chrono::seconds(60 + long(std::ceil(10 * std::max(0.0, expected_seconds))));
}

std::optional<fs::path> find_nec2c() {
    const sys::FoundProgram found = sys::find_program("nec2c");
    if (!found) return std::nullopt;
    return fs::path(found.path);
}

namespace {

// The CPUs of the affinity mask: those the scheduler lets this process use.
int usable_cpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1, int(std::thread::hardware_concurrency()));
}

// The memory the system can give without swapping, bytes; 0 unknown.
double available_memory() {
    try {
        const std::string info = sys::read_regular_file("/proc/meminfo");
        const std::size_t at = info.find("MemAvailable:");
        if (at == std::string::npos) return 0;
        return std::stod(info.substr(at + 13)) * 1024;
    } catch (const std::exception&) {
        return 0;  // no figure: the CPUs alone decide
    }
}

}  // namespace

int default_jobs(std::size_t segments) {
    const int cpus = usable_cpus();
    const double memory = available_memory();
    // nec2c's matrix, complex doubles, segments squared; the rest is small.
    const double each = 16.0 * double(segments) * double(segments) + 8e6;
    if (memory <= 0) return cpus;
    return std::clamp(int(0.8 * memory / each), 1, cpus);
}

std::chrono::seconds longest_run_from_environment() {
    const char* text = std::getenv("KORVA_NEC2C_TIME_LIMIT");
    if (text == nullptr || *text == '\0') return std::chrono::seconds(0);
    long seconds = 0;
    const char* end = text + std::strlen(text);
    const auto [at, err] = std::from_chars(text, end, seconds);
    if (err != std::errc() || at != end || seconds <= 0) {
        throw EngineError(std::string("KORVA_NEC2C_TIME_LIMIT must be a whole number of seconds "
                                      "above 0, not '") +
                          text + "'");
    }
    return std::chrono::seconds(seconds);
}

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
    Run run(decks.size());
    std::vector<NecOutput> outputs(decks.size());
    std::atomic<std::size_t> next{0};
    const std::size_t count =
        at_once_ > 0 ? std::min(std::size_t(at_once_), decks.size()) : decks.size();
    std::vector<std::thread> threads;
    threads.reserve(count);
    // A thread that cannot be made fails the run: those made already
    // stop, and are waited for below.
    try {
        while (threads.size() < count) {
            threads.emplace_back(work, std::cref(nec2c_), std::cref(decks), longest_,
                                 std::cref(on_output), std::ref(next), std::ref(run),
                                 std::ref(outputs));
        }
    } catch (const std::exception& e) {
        thread_failed(run, e);
    }
    {
        std::unique_lock lock(run.mutex);
        while (run.workers_done < threads.size()) {
            run.changed.wait_for(lock, std::chrono::milliseconds(100));
            if (progress && !run.stop) {
                const int points = run.frequencies_done();
                lock.unlock();
                // What it throws fails the run, once the threads are done.
                try {
                    progress(points);
                } catch (const std::bad_alloc&) {
                    run.fail(nullptr);
                } catch (const std::exception& e) {
                    run.fail(e.what());
                }
                lock.lock();
            }
        }
    }
    for (std::thread& t : threads) t.join();
    read_time_ += run.read_time;
    if (run.out_of_memory) throw std::bad_alloc();
    if (!run.error.empty()) throw EngineError(run.error);
    return outputs;
}

}  // namespace analysis
