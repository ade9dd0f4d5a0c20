// The built programs' command line: the options, a deck for the viewer and a
// design for the designer, each run as a user would, in script mode.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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
    const ProgramRun r =
        run("tesquin2", "--display=script gone.nec", "LNNQE", "KORVA_DISPLAY=nonsense");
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

TEST(ProgramCommandLine, ViewerWithADeckThatCannotBeLoadedShowsTheExitScreen) {
    ScopedTempDir dir;
    const ProgramRun r = run("tesquin2", "gone.nec", "E");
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
