// The built programs' command line: the options, a deck for the viewer and a
// design for the designer, each run as a user would, in script mode.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_access.hpp"
#include "tests/support/work_dir.hpp"

using testing_support::read_file;
using testing_support::ScopedTempDir;
using testing_support::write_file;

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    std::string out, err;
    int status = -1;
};

// Runs a built program in the current folder with the keys on standard input.
ProgramRun run(const std::string& program, const std::string& arguments, const std::string& keys,
               const std::string& environment = "") {
    write_file("keys.txt", keys);
    const std::string command = "env -u KORVA_DISPLAY -u DISPLAY -u WAYLAND_DISPLAY " +
                                environment + " '" KORVA_BINARY_DIR "/" + program + "' " +
                                arguments + " <keys.txt 2>err.txt";
    ProgramRun r;
    std::FILE* p = ::popen(command.c_str(), "r");
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    const int raw = ::pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = read_file("err.txt");
    return r;
}

constexpr int cannot_drop = 77;

// Runs a built program in the current folder with standard input /dev/null
// (no keys, and not a terminal) and the settings given in its environment.
// With `held_back`, the file permissions hold it back even when we are
// root, who may otherwise read any file; status cannot_drop when the
// capabilities that pass them cannot be dropped.
ProgramRun run_alone(const std::string& program, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& settings = {}, bool held_back = false) {
    const pid_t child = ::fork();
    if (child == 0) {
        const int streams[] = {::open("/dev/null", O_RDONLY),
                               ::open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644),
                               ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644)};
        for (int fd = 0; fd < 3; ++fd) ::dup2(streams[fd], fd);
        for (const char* name : {"KORVA_DISPLAY", "DISPLAY", "WAYLAND_DISPLAY"}) ::unsetenv(name);
        for (const std::string& setting : settings) {
            const std::size_t equals = setting.find('=');
            ::setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
        }
        if (held_back && !testing_support::drop_file_access()) ::_exit(cannot_drop);
        const std::string path = KORVA_BINARY_DIR "/" + program;
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(path.c_str(), argv.data());
        ::_exit(127);
    }
    int raw = 0;
    ::waitpid(child, &raw, 0);
    ProgramRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = read_file("out.txt");
    r.err = read_file("err.txt");
    return r;
}

// Whether each text appears in the output, in this order.
::testing::AssertionResult shows_in_order(const std::string& out,
                                          const std::vector<std::string>& texts) {
    std::size_t at = 0;
    for (const std::string& text : texts) {
        at = out.find(text, at);
        if (at == std::string::npos)
            return ::testing::AssertionFailure() << "no \"" << text << "\"";
        at += text.size();
    }
    return ::testing::AssertionSuccess();
}

void place_fixture(const std::string& fixture, const fs::path& as) {
    fs::create_directories(as.parent_path());
    fs::copy_file(fs::path(KORVA_FIXTURE_DIR) / fixture, as);
}

const char* const programs[] = {"korva27", "tesquin2"};

}  // namespace

// Keys are there for a display that must not start: no screen is written.
TEST(ProgramCommandLine, HelpAndVersionEndAtOnce) {
    ScopedTempDir dir;
    for (const std::string program : programs) {
        const ProgramRun help = run(program, "--help", "NNQE");
        EXPECT_EQ(help.status, 0) << program;
        EXPECT_EQ(help.out.rfind("Usage: " + program + " [--display=window|terminal|script] [", 0),
                  0u)
            << program;
        EXPECT_TRUE(shows_in_order(help.out, {"KORVA_DISPLAY", "not a terminal", "{PGDN}"}));
        // The keys a newcomer needs, before the options.
        EXPECT_TRUE(shows_in_order(help.out, {"Keys:", "F1", "F10", "Options:"})) << program;
        EXPECT_EQ(help.out.find('\f'), std::string::npos) << program;
        EXPECT_EQ(help.err, "") << program;

        const ProgramRun version = run(program, "--version", "NNQE");
        EXPECT_EQ(version.status, 0) << program;
        EXPECT_EQ(version.out, program + " " KORVA_VERSION "\n");
    }
}

TEST(ProgramCommandLine, AWrongOneGivesTheUsageAndStatusTwo) {
    ScopedTempDir dir;
    const std::pair<std::string, std::string> cases[] = {
        {"korva27", "--bogus"},
        {"tesquin2", "--bogus"},
        {"tesquin2", "--display=tv"},
        {"korva27", "ARRAY.NEC"},  // not a design file
    };
    for (const auto& [program, arguments] : cases) {
        const ProgramRun r = run(program, arguments, "NNQE");
        EXPECT_EQ(r.status, 2) << program << " " << arguments;
        EXPECT_EQ(r.out, "") << program << " " << arguments;
        EXPECT_NE(r.err.find("Usage: " + program), std::string::npos) << r.err;
    }
}

// The option becomes the display of the program the viewer's L starts too.
TEST(ProgramCommandLine, DisplayOptionWinsOverTheEnvironmentAndIsHandedOn) {
    ScopedTempDir dir;
    EXPECT_EQ(run("korva27", "", "NNQE", "KORVA_DISPLAY=nonsense").status, 1);
    write_file("empty.nec", "CE\r\nGE\r\n");
    const ProgramRun r =
        run("tesquin2", "--display=script empty.nec", "LNNQE", "KORVA_DISPLAY=nonsense");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows_in_order(r.out, {" PRESS  'L' to return to Korva 2.7", "MAIN MENU"}));
}

TEST(ProgramCommandLine, ViewerGoesStraightToTheWireScreenOfTheDeck) {
    ScopedTempDir dir;
    place_fixture("viewer/yagi.nec", "decks/Yagi.Nec");
    const ProgramRun r = run("tesquin2", "decks/Yagi.Nec", "{ESC}E");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows_in_order(
        r.out, {
                   "decks/Yagi.Nec",
                   "CARD TAG SEGS    X1       Y1       Z1       X2       Y2       Z2      RAD",
                   "   1   1  21  -0.4800   0.0000   0.0000   0.4800   0.0000   0.0000   0.0010",
                   " PRESS  'E' TO EXIT",
               }));
    EXPECT_EQ(r.out.find("NEC INPUT FILE VIEWER"), std::string::npos);
    EXPECT_EQ(r.out.find("Enter the NEC filename"), std::string::npos);
}

// A deck read but refused by the reading rules (it has no wires) is a
// run-time error, which the trap takes to the exit screen.
TEST(ProgramCommandLine, ViewerWithADeckThatCannotBeLoadedShowsTheExitScreen) {
    ScopedTempDir dir;
    write_file("empty.nec", "CE\r\nGE\r\n");
    const ProgramRun r = run("tesquin2", "empty.nec", "E");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(shows_in_order(r.out, {" Tesquin 2.1", " PRESS  'E' TO EXIT"}));
    EXPECT_EQ(r.out.find("NEC INPUT FILE VIEWER"), std::string::npos);
}

TEST(ProgramCommandLine, DesignerRecallsTheDesignOntoTheReviewScreen) {
    ScopedTempDir dir;
    place_fixture("designer/typical.lpd", "designs/typical.lpd");
    const ProgramRun r = run("korva27", "designs/typical.lpd", "NN\n");
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_TRUE(shows_in_order(
        r.out, {
                   "designs/typical.lpd",
                   "Finished recalling parameters.",
                   " These are the current Design Parameters:",
                   " Lowest  Frequency =  14  MHz          Boomlength = 952.6 in. (79.38 ft.)",
                   " SIGMA = 0.17                          Ave. front-element dia. = 0.375 inches",
                   "                                       Longest Element L(1) =  430.15 inches",
               }));
}

// Both programs open the file named in another case, as the menus' recall
// and the viewer's list do.
TEST(ProgramCommandLine, AFileNamedInAnotherCaseIsTheOneOpened) {
    ScopedTempDir dir;
    place_fixture("designer/typical.lpd", "designs/typical.lpd");
    place_fixture("viewer/yagi.nec", "decks/Yagi.Nec");
    const ProgramRun design = run("korva27", "designs/TYPICAL.LPD", "NN\n");
    EXPECT_EQ(design.status, 3) << design.err;
    EXPECT_TRUE(shows_in_order(design.out, {"designs/TYPICAL.LPD", "Finished recalling parameters.",
                                            " Lowest  Frequency =  14  MHz"}));
    const ProgramRun deck = run("tesquin2", "decks/YAGI.NEC", "{ESC}E");
    EXPECT_EQ(deck.status, 0) << deck.err;
    EXPECT_TRUE(shows_in_order(deck.out, {"decks/YAGI.NEC", "   1   1  21  -0.4800"}));
}

// A file named on the command line that cannot be read ends the run before
// any screen: one line that names the program, the file it would open and
// the reason, and status 2.
TEST(ProgramCommandLine, AFileThatCannotBeReadEndsWithStatusTwoBeforeAnyScreen) {
    struct Case {
        const char* what;
        std::string given, named;
        const char* reason;
    };
    for (const std::string program : programs) {
        ScopedTempDir dir;
        const std::string ext = program == "korva27" ? ".lpd" : ".nec";
        fs::create_directory("folder" + ext);
        fs::create_directory("Other" + ext);
        ASSERT_EQ(::mkfifo(("pipe" + ext).c_str(), 0644), 0);
        fs::create_symlink("/dev/zero", "zero" + ext);
        write_file("plain", "");
        const Case cases[] = {
            {"missing", "nosuch" + ext, "nosuch" + ext, "No such file or directory"},
            {"in a missing folder", "gone/deck" + ext, "gone/deck" + ext,
             "No such file or directory"},
            {"a folder", "folder" + ext, "folder" + ext, "Is a directory"},
            {"a folder in another case", "OTHER" + ext, "Other" + ext, "Is a directory"},
            // Opened without waiting for a writer: never a hang.
            {"a FIFO", "pipe" + ext, "pipe" + ext, "not a regular file"},
            {"a device", "zero" + ext, "zero" + ext, "not a regular file"},
            {"below a file", "plain/deck" + ext, "plain/deck" + ext, "Not a directory"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(program + ", " + c.what);
            const ProgramRun r = run_alone(program, {c.given});
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, program + ": " + c.named + ": " + c.reason + "\n");
            EXPECT_EQ(r.out, "") << "no screen";
        }
    }
}

// Root reads any file: the run that must be refused is held back by the
// permissions as any other user's would be.
TEST(ProgramCommandLine, AFileTheUserMayNotReadEndsWithStatusTwo) {
    for (const std::string program : programs) {
        ScopedTempDir dir;
        const std::string name = program == "korva27" ? "locked.lpd" : "locked.nec";
        testing_support::copy_fixture("designer/typical.lpd", name);
        fs::permissions(name, fs::perms::none);
        const ProgramRun r = run_alone(program, {name}, {}, true);
        if (r.status == cannot_drop) GTEST_SKIP() << "the file-access capabilities stay";
        EXPECT_EQ(r.status, 2) << program;
        EXPECT_EQ(r.err, program + ": " + name + ": Permission denied\n");
        EXPECT_EQ(r.out, "") << program;
    }
}

// A key script that runs out ends the run with status 3 and says so, and
// why the keys came from a script: a newcomer who typed `korva27 </dev/null`
// otherwise sees only screens of text.
TEST(ProgramCommandLine, AScriptThatRunsOutSaysSoAndWhyScriptModeWasOn) {
    struct Case {
        std::vector<std::string> arguments, settings;
        const char* why;
    };
    const Case cases[] = {
        {{}, {}, "script mode, since standard input is not a terminal"},
        {{"--display=script"}, {}, "script mode, asked for by --display=script"},
        {{"--display=script"},
         {"KORVA_DISPLAY=terminal"},
         "script mode, asked for by --display=script"},
        {{}, {"KORVA_DISPLAY=script"}, "script mode, asked for by KORVA_DISPLAY=script"},
    };
    for (const std::string program : programs) {
        ScopedTempDir dir;
        for (const Case& c : cases) {
            SCOPED_TRACE(program + ", " + c.why);
            const ProgramRun r = run_alone(program, c.arguments, c.settings);
            EXPECT_EQ(r.status, 3);
            EXPECT_EQ(r.err, program + ": the key script ran out (" + c.why + ")\n");
            EXPECT_NE(r.out.find('\f'), std::string::npos) << "the screens";
        }
    }
}
