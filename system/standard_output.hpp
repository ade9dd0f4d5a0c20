// Data on standard output: every byte written, or a FileError naming
// "standard output" and the system's reason (a closed pipe, a full disk),
// so that a program never reports success for output that was lost.
#pragma once

#include <string_view>

#include "system/output_file.hpp"

namespace sys {

void write_standard_output(std::string_view bytes);

// Writes all of bytes to the descriptor, going on after interrupted or
// partial writes.  Returns 0, or the errno of the write that failed.
int write_all(int fd, std::string_view bytes);

}  // namespace sys
