// The parts of the console that bring libraries of their own (the window
// display brings SDL, the pictures of screens libpng) are modules, loaded
// only when they are wanted, so that a program starts without them.
#pragma once

#include <string>

namespace console {

// The entry point of that name in the module file: from the module already
// in the process (a test or benchmark links it), else from beside the
// program (as built), else from where the install put the modules, found
// from the program's own folder.  Nothing when it cannot be had, and why
// not in `why`.  A module, once loaded, stays for the rest of the run.
void* module_entry(const char* file, const char* name, std::string& why);

}  // namespace console
