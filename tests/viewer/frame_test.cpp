// The viewer's frame: start screen, file selection and the exit screen.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/support/golden.hpp"
#include "tests/viewer/viewer_harness.hpp"

using testing_support::expect_golden;
using testing_support::open_deck;
using testing_support::place_fixture;
using testing_support::run_viewer;
using testing_support::ScopedTempDir;
using testing_support::screen_lines;
using testing_support::shows_exit_screen;
using testing_support::write_file;

namespace fs = std::filesystem;

TEST(Frame, StartScreenAndExitScreenMatchGolden) {
    ScopedTempDir dir;
    // No deck in the directory: the listing fails and the exit screen follows.
    auto run = run_viewer("\n");
    const auto& waits = run->display.waits();
    ASSERT_EQ(waits.size(), 2u);
    expect_golden("viewer/start_screen.txt", waits[0]);
    expect_golden("viewer/exit_screen.txt", waits[1]);
    // The listing shows the current directory before it fails.
    const auto lines = screen_lines(testing_support::first_screen_starting(
        run->display.screens(), fs::current_path().string()));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], fs::current_path().string());
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(run->outcome.status, 3);
}

TEST(Frame, ExitScreenKeys) {
    struct Case {
        const char* keys;
        int status;  // 3: still polling when the script ran out
    };
    const Case cases[] = {{"E", 0}, {"e", 0}, {"0123456789ABCDFGHIJKMOPQRSTUVWXYZ ", 3}};
    for (const Case& c : cases) {
        ScopedTempDir dir;
        auto run = run_viewer(std::string("\n") + c.keys);
        EXPECT_EQ(run->outcome.status, c.status) << c.keys;
        EXPECT_TRUE(run->outcome.start.empty()) << c.keys;
        EXPECT_TRUE(shows_exit_screen(run->last_screen())) << c.keys;
    }
}

TEST(Frame, LStartsTheDesignerOrComesBackWhenItCannot) {
    for (const char* key : {"L", "l"}) {
        ScopedTempDir dir;
        write_file("korva27", "#!/bin/sh\n");
        fs::permissions("korva27", fs::perms::owner_all);
        auto run = run_viewer(std::string("\n") + key);
        EXPECT_EQ(fs::path(run->outcome.start).filename(), "korva27") << key;
    }
    // Without the designer the error lands on the exit screen again, which
    // keeps working.
    ScopedTempDir dir;
    auto run = run_viewer("\nLE");
    EXPECT_TRUE(run->outcome.start.empty());
    EXPECT_EQ(run->outcome.status, 0);
    EXPECT_EQ(run->display.waits().size(), 3u);
}

TEST(Frame, FileSelectionListsTheDecksAndAppendsTheExtension) {
    ScopedTempDir dir;
    place_fixture("blank.NEC", "ARRAY.NEC");
    write_file("NOTES.TXT", "not a deck\r\n");
    auto run = run_viewer(open_deck("array"));
    EXPECT_EQ(run->show->NECNAME, "array.NEC");
    EXPECT_EQ(run->show->NWIRES, 4);
    const auto lines = screen_lines(testing_support::first_screen_starting(
        run->display.screens(), fs::current_path().string()));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], fs::current_path().string());
    EXPECT_EQ(lines[1], "ARRAY   .NEC");
    EXPECT_EQ(lines[2].substr(lines[2].size() - 11), " Bytes free");
    EXPECT_EQ(lines[3], "Enter the NEC filename (no extension) to recall: array");
}

TEST(Frame, MissingDecksLandOnTheExitScreenEachTime) {
    ScopedTempDir dir;
    place_fixture("blank.NEC", "ARRAY.NEC");
    // With its extension typed the name gets a second one; then a missing
    // name; then the deck itself.
    auto run = run_viewer(open_deck("ARRAY.NEC") + "n" + "MISSING\n" + "N" + "ARRAY\n");
    int exit_screens = 0;
    for (const std::string& w : run->display.waits()) exit_screens += shows_exit_screen(w);
    EXPECT_EQ(exit_screens, 2);
    EXPECT_EQ(run->show->NECNAME, "ARRAY.NEC");
    EXPECT_EQ(run->show->NWIRES, 4);
    EXPECT_FALSE(shows_exit_screen(run->last_screen()));
}
