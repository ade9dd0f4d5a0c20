// The handler of the signals that end a process: it kills and waits for
// the child groups held in one fixed table, removes the paths held in
// another, lets a display put the terminal back, and then lets the signal
// end the process as it would have without us.
#include "system/signals.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace sys {

namespace {

// Every signal that ends a process by default and can be caught; the
// real-time ones are added at run time.
constexpr std::array ending_signals = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1, SIGSEGV,
    SIGUSR2, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,  SIGPWR,  SIGSYS};

// A fault of the processor comes back when the handler returns, so that
// whoever handled it before us (a sanitizer's report) sees it as it was.
bool is_fault(int sig) {
    return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGTRAP;
}

enum : int { free_slot = 0, file_slot = 1, folder_slot = 2 };

struct HeldPath {
    std::atomic<int> kind{free_slot};
    char path[PATH_MAX]{};
};

// The channels' files, the folders of child processes, and room to spare.
// Zero from the start, without a constructor at load: the megabyte stays
// untouched (no page of it is faulted in) until a path is held.
constexpr std::size_t path_slots = 256;
constinit HeldPath g_paths[path_slots]{};

constexpr std::size_t child_slots = 256;
constinit std::atomic<pid_t> g_children[child_slots]{};

std::atomic<void (*)()> g_before_death{nullptr};
struct sigaction g_previous[NSIG];
std::atomic<bool> g_installed{false};
struct sigaction g_pipe_found {};
struct sigaction g_xfsz_found {};
struct sigaction g_child_found {};
std::atomic<bool> g_soft_interrupt{false};
std::atomic<bool> g_interrupt_requested{false};
std::atomic<bool> g_ending{false};
// Threads between the making of something the handler undoes and its entry
// in a table: the handler waits for them, so that it finds every entry.
std::atomic<int> g_making{0};

// Room for the handler of a stack overflow.
alignas(16) char g_handler_stack[64 * 1024];

const sigset_t& ending_set() {
    static const sigset_t set = [] {
        sigset_t s;
        sigemptyset(&s);
        for (int sig : ending_signals) sigaddset(&s, sig);
        for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&s, sig);
        return s;
    }();
    return set;
}

void end_children() {
    for (auto& slot : g_children) {
        const pid_t pid = slot.load(std::memory_order_acquire);
        if (pid > 0) ::kill(-pid, SIGKILL);
    }
    // Each reaped here, so that none outlives us even as a zombie, and
    // once gone it can write nothing more into its folder.  The owners
    // send nothing more once ending() holds.
    for (auto& slot : g_children) {
        const pid_t pid = slot.load(std::memory_order_acquire);
        if (pid <= 0) continue;
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

// A folder's entries, one level deep, then the folder: getdents64 and
// unlinkat are plain system calls, safe in a handler.
void remove_entries(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        alignas(8) char entries[4096];
        for (;;) {
            const long got = ::syscall(SYS_getdents64, fd, entries, sizeof entries);
            if (got <= 0) break;
            for (long at = 0; at < got;) {
                struct Entry {
                    ino64_t ino;
                    off64_t off;
                    unsigned short reclen;
                    unsigned char type;
                    char name[1];
                };
                const auto* e = reinterpret_cast<const Entry*>(entries + at);
                const bool dots = e->name[0] == '.' &&
                                  (e->name[1] == '\0' || (e->name[1] == '.' && e->name[2] == '\0'));
                if (!dots) ::unlinkat(fd, e->name, 0);
                at += e->reclen;
            }
        }
        ::close(fd);
    }
}

// Again when something came into the folder meanwhile, from a thread that
// had it open before the end began.
void remove_folder(const char* path) {
    for (int pass = 0; pass < 3; ++pass) {
        remove_entries(path);
        if (::rmdir(path) == 0 || errno != ENOTEMPTY) return;
    }
}

void remove_held() {
    for (const HeldPath& h : g_paths) {
        if (h.kind.load(std::memory_order_acquire) == file_slot) ::unlink(h.path);
    }
    for (const HeldPath& h : g_paths) {
        if (h.kind.load(std::memory_order_acquire) == folder_slot) remove_folder(h.path);
    }
}

// Waits for the threads making something to enter it in a table; not for
// ever, should one of them wait for a lock this thread held when the
// signal came.  A child started meanwhile still dies with us, by its
// parent-death signal.
void wait_for_makers() {
    timespec start{}, now{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    while (g_making.load() > 0) {
        ::sched_yield();
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec - start.tv_sec >= 2) return;
    }
}

extern "C" void on_ending_signal(int sig, siginfo_t* info, void*) {
    const int saved_errno = errno;
    if (sig == SIGINT && g_soft_interrupt.load() && !g_interrupt_requested.exchange(true)) {
        errno = saved_errno;
        return;
    }
    // Only the first signal cleans up; another, on another thread, waits
    // here to be overtaken by the first one's death.
    if (g_ending.exchange(true)) {
        if (!is_fault(sig)) {
            for (;;) ::pause();
        }
    } else {
        wait_for_makers();
        end_children();
        remove_held();
        if (void (*put_back)() = g_before_death.load()) put_back();
    }
    if (is_fault(sig) && info != nullptr && info->si_code > 0) {
        ::sigaction(sig, &g_previous[sig], nullptr);
        errno = saved_errno;
        return;
    }
    raise_as_default(sig);
    errno = saved_errno;
}

// One call a signal: the handler goes in and the action found comes out.
// A signal ignored when we started (nohup) is meant to stay ignored, and
// is put back so; the ending signals are held meanwhile, so that none
// comes between.
void install(int sig, const struct sigaction& action) {
    struct sigaction found {};
    if (::sigaction(sig, &action, &found) != 0) return;
    if ((found.sa_flags & SA_SIGINFO) == 0 && found.sa_handler == SIG_IGN) {
        ::sigaction(sig, &found, nullptr);
        return;
    }
    g_previous[sig] = found;
}

void ignore(int sig, struct sigaction& found) {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    ::sigaction(sig, &action, &found);
}

}  // namespace

const sigset_t& ending_signal_set() { return ending_set(); }

void raise_as_default(int sig, struct sigaction* was) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(sig, &fallback, was);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
}

void handle_ending_signals() {
    if (g_installed.exchange(true)) return;
    // A stack of its own for the handler, unless someone (a sanitizer) has
    // given the thread one already.
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
        stack_t ours{};
        ours.ss_sp = g_handler_stack;
        ours.ss_size = sizeof g_handler_stack;
        ::sigaltstack(&ours, nullptr);
    }
    struct sigaction action {};
    action.sa_sigaction = on_ending_signal;
    // Interrupted calls go on: the program never sees EINTR from a signal
    // it does not die of (the first Ctrl-C of a search).
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
    action.sa_mask = ending_set();
    sigset_t saved;
    ::pthread_sigmask(SIG_BLOCK, &ending_set(), &saved);
    for (int sig : ending_signals) install(sig, action);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig, action);
    ::pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    ignore(SIGPIPE, g_pipe_found);
    ignore(SIGXFSZ, g_xfsz_found);
    // A parent may hand SIGCHLD down ignored, under which the kernel reaps
    // the children itself and no child's status can be had.
    struct sigaction by_default {};
    by_default.sa_handler = SIG_DFL;
    ::sigaction(SIGCHLD, &by_default, &g_child_found);
}

void restore_signals_for_exec() {
    if (!g_installed) return;
    ::sigaction(SIGPIPE, &g_pipe_found, nullptr);
    ::sigaction(SIGXFSZ, &g_xfsz_found, nullptr);
    ::sigaction(SIGCHLD, &g_child_found, nullptr);
}

void set_before_death(void (*put_back)()) { g_before_death.store(put_back); }

void request_on_first_interrupt() { g_soft_interrupt.store(true); }

bool interrupt_requested() { return g_interrupt_requested.load(); }

bool ending() { return g_ending.load(); }

bool RemovedOnSignal::hold(const std::string& path, Kind kind) {
    release();
    if (path.size() >= PATH_MAX) return false;
    const EndingSignalsHeld held;
    for (std::size_t i = 0; i < path_slots; ++i) {
        HeldPath& h = g_paths[i];
        int expected = free_slot;
        // Claimed as a file slot of no path first, so that two threads
        // never share a slot and the handler never reads a half path.
        if (!h.kind.compare_exchange_strong(expected, -1, std::memory_order_acquire)) continue;
        std::memcpy(h.path, path.c_str(), path.size() + 1);
        h.kind.store(kind == Kind::File ? file_slot : folder_slot, std::memory_order_release);
        slot_ = static_cast<int>(i);
        return true;
    }
    return false;
}

void RemovedOnSignal::release() {
    if (slot_ < 0) return;
    g_paths[slot_].kind.store(free_slot, std::memory_order_release);
    slot_ = -1;
}

bool KilledOnSignal::hold(pid_t group_leader) {
    release();
    for (std::size_t i = 0; i < child_slots; ++i) {
        pid_t expected = 0;
        if (g_children[i].compare_exchange_strong(expected, group_leader,
                                                  std::memory_order_acq_rel)) {
            slot_ = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

void KilledOnSignal::release() {
    if (slot_ < 0) return;
    g_children[slot_].store(0, std::memory_order_release);
    slot_ = -1;
}

EndingSignalsHeld::EndingSignalsHeld() {
    ::pthread_sigmask(SIG_BLOCK, &ending_set(), &saved_);
    g_making.fetch_add(1);
}

EndingSignalsHeld::~EndingSignalsHeld() {
    g_making.fetch_sub(1);
    ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

}  // namespace sys
