#include "console/programs.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace console {

void finish_process(const Outcome& outcome) {
    std::fflush(stdout);
    if (!outcome.start.empty()) {
        char* const argv[] = {const_cast<char*>(outcome.start.c_str()), nullptr};
        ::execv(outcome.start.c_str(), argv);
        std::perror(outcome.start.c_str());
        std::_Exit(1);
    }
    std::exit(outcome.status);
}

}  // namespace console
