// Finding a program to run: beside the running executable, then in the
// folders of PATH written from the root.  Never the working folder: not
// as such, not as an empty PATH entry, not as "." or another relative
// entry, since a folder of files someone gave you is no place to run
// programs from.
#pragma once

#include <string>
#include <vector>

namespace sys {

struct FoundProgram {
    enum class Failure { None, NotFound, NotExecutable, NotAFile };
    std::string path;  // when found
    Failure failure = Failure::NotFound;
    explicit operator bool() const { return failure == Failure::None; }
};

// The first place that holds `name` as an executable regular file.  When
// none does, the failure of the first place that holds something of that
// name, else NotFound.
FoundProgram find_program(const std::string& name);

// The places looked in, in order (for messages and tests).
std::vector<std::string> program_places();

}  // namespace sys
