// The ways a program ends: its own end, or the start of the other program
// in its place, found beside this one or on PATH.
#pragma once

#include <string>

namespace console {

// Thrown by start_program: the program must end and the one at this path
// start in its place.
struct ProgramStart {
    std::string path;
};

// How a run ended: an exit status, or the program to start in its place.
struct Outcome {
    int status = 0;
    std::string start;  // path of the program to start, when not empty
};

// The path of the program of that name: beside the running executable, or
// else in a folder of PATH, never in the working folder as such.  When none
// holds it, "File not found"; when one holds it in a form that cannot be
// started, the error for that.
std::string find_program(const std::string& name);

// Ends the process as the outcome says: exits, or replaces it with the
// other program.  Does not return.
[[noreturn]] void finish_process(const Outcome& outcome);

}  // namespace console
