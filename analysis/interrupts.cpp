/*
 * Shares a lock-free table of child pids between ordinary code and the signal handler. A caught
 * signal is noted and the registered children are killed at once; the program learns of it later
 * through caught() and finishes with end_by_signal(). Hold defers delivery in its thread for a
 * scope.
 */
#include "analysis/interrupts.hpp"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>

namespace analysis::interrupts {

namespace {

constexpr int handled[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> signal_caught{0};
std::array<std::atomic<pid_t>, 1024> children{};

extern "C" void on_signal(int sig) {
    int none = 0;
    // Keeps the first signal: SIGTERM after SIGINT leaves 2 stored.
    signal_caught.compare_exchange_strong(none, sig);
    end_children();
}

sigset_t handled_set() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : handled) sigaddset(&set, sig);
    return set;
}

}  // namespace

void install() {
    for (int sig : handled) {
        struct sigaction old {};
        sigaction(sig, nullptr, &old);
        if (old.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = on_signal;
        action.sa_flags = SA_RESTART;  // the table may still be on its way out
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, nullptr);
    }
}

int caught() { return signal_caught.load(); }

bool add_child(pid_t pid) {
    for (auto& slot : children) {
        pid_t empty = 0;
        // The exchange claims a free slot atomically, so two threads cannot take the same one.
        if (slot.compare_exchange_strong(empty, pid)) return true;
    }
    return false;
}

void remove_child(pid_t pid) {
    for (auto& slot : children) {
        pid_t expected = pid;
        if (slot.compare_exchange_strong(expected, 0)) return;
    }
}

void end_children() {
    for (auto& slot : children) {
        const pid_t pid = slot.load();
        // Zero marks a free slot, and kill(0) would hit this process's own group.
        if (pid > 0) kill(pid, SIGKILL);
    }
}

Hold::Hold() {
    const sigset_t set = handled_set();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

Hold::~Hold() {
    const sigset_t set = handled_set();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void end_by_signal(int sig) {
    // The default action must be back before unblocking and raising, or on_signal would run
    // instead of ending the process.
    signal(sig, SIG_DFL);
    const sigset_t set = handled_set();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig);
}

}  // namespace analysis::interrupts
