// The command line of the two full-screen programs: --help, --version,
// --display=NAME and at most one file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace console {

struct CommandLine {
    enum class Action { Run, Help, Version, Wrong };
    Action action = Action::Run;
    std::string display;  // window, terminal or script; empty when not given
    std::string file;     // empty when none is given
    std::string wrong;    // what is wrong, for Action::Wrong
};

// window, terminal or script.
bool known_display(std::string_view name);

// The arguments after the program's name.
CommandLine parse_command_line(const std::vector<std::string_view>& arguments);

// What a program tells of itself in its help.
struct ProgramText {
    std::string_view name;     // korva27
    std::string_view operand;  // the file's name in the usage: DESIGN
    std::string_view about;    // lines of what it does and what the file is
    std::string_view keys;     // lines of the keys a newcomer needs
};

std::string usage_text(const ProgramText& program);
std::string help_text(const ProgramText& program);
std::string version_text(const ProgramText& program);

// The window's title: the program, and the name of the file it was given.
std::string window_title(std::string_view program, std::string_view file);

// Answers --help and --version and a wrong command line, each of which ends
// the process; otherwise returns the command line to run with.  A display
// given here becomes KORVA_DISPLAY, so that it wins over the one set and is
// handed on to the other program.
CommandLine start_command_line(int argc, char** argv, const ProgramText& program);

// The reason on standard error, then the usage; exit status 2.
[[noreturn]] void wrong_command_line(const ProgramText& program, std::string_view why);

// A file named on the command line that cannot be read (missing, a folder,
// a device, not allowed) ends the program before any screen: "<program>:
// <file>: <reason>" on standard error, exit status 2.  The name checked is
// the one the program will open, found without regard to case.
void check_named_file(const ProgramText& program, const std::string& file);

}  // namespace console
