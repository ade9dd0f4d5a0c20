// korva-nec from its command line to its exit status.
#pragma once

#include <string>
#include <vector>

namespace analysis {

// The exit status: 0, 1 (warnings with --fail-on-warning) or 2 (an
// error).  A caught signal ends the process by that signal.
int korva_nec(const std::vector<std::string>& args);

}  // namespace analysis
