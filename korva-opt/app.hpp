// korva-opt from its command line to its exit status.
#pragma once

namespace optimise {

// 0 done, 1 a limit no design met, 2 a usage or input error.  A second
// Ctrl-C, SIGTERM or SIGHUP ends the process by that signal.
int korva_opt(int argc, char** argv);

}  // namespace optimise
