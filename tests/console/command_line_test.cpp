// The command line of both programs, parsed.
#include "console/command_line.hpp"

#include <gtest/gtest.h>

using console::CommandLine;
using console::parse_command_line;
using Action = CommandLine::Action;

TEST(CommandLine, OptionsAndTheFile) {
    struct Case {
        std::vector<std::string_view> arguments;
        Action action;
        const char* display;
        const char* file;
    };
    // The rows fix the order rules: the last display given wins, "--" turns what follows into a
    // file name, and a lone "-" is a file too. Help ends the reading, so the "--bogus" after "-h"
    // raises no complaint.
    const Case cases[] = {
        {{}, Action::Run, "", ""},
        {{"decks/LPDA.nec"}, Action::Run, "", "decks/LPDA.nec"},
        {{"--display=terminal", "a.lpd"}, Action::Run, "terminal", "a.lpd"},
        {{"a.lpd", "--display", "script"}, Action::Run, "script", "a.lpd"},
        {{"--display=script", "--display=window"}, Action::Run, "window", ""},
        {{"--", "--help"}, Action::Run, "", "--help"},
        {{"-"}, Action::Run, "", "-"},
        {{"--help"}, Action::Help, "", ""},
        {{"-h", "--bogus"}, Action::Help, "", ""},
        {{"x.nec", "--version"}, Action::Version, "", "x.nec"},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse_command_line(c.arguments);
        // An empty list has no first argument to name the row by.
        const std::string label = c.arguments.empty() ? "(none)" : std::string(c.arguments[0]);
        EXPECT_EQ(line.action, c.action) << label;
        EXPECT_EQ(line.display, c.display) << label;
        EXPECT_EQ(line.file, c.file) << label;
        EXPECT_EQ(line.wrong, "") << label;
    }
}

TEST(CommandLine, WrongOnesSayWhy) {
    struct Case {
        std::vector<std::string_view> arguments;
        const char* wrong;
    };
    // Here the wrong option comes first, and a later "--help" does not rescue the line; compare
    // "-h" before "--bogus" above, which is accepted.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x", "--help"}, "unknown option '-x'"},
        {{"--display=tv"}, "unknown display 'tv': window, terminal or script"},
        {{"--display="}, "unknown display '': window, terminal or script"},
        {{"--display"}, "--display needs a display name"},
        {{"a.nec", "b.nec"}, "only one file can be given"},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse_command_line(c.arguments);
        // The expected message labels the row, as it differs from row to row.
        EXPECT_EQ(line.action, Action::Wrong) << c.wrong;
        EXPECT_EQ(line.wrong, c.wrong);
    }
}

TEST(CommandLine, WindowTitleNamesTheProgramAndTheFile) {
    EXPECT_EQ(console::window_title("korva27", ""), "korva27");
    // The title keeps only the last part of the path; with no file, the " - " goes as well.
    EXPECT_EQ(console::window_title("tesquin2", "decks/LPDA.nec"), "tesquin2 - LPDA.nec");
}
