// Ctrl-C, SIGTERM and SIGHUP while korva-nec runs: the handler ends every
// nec2c child at once and notes the signal; the program then unwinds
// (removing its temporary folders) and ends by the same signal, so that
// the shell sees the usual status (130 for Ctrl-C).
#pragma once

#include <sys/types.h>

namespace analysis::interrupts {

// Installs the handlers; a signal ignored at start stays ignored.
void install();

// The signal caught, or 0.
int caught();

// Children are registered while they run, so that the handler can end
// them.  False when no slot is free.
bool add_child(pid_t pid);
void remove_child(pid_t pid);
// Ends every registered child (SIGKILL): on a signal or a failed chunk.
void end_children();

// Signals are held back while an output file is written and renamed.
class Hold {
public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
};

// Ends the process by the caught signal, with its default action.
[[noreturn]] void end_by_signal(int signal);

}  // namespace analysis::interrupts
