// The handler of the signals that end the programs: it removes the paths
// held in a fixed table, lets a display put the terminal back, and then
// lets the signal end the process as it would have without us.
#include "console/signals.hpp"

#include <limits.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace console {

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

struct Held {
    std::atomic<int> kind{free_slot};
    char path[PATH_MAX];
};

// Fifteen channels at most, and a few more for the viewer's private folder.
constexpr std::size_t table_size = 32;
Held g_held[table_size];

std::atomic<void (*)()> g_before_death{nullptr};
struct sigaction g_previous[NSIG];
bool g_installed = false;
struct sigaction g_pipe_found {};
struct sigaction g_xfsz_found {};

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

void remove_held() {
    for (const Held& h : g_held) {
        if (h.kind.load(std::memory_order_acquire) == file_slot) ::unlink(h.path);
    }
    for (const Held& h : g_held) {
        if (h.kind.load(std::memory_order_acquire) == folder_slot) ::rmdir(h.path);
    }
}

extern "C" void on_ending_signal(int sig, siginfo_t* info, void*) {
    const int saved_errno = errno;
    remove_held();
    if (void (*put_back)() = g_before_death.load()) put_back();
    if (is_fault(sig) && info != nullptr && info->si_code > 0) {
        ::sigaction(sig, &g_previous[sig], nullptr);
        errno = saved_errno;
        return;
    }
    raise_as_default(sig);
    errno = saved_errno;
}

void install(int sig) {
    struct sigaction found {};
    if (::sigaction(sig, nullptr, &found) != 0) return;
    // A signal ignored when we started (nohup) is meant to stay ignored.
    if ((found.sa_flags & SA_SIGINFO) == 0 && found.sa_handler == SIG_IGN) return;
    g_previous[sig] = found;
    struct sigaction action {};
    action.sa_sigaction = on_ending_signal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    action.sa_mask = ending_set();
    ::sigaction(sig, &action, nullptr);
}

void ignore(int sig, struct sigaction& found) {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    ::sigaction(sig, &action, &found);
}

}  // namespace

void raise_as_default(int sig, struct sigaction* was) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigaction(sig, &fallback, was);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
}

void handle_ending_signals() {
    if (g_installed) return;
    g_installed = true;
    // A stack of its own for the handler, unless someone (a sanitizer) has
    // given the thread one already.
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
        stack_t ours{};
        ours.ss_sp = g_handler_stack;
        ours.ss_size = sizeof g_handler_stack;
        ::sigaltstack(&ours, nullptr);
    }
    for (int sig : ending_signals) install(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig);
    ignore(SIGPIPE, g_pipe_found);
    ignore(SIGXFSZ, g_xfsz_found);
}

void restore_signals_for_exec() {
    if (!g_installed) return;
    ::sigaction(SIGPIPE, &g_pipe_found, nullptr);
    ::sigaction(SIGXFSZ, &g_xfsz_found, nullptr);
}

void set_before_death(void (*put_back)()) { g_before_death.store(put_back); }

bool RemovedOnSignal::hold(const std::string& path, Kind kind) {
    release();
    if (path.size() >= PATH_MAX) return false;
    const EndingSignalsHeld held;
    for (std::size_t i = 0; i < table_size; ++i) {
        Held& h = g_held[i];
        if (h.kind.load(std::memory_order_relaxed) != free_slot) continue;
        std::memcpy(h.path, path.c_str(), path.size() + 1);
        h.kind.store(kind == Kind::File ? file_slot : folder_slot, std::memory_order_release);
        slot_ = static_cast<int>(i);
        return true;
    }
    return false;
}

void RemovedOnSignal::release() {
    if (slot_ < 0) return;
    g_held[slot_].kind.store(free_slot, std::memory_order_release);
    slot_ = -1;
}

EndingSignalsHeld::EndingSignalsHeld() { ::sigprocmask(SIG_BLOCK, &ending_set(), &saved_); }

EndingSignalsHeld::~EndingSignalsHeld() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace console
