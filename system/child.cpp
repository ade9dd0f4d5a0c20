// Child processes in groups of their own, dying with their parent, and
// private temporary folders; both owned, both undone by the signal handler.
#include "system/child.hpp"

#include <dirent.h>
#include <fcntl.h>
#if __has_include(<linux/close_range.h>)
#include <linux/close_range.h>
#endif
#include <poll.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <new>
#include <string_view>
#include <system_error>
#include <utility>

extern char** environ;

namespace sys {

namespace {

std::string file_name_of(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The errno of a failed step before exec, for the parent to report.
[[noreturn]] void tell_parent(int report) {
    const int err = errno;
    (void)!::write(report, &err, sizeof err);
    ::_exit(127);
}

// Everything the child needs, ready before the vfork, so that nothing is
// made between the vfork and the exec.
struct Launch {
    const char* program;
    char* const* argv;
    const char* folder;  // nullptr: ours
    const char* input;
    const char* output;
    pid_t parent;
    int report;          // the pipe's writing end, closed by the exec
    unsigned open_most;  // the descriptor limit, for the slow way below
};

// Every descriptor but the standard three: the redirections' own, and any
// this process was given without close-on-exec.  Marked close-on-exec
// rather than closed, so that the report's pipe lasts until the exec and a
// failed exec can still be told.
void close_the_rest(const Launch& l) {
#if defined(SYS_close_range) && defined(CLOSE_RANGE_CLOEXEC)
    if (::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC) == 0) return;
#endif
    for (unsigned fd = 3; fd < l.open_most; ++fd) {
        if (static_cast<int>(fd) != l.report) ::close(static_cast<int>(fd));
    }
}

// What the child does between vfork and exec: system calls only.  A
// failure is told to the parent through the pipe, as the errno.
[[noreturn]] void become_child(const Launch& l) {
    ::setpgid(0, 0);
    // Dies with the thread that started it; should that have ended
    // already, the child is not wanted either.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) tell_parent(l.report);
    if (::getppid() != l.parent) ::_exit(127);
    for (int sig = 1; sig < NSIG; ++sig) {
        if (sig == SIGKILL || sig == SIGSTOP) continue;
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        ::sigaction(sig, &action, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (l.folder != nullptr && ::chdir(l.folder) != 0) tell_parent(l.report);
    const int in_fd = ::open(l.input, O_RDONLY);
    if (in_fd < 0 || ::dup2(in_fd, 0) < 0) tell_parent(l.report);
    const int out_fd = ::open(l.output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out_fd < 0 || ::dup2(out_fd, 1) < 0 || ::dup2(out_fd, 2) < 0) tell_parent(l.report);
    close_the_rest(l);
    ::execve(l.program, l.argv, environ);
    tell_parent(l.report);
}

// The vfork alone, in a frame of its own: the only value the child reads
// after it is the pointer, kept in memory, so that no register the child
// may change is live across the vfork.  The child's number, or -1.
[[gnu::noinline]] pid_t vfork_child(const Launch* launch) {
    const Launch* volatile kept = launch;
    const pid_t pid = ::vfork();
    if (pid == 0) become_child(*kept);
    return pid;
}

// argv: the program's name, then its arguments.
std::vector<std::string> words_of(const ChildSettings& s) {
    std::vector<std::string> words{s.name.empty() ? file_name_of(s.program) : s.name};
    words.insert(words.end(), s.arguments.begin(), s.arguments.end());
    return words;
}

// The errno the child told before its exec failed, or 0 when the exec
// closed the pipe; the pipe closed.
int failure_reported(int report) {
    int err = 0;
    ssize_t got;
    while ((got = ::read(report, &err, sizeof err)) < 0 && errno == EINTR) {
    }
    ::close(report);
    return got <= 0 ? 0 : err != 0 ? err : EIO;
}

unsigned descriptor_limit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 65536;
    return static_cast<unsigned>(std::min<rlim_t>(limit.rlim_cur, 1u << 20));
}

int open_pidfd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

}  // namespace

Child::Child(const ChildSettings& s) : program_(s.program) {
    std::vector<std::string> words = words_of(s);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        throw ChildError("cannot start " + s.program + ": " + std::strerror(errno));
    }
    const Launch launch{s.program.c_str(),
                        argv.data(),
                        s.folder.empty() ? nullptr : s.folder.c_str(),
                        s.input.empty() ? "/dev/null" : s.input.c_str(),
                        s.output.empty() ? "/dev/null" : s.output.c_str(),
                        ::getpid(),
                        report[1],
                        descriptor_limit()};
    bool refused = false;
    int start_error = 0;
    {
        // The child and its entry in the handler's table come together.
        // Nothing in here allocates or takes a lock: the handler waits for
        // this, and may have interrupted a thread that holds one.  vfork
        // runs no fork handlers, so it takes none either; every signal is
        // blocked across it, so that none runs a handler in the child.
        const EndingSignalsHeld held;
        refused = ending();
        if (!refused) {
            sigset_t all, saved;
            sigfillset(&all);
            ::pthread_sigmask(SIG_SETMASK, &all, &saved);
            pid_ = vfork_child(&launch);
            start_error = errno;
            ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
            if (pid_ > 0) {
                // Set here too, so that the group exists before anyone
                // signals it.
                ::setpgid(pid_, pid_);
                if (!killed_.hold(pid_)) ::kill(pid_, SIGKILL);
            }
        }
    }
    if (refused || pid_ < 0) {
        ::close(report[0]);
        ::close(report[1]);
        throw ChildError("cannot start " + s.program + ": " +
                         (refused ? "the program is ending" : std::strerror(start_error)));
    }
    ::close(report[1]);
    int err = failure_reported(report[0]);
    if (err != 0 || !killed_.held()) {
        wait();
        if (err == 0) err = EAGAIN;
        throw ChildError("cannot start " + s.program + ": " + std::strerror(err));
    }
    pidfd_ = open_pidfd(pid_);
}

Child::~Child() {
    end();
    try {
        wait();
    } catch (const ChildError&) {
        // Its status is lost, and it is gone all the same.
    }
    if (pidfd_ >= 0) ::close(pidfd_);
}

bool Child::reaped() const {
    std::lock_guard lock(mutex_);
    return reaped_;
}

void Child::end() {
    std::lock_guard lock(mutex_);
    // The number stays ours until reaped, so this reaches no stranger;
    // once the process is ending, the signal handler reaps the children.
    if (!reaped_ && !ending()) ::kill(-pid_, SIGKILL);
}

int Child::status() const {
    if (lost_ != 0) {
        throw ChildError("cannot wait for " + program_ + ": " + std::strerror(lost_));
    }
    return status_;
}

// The child has ended (a zombie), or cannot be waited for: reaped under
// the lock, so that end() never signals a number that may have gone to
// another process, and out of the handler's table first, so that the
// handler never does either.  Once the process is ending, the handler
// reaps it, and this thread only waits for the end.
int Child::reap_after_exit() {
    std::unique_lock lock(mutex_);
    if (reaped_) return status();
    int status = 0;
    int err = 0;
    bool ending_now = false;
    {
        const EndingSignalsHeld held;
        ending_now = ending();
        if (!ending_now) {
            killed_.release();
            while (::waitpid(pid_, &status, 0) < 0) {
                if (errno == EINTR) continue;
                err = errno;
                break;
            }
        }
    }
    if (ending_now) {
        lock.unlock();
        for (;;) ::pause();
    }
    status_ = status;
    lost_ = err;
    reaped_ = true;
    return this->status();
}

// A waitid that fails for another reason than a signal (ECHILD: the child
// reaped by someone else) leaves the reap to tell it.
int Child::wait() {
    if (reaped()) return status();
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0 &&
           errno == EINTR) {
    }
    return reap_after_exit();
}

std::optional<int> Child::wait_until(std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    for (;;) {
        if (reaped()) return status();
        siginfo_t info{};
        info.si_pid = 0;
        const int got =
            ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT | WNOHANG);
        if ((got == 0 && info.si_pid != 0) || (got != 0 && errno != EINTR)) {
            return reap_after_exit();
        }
        const auto left = deadline - steady_clock::now();
        if (left <= steady_clock::duration::zero()) return std::nullopt;
        const int ms = static_cast<int>(std::min<long long>(
            duration_cast<milliseconds>(left).count() + 1, pidfd_ >= 0 ? 1000 : 5));
        if (pidfd_ >= 0) {
            pollfd p{pidfd_, POLLIN, 0};
            ::poll(&p, 1, ms);
        } else {
            ::usleep(static_cast<useconds_t>(ms) * 1000);
        }
    }
}

std::string temporary_folder() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
}

TempFolder::TempFolder(const std::string& prefix) {
    std::string pattern = temporary_folder() + "/" + prefix + "-XXXXXX";
    // Made and entered in the handler's table together, without allocating
    // (see Child).
    const char* failure = nullptr;
    int err = 0;
    {
        const EndingSignalsHeld held;
        if (ending()) {
            failure = "the program is ending";
        } else if (::mkdtemp(pattern.data()) == nullptr) {
            err = errno;
            failure = "";
        } else if (!removed_.hold(pattern, RemovedOnSignal::Kind::Folder)) {
            ::rmdir(pattern.c_str());
            failure = "too many at once";
        }
    }
    if (failure == nullptr) {
        // Held open from the start, so that it can be emptied when no
        // descriptor is left to open it with.
        folder_fd_ = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (folder_fd_ < 0) {
            err = errno;
            failure = "";
            ::rmdir(pattern.c_str());
            removed_.release();
        }
    }
    if (failure != nullptr) {
        throw ChildError("cannot make a temporary folder in " + temporary_folder() + ": " +
                         (err != 0 ? std::strerror(err) : failure));
    }
    path_ = std::move(pattern);  // no allocation: nothing may fail once the folder is made
}

namespace {

// What a folder holds, one level deep, removed through its descriptor with
// neither a descriptor nor memory more: either may be what ran out, which
// is how remove_all may have failed.  The entries are read by getdents64
// into a buffer on the stack, again from the start after each pass that
// removed something.
void empty_through(int folder) {
    struct Entry {  // linux_dirent64
        std::uint64_t ino;
        std::int64_t off;
        unsigned short reclen;
        unsigned char type;
        char name[1];
    };
    alignas(8) char buffer[4096];
    for (bool removed = true; removed;) {
        removed = false;
        if (::lseek(folder, 0, SEEK_SET) != 0) return;
        for (long got; (got = ::syscall(SYS_getdents64, folder, buffer, sizeof buffer)) > 0;) {
            for (long at = 0; at < got;) {
                const Entry* e = reinterpret_cast<const Entry*>(buffer + at);
                at += e->reclen;
                const std::string_view name = e->name;
                if (name == "." || name == "..") continue;
                if (::unlinkat(folder, e->name, 0) == 0 ||
                    ::unlinkat(folder, e->name, AT_REMOVEDIR) == 0) {
                    removed = true;
                }
            }
        }
    }
}

}  // namespace

TempFolder::~TempFolder() {
    // remove_all may also run out of memory, which it raises even so.
    bool failed = false;
    try {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
        failed = bool(error);
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    if (failed) {
        // Should something still refuse to go, it is left in the system's
        // temporary folder, which is cleared in due course.
        empty_through(folder_fd_);
        ::rmdir(path_.c_str());
    }
    ::close(folder_fd_);
    removed_.release();
}

}  // namespace sys
