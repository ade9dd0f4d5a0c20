// The viewer's frame: the exit screen's keys and the deck the file selection
// loads.  The start, listing and exit screens are cases viewer_*.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/viewer/viewer_harness.hpp"

using testing_support::open_deck;
using testing_support::place_fixture;
using testing_support::run_viewer;
using testing_support::ScopedTempDir;
using testing_support::shows_exit_screen;
using testing_support::write_file;

namespace fs = std::filesystem;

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
        testing_support::ScopedPath path(dir.path());
        write_file("korva27", "#!/bin/sh\n");
        fs::permissions("korva27", fs::perms::owner_all);
        auto run = run_viewer(std::string("\n") + key);
        EXPECT_EQ(fs::path(run->outcome.start).filename(), "korva27") << key;
    }
    // Without the designer the error lands on the exit screen again, which
    // keeps working.
    ScopedTempDir dir;
    testing_support::ScopedPath path(dir.path());
    auto run = run_viewer("\nLE");
    EXPECT_TRUE(run->outcome.start.empty());
    EXPECT_EQ(run->outcome.status, 0);
    EXPECT_EQ(run->display.waits().size(), 3u);
}

// A korva27 among the decks is not the designer: it is never run, even with
// PATH naming the working folder.
TEST(Frame, LNeverRunsAKorva27OfTheWorkingFolder) {
    ScopedTempDir dir;
    testing_support::ScopedPath path(".");
    write_file("korva27", "#!/bin/sh\n");
    fs::permissions("korva27", fs::perms::owner_all);
    auto run = run_viewer("\nLE");
    EXPECT_TRUE(run->outcome.start.empty());
    EXPECT_TRUE(shows_exit_screen(run->last_screen()));
}

// The screens of these runs are the cases viewer_file_selection and
// viewer_missing_decks.
TEST(Frame, TheDeckTypedIsLoaded) {
    struct Case {
        const char* label;
        std::string keys;
        const char* NECNAME;
    };
    const Case cases[] = {
        {"extension appended", open_deck("array"), "array.NEC"},
        {"after missing decks", open_deck("ARRAY.NEC") + "n" + "MISSING\n" + "N" + "ARRAY\n",
         "ARRAY.NEC"},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        place_fixture("blank.NEC", "ARRAY.NEC");
        auto run = run_viewer(c.keys);
        EXPECT_EQ(run->show->NECNAME, c.NECNAME) << c.label;
        EXPECT_EQ(run->show->NWIRES, 4) << c.label;
        EXPECT_FALSE(shows_exit_screen(run->last_screen())) << c.label;
    }
}
