// Reading a file whole: only a regular file (a FIFO would wait for ever, a
// device never end), checked on the descriptor opened so that the name
// cannot change beneath us, and only up to a size the programs can use.
#pragma once

#include <cstdint>
#include <string>

#include "system/output_file.hpp"

namespace sys {

// Far above the largest deck or design file.
inline constexpr std::int64_t largest_file_read = std::int64_t{256} << 20;

// The file's bytes.  Throws FileError: the system's reason (code set), or
// "not a regular file" / "larger than 256 MB" (code 0).
std::string read_regular_file(const std::string& path, std::int64_t largest = largest_file_read);

// Throws as read_regular_file would, without reading: for a program that
// checks the file named on its command line before it starts.
void check_readable(const std::string& path, std::int64_t largest = largest_file_read);

}  // namespace sys
