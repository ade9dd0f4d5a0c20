// The signals that end the programs and what is done before they end: the
// files and folders held here (the temporary files of open channels) are
// removed, and a display that changed the terminal puts it back.  The
// handler may use only async-signal-safe calls, so what it removes is kept
// in a fixed table rather than in the channels themselves.
#pragma once

#include <signal.h>

#include <string>

namespace console {

// Installs, once per process, the handler of every catchable signal that
// would end the process; a signal ignored at start stays ignored.  SIGPIPE
// and SIGXFSZ are ignored instead, so that a write to a closed pipe or past
// the file-size limit fails as a write error and is reported as one.
void handle_ending_signals();

// Puts back the dispositions of SIGPIPE and SIGXFSZ found at start, for a
// program that is to start in this one's place.
void restore_signals_for_exec();

// The function the handler runs before the process dies, after the paths
// are removed: it must be async-signal-safe.  nullptr for none.
void set_before_death(void (*put_back)());

// Raises sig with its default action, unblocked, as if it had never been
// caught; `was`, when given, receives the action it had.  For handlers.
void raise_as_default(int sig, struct sigaction* was = nullptr);

// A path the handler removes should the process die of a signal, for as
// long as the object holds it.  Folders go after files, so that a folder
// holding files held here is empty by the time it is removed.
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

private:
    int slot_ = -1;
};

// Holds back the ending signals while it lives, so that a temporary file
// and its entry in the table come into being together.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t saved_;
};

}  // namespace console
