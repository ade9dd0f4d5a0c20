#include "console/displays/choose.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/displays/script.hpp"

namespace console {

std::unique_ptr<Display> choose_display(std::string_view /*program_name*/) {
    // Only the script display exists so far; every choice falls back to it.
    return std::make_unique<ScriptDisplay>(STDIN_FILENO, stdout);
}

}  // namespace console
