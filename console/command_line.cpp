// Reading the command line of the full-screen programs, and their help and usage texts.
#include "console/command_line.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "console/files.hpp"
#include "system/input_file.hpp"

namespace console {

// Turns the program's arguments into a CommandLine and acts on it. start_command_line passes them
// to parse_command_line, which prints nothing and reports a fault through the action and its
// reason. Help, version and faults then end the process; a run returns, with any display given
// stored in the environment first. check_named_file is a separate step for the file, as parsing
// never touches the disk. Display names must match exactly, so an empty or capitalised one is
// refused.
bool known_display(std::string_view name) {
    return name == "window" || name == "terminal" || name == "script";
}

namespace {

// Starts from a fresh CommandLine, so a display or file read before the fault is not carried
// along.
CommandLine wrong(std::string why) {
    CommandLine line;
    line.action = CommandLine::Action::Wrong;
    line.wrong = std::move(why);
    return line;
}

#ifdef KORVA_WINDOW
// Both forms of this text keep the number 4, because help_text sets it between rules 3 and 5 of a
// fixed list.
constexpr const char* window_rule =
    "  4. window, when a graphical display is there (DISPLAY, WAYLAND_DISPLAY\n"
    "     or SDL_VIDEODRIVER is set);\n";
#else
constexpr const char* window_rule = "  4. (window: not built into this copy of the program);\n";
#endif

}  // namespace

// Arguments are read from left to right and the first one that settles the matter wins: --help
// followed by an unknown option still gives help, while the reverse order is a fault.
CommandLine parse_command_line(const std::vector<std::string_view>& arguments) {
    CommandLine line;
    bool options_done = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view arg = arguments[i];
        // A lone - is too short to be an option and is taken as the file, as is anything after --,
        // even a name that starts with a dash.
        if (!options_done && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--") {
                options_done = true;
                continue;
            }
            if (arg == "--help" || arg == "-h") {
                line.action = CommandLine::Action::Help;
                return line;
            }
            if (arg == "--version") {
                line.action = CommandLine::Action::Version;
                return line;
            }
            std::string_view name;
            // Searching backwards from position 0 can match only at the very start, so this is a
            // test for the prefix, whose length is the 10 cut off below.
            if (arg.rfind("--display=", 0) == 0) {
                name = arg.substr(10);
            } else if (arg == "--display") {
                if (i + 1 == arguments.size()) return wrong("--display needs a display name");
                // The next argument is taken whatever it looks like, so --display --help is
                // refused as an unknown display named --help. The check above keeps the index
                // inside the list.
                name = arguments[++i];
            } else {
                return wrong("unknown option '" + std::string(arg) + "'");
            }
            if (!known_display(name)) {
                return wrong("unknown display '" + std::string(name) +
                             "': window, terminal or script");
            }
            // A repeated --display replaces the earlier one, unlike a second file, which is
            // refused.
            line.display = name;
            continue;
        }
        if (!line.file.empty()) return wrong("only one file can be given");
        line.file = arg;
    }
    return line;
}

// The seven blanks before the second line match the width of "Usage: ", so both forms line up.
std::string usage_text(const ProgramText& program) {
    const std::string name(program.name);
    return "Usage: " + name + " [--display=window|terminal|script] [" +
           std::string(program.operand) + "]\n       " + name + " --help | --version\n";
}

// The about and keys texts must end with their own line feeds, since none is added after them and
// the next heading would otherwise lose its blank line.
std::string help_text(const ProgramText& program) {
    std::string text = usage_text(program);
    text += "\n";
    text += program.about;
    text += "\nKeys:\n";
    text += program.keys;
    text +=
        "\n"
        "Options:\n"
        "  --display=NAME  run in the display NAME: window, terminal or script;\n"
        "                  it wins over KORVA_DISPLAY and is handed on to the\n"
        "                  other program\n"
        "  --help          show this help and end\n"
        "  --version       show the version and end\n"
        "\n"
        "The display is chosen at start by the first rule that applies:\n"
        "  1. --display=NAME;\n"
        "  2. the environment variable KORVA_DISPLAY;\n"
        "  3. script, when standard input is not a terminal (a pipe or a file);\n";
    text += window_rule;
    text +=
        "  5. terminal.\n"
        "A window that cannot be opened falls back to the terminal, unless it was\n"
        "asked for.  The terminal needs at least 80 x 25 cells (80 x 43 for the\n"
        "viewer's wire screen).\n"
        "\n"
        "Environment:\n"
        "  KORVA_DISPLAY    window, terminal or script, when --display is not given\n"
        "  KORVA_SNAPSHOTS  in script mode, a folder where every screen written out\n"
        "                   is also saved as a PNG picture\n"
        "  DISPLAY, WAYLAND_DISPLAY, SDL_VIDEODRIVER\n"
        "                   tell that a window can be opened\n"
        "\n"
        "Key scripts, in script mode: every character on standard input is a key;\n"
        "a line end is Enter; {F1} {F10} {ESC} {ENTER} {BS} {UP} {DOWN} {LEFT}\n"
        "{RIGHT} {PGUP} {PGDN} are the special keys, any other {NAME} is typed as\n"
        "it stands, and {{ is a {.  Each screen is written to standard output when\n"
        "it is about to be cleared, followed by a line holding a form feed.\n"
        "\n"
        "Exit status: 0 at the program's end, 1 when the display cannot start,\n"
        "2 for a wrong command line or a file named on it that cannot be read,\n"
        "3 when a key script runs out (said on standard error, with why script\n"
        "mode was on), 4 when the screens of script mode cannot be written.\n";
    return text;
}

std::string version_text(const ProgramText& program) {
    return std::string(program.name) + " " + KORVA_VERSION + "\n";
}

std::string window_title(std::string_view program, std::string_view file) {
    std::string title(program);
    // Only the last part of the path is shown: korva27 with designs/loop.txt becomes "korva27 -
    // loop.txt".
    if (!file.empty()) title += " - " + std::filesystem::path(file).filename().string();
    return title;
}

CommandLine start_command_line(int argc, char** argv, const ProgramText& program) {
    // Skipping the program's name needs argc to be at least 1. The views point into argv, while
    // the CommandLine holds its own copies.
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const CommandLine line = parse_command_line(arguments);
    switch (line.action) {
        case CommandLine::Action::Help:
            std::fputs(help_text(program).c_str(), stdout);
            std::exit(0);
        case CommandLine::Action::Version:
            std::fputs(version_text(program).c_str(), stdout);
            std::exit(0);
        // No break is needed because this call never returns; the two cases above likewise end in
        // std::exit.
        case CommandLine::Action::Wrong: wrong_command_line(program, line.wrong);
        case CommandLine::Action::Run: break;
    }
    // The last argument lets this replace a value already set. It has to run before anything reads
    // KORVA_DISPLAY; without --display the variable stays as it was.
    if (!line.display.empty()) ::setenv("KORVA_DISPLAY", line.display.c_str(), 1);
    return line;
}

void wrong_command_line(const ProgramText& program, std::string_view why) {
    // A string_view need not end in a zero byte, so its length goes along as the precision, which
    // printf requires to be an int.
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(program.name.size()), program.name.data(),
                 static_cast<int>(why.size()), why.data());
    std::fputs(usage_text(program).c_str(), stderr);
    std::exit(2);
}

void check_named_file(const ProgramText& program, const std::string& file) {
    if (file.empty()) return;
    try {
        // The name is resolved first, so the check falls on the file found. Only FileError is
        // turned into a message and status 2; other exceptions pass to the caller.
        sys::check_readable(resolve_existing(file));
    } catch (const sys::FileError& error) {
        std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.name.size()),
                     program.name.data(), error.what());
        std::exit(2);
    }
}

}  // namespace console
