// Finding the other program and handing the process over to it.
#include "console/programs.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "console/runtime_error.hpp"
#include "system/programs.hpp"
#include "system/signals.hpp"

namespace console {

std::string find_program(const std::string& name) {
    const sys::FoundProgram found = sys::find_program(name);
    switch (found.failure) {
        case sys::FoundProgram::Failure::None: return found.path;
        case sys::FoundProgram::Failure::NotExecutable: raise(ErrorCode::PermissionDenied);
        case sys::FoundProgram::Failure::NotAFile: raise(ErrorCode::PathFileAccessError);
        case sys::FoundProgram::Failure::NotFound: break;
    }
    raise(ErrorCode::FileNotFound);
}

void finish_process(const Outcome& outcome) {
    std::fflush(stdout);
    if (!outcome.start.empty()) {
        sys::restore_signals_for_exec();
        char* const argv[] = {const_cast<char*>(outcome.start.c_str()), nullptr};
        ::execv(outcome.start.c_str(), argv);
        // Only reached when the hand-over failed: the display is already
        // shut, so the reason goes to standard error.
        std::perror(outcome.start.c_str());
        std::_Exit(1);
    }
    std::exit(outcome.status);
}

}  // namespace console
