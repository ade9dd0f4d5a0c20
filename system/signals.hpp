// The signals that end a process, and what is undone before it ends: the
// child processes it started are killed and waited for, the temporary files
// and folders it holds are removed, a display that changed the terminal
// puts it back, and then the process dies of the same signal, as it would
// have without us.  The handler may make only async-signal-safe calls, so
// what it undoes is kept in fixed tables rather than in the objects that
// own it; each owner holds its entry from the moment the thing exists.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>

namespace sys {

// Installs, once per process, the handler of every catchable signal whose
// default action ends the process; a signal ignored at start stays
// ignored.  SIGPIPE and SIGXFSZ are ignored instead, so that a write to a
// closed pipe or past the file-size limit fails as a write error and is
// reported as one.  SIGCHLD is put back to its default, so that children
// can be waited for whatever the parent handed down.  Install it before
// any thread starts.
void handle_ending_signals();

// Puts back the dispositions of SIGPIPE, SIGXFSZ and SIGCHLD found at start, for a
// program that is to start in this one's place.
void restore_signals_for_exec();

// The function the handler runs last before the process dies, after
// children and paths are gone: it must be async-signal-safe.  nullptr for
// none.
void set_before_death(void (*put_back)());

// Raises sig with its default action, unblocked, as if it had never been
// caught; `was`, when given, receives the action it had.  For handlers.
void raise_as_default(int sig, struct sigaction* was = nullptr);

// From now on the first SIGINT does not end the process: it is only noted
// (interrupt_requested() turns true) and the program ends its work in its
// own time.  A second SIGINT, or any other ending signal, ends the process
// as usual.
void request_on_first_interrupt();
bool interrupt_requested();

// True once an ending signal has begun to end the process: no new child
// may start.
bool ending();

// A path the handler removes should the process die of a signal, for as
// long as the object holds it.  Files go first, then folders with the
// files left in them (one level deep), so a folder of temporary files is
// gone whatever it holds.
class RemovedOnSignal {
public:
    enum class Kind { File, Folder };

    RemovedOnSignal() = default;
    ~RemovedOnSignal() { release(); }
    RemovedOnSignal(const RemovedOnSignal&) = delete;
    RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

    // False when the table is full or the path too long for it.
    bool hold(const std::string& path, Kind kind);
    // The path is no longer removed: it is gone, or kept for good.
    void release();
    bool held() const { return slot_ >= 0; }

private:
    int slot_ = -1;
};

// A process group the handler kills (SIGKILL) and waits for, before it
// removes the paths, should the process die of a signal.
class KilledOnSignal {
public:
    KilledOnSignal() = default;
    ~KilledOnSignal() { release(); }
    KilledOnSignal(const KilledOnSignal&) = delete;
    KilledOnSignal& operator=(const KilledOnSignal&) = delete;

    // False when the table is full.
    bool hold(pid_t group_leader);
    void release();
    bool held() const { return slot_ >= 0; }

private:
    int slot_ = -1;
};

// Holds back the ending signals on this thread while it lives, and makes
// the handler, on whatever thread it runs, wait until it is gone: so that a
// temporary file (or a child) and its entry in the table come into being
// together, and so that a group of files is put in place all or none.
// Hold it only for moments: no waiting inside.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t saved_;
};

// The signals the handler is installed for (those that end a process by
// default and can be caught), for tests and for a child's defaults.
const sigset_t& ending_signal_set();

}  // namespace sys
