// Child processes in groups of their own, dying with their parent, and
// private temporary folders; both owned, both undone by the signal handler.
#include "system/child.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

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

// What the child does between fork and exec: system calls only.  A
// failure is told to the parent through the pipe, as the errno.
[[noreturn]] void become_child(const ChildSettings& s, char* const* argv, pid_t parent,
                               int report) {
    ::setpgid(0, 0);
    // Dies with the thread that started it; should that have ended
    // already, the child is not wanted either.
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) tell_parent(report);
    if (::getppid() != parent) ::_exit(127);
    for (int sig = 1; sig < NSIG; ++sig) {
        if (sig == SIGKILL || sig == SIGSTOP) continue;
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        ::sigaction(sig, &action, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (!s.folder.empty() && ::chdir(s.folder.c_str()) != 0) tell_parent(report);
    const char* in = s.input.empty() ? "/dev/null" : s.input.c_str();
    const char* out = s.output.empty() ? "/dev/null" : s.output.c_str();
    const int in_fd = ::open(in, O_RDONLY);
    if (in_fd < 0 || ::dup2(in_fd, 0) < 0) tell_parent(report);
    const int out_fd = ::open(out, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out_fd < 0 || ::dup2(out_fd, 1) < 0 || ::dup2(out_fd, 2) < 0) tell_parent(report);
    ::execve(s.program.c_str(), argv, environ);
    tell_parent(report);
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

Child::Child(const ChildSettings& s) {
    std::vector<std::string> words;
    words.push_back(s.name.empty() ? file_name_of(s.program) : s.name);
    words.insert(words.end(), s.arguments.begin(), s.arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        throw ChildError("cannot start " + s.program + ": " + std::strerror(errno));
    }
    const pid_t parent = ::getpid();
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
            pid_ = ::vfork();
            if (pid_ == 0) become_child(s, argv.data(), parent, report[1]);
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
    int err = 0;
    ssize_t got;
    while ((got = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (got > 0 || !killed_.held()) {
        wait();
        if (got <= 0) err = EAGAIN;
        throw ChildError("cannot start " + s.program + ": " + std::strerror(err));
    }
    pidfd_ = open_pidfd(pid_);
}

Child::~Child() {
    end();
    wait();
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

// The child has ended (a zombie): reaped under the lock, so that end()
// never signals a number that may have gone to another process.
int Child::reap_after_exit() {
    std::lock_guard lock(mutex_);
    if (reaped_) return status_;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    status_ = status;
    reaped_ = true;
    killed_.release();
    return status_;
}

int Child::wait() {
    if (reaped()) return status_;
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) != 0 &&
           errno == EINTR) {
    }
    return reap_after_exit();
}

std::optional<int> Child::wait_until(std::chrono::steady_clock::time_point deadline) {
    using namespace std::chrono;
    for (;;) {
        if (reaped()) return status_;
        siginfo_t info{};
        info.si_pid = 0;
        if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT | WNOHANG) == 0 &&
            info.si_pid != 0) {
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
        } else if ((fd_ = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) < 0) {
            err = errno;
            failure = "";
            ::rmdir(pattern.c_str());
        } else if (!removed_.hold(pattern, RemovedOnSignal::Kind::Folder)) {
            ::close(fd_);
            ::rmdir(pattern.c_str());
            failure = "too many at once";
        }
    }
    if (failure != nullptr) {
        throw ChildError("cannot make a temporary folder in " + temporary_folder() + ": " +
                         (err != 0 ? std::strerror(err) : failure));
    }
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // Its entries through the descriptor held from the start, so that a
    // process out of descriptors still empties it; a folder inside it
    // needs more.  Should something refuse to go, it is left in the
    // system's temporary folder, which is cleared in due course.
    if (DIR* entries = ::fdopendir(fd_)) {
        while (const dirent* e = ::readdir(entries)) {
            const std::string_view name = e->d_name;
            if (name == "." || name == ".." || ::unlinkat(fd_, e->d_name, 0) == 0) continue;
            std::error_code ignored;
            std::filesystem::remove_all(path_ + "/" + e->d_name, ignored);
        }
        ::closedir(entries);
    } else {
        ::close(fd_);
    }
    ::rmdir(path_.c_str());
    removed_.release();
}

}  // namespace sys
