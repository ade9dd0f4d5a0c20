// A save that fails or is abandoned half-way leaves no partial file, keeps
// the previous file of that name, and does not stop the next save.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/designer/designer_harness.hpp"
#include "tests/support/nec2c.hpp"

using testing_support::copy_design;
using testing_support::directory_names;
using testing_support::nec2c_accepts;
using testing_support::print_report;
using testing_support::read_file;
using testing_support::recall_lpd;
using testing_support::run_designer;
using testing_support::run_nec2c;
using testing_support::ScopedTempDir;
using testing_support::shows_main_menu;
using testing_support::write_file;

namespace {

// A marker for an earlier save: finding it unchanged shows that the abandoned writer did not touch
// the file.
const std::string previous = "the previous file\r\n";

}  // namespace

// Each case runs twice: first abandoned, to compare the directory, then abandoned and repeated in
// one session, to show that nothing left open blocks the second save.
TEST(AbandonedSave, PauseAndMainMenuInTheMiddleOfAWriter) {
    struct Case {
        const char* label;
        std::string keys;  // from the save menu on; F10 while a line is typed
        const char* file;
        std::string again;  // the same save carried through
    };
    // The ways out differ: most rows pause with F10 and take M, the exit screen row uses E and C,
    // and the last row presses F1 and leaves through Enter keys.
    const Case cases[] = {
        {"LPD", "D{F10}same\nM\n", "same.LPD", "Dsame\n\n"},
        {"NW", "Wsame\nd\n{F10}14.25\nM\n", "same.ANT", "Wsame\nd\n14.25\nN\nN\n\n"},
        {"NW, exit screen", "Wsame\nd\n14.25\nN\n{F10}N\nE\nC", "same.ANT",
         "Wsame\nd\n14.25\nN\nN\n\n"},
        {"AO", "Asame\nd\n14.25\n4\n{F10}.5\nM\n", "same.ANT", "Asame\nd\n14.25\n4\n.5\nN\n\n"},
        {"NEC", "N\nN\nsame\none\ntwo\n{F10}three\nM\n", "same.NEC",
         "N\nN\nsame\none\ntwo\nthree\nce\n14.25\n\n"},
        {"NEC, help pages", "NY\nN\nsame\none\n{F1}two\n\n\n\n\n", "same.NEC",
         "NY\nN\nsame\none\ntwo\nthree\nce\n14.25\n\n"},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        copy_design("example.lpd");
        write_file(c.file, previous);
        const std::string start = "NN" + recall_lpd("example") + print_report;
        // Taken before the run, so a leftover temporary file makes the sets differ.
        auto before = directory_names();
        before.insert("LPT1.PRN");  // the report's print file
        auto run = run_designer(start + "S" + c.keys);
        EXPECT_TRUE(shows_main_menu(run->last_screen())) << c.label;
        EXPECT_EQ(read_file(c.file), previous) << c.label;
        EXPECT_EQ(directory_names(), before) << c.label;

        // File names are relative, so the new directory needs its own copy of the design and of
        // the earlier file.
        ScopedTempDir again;
        copy_design("example.lpd");
        write_file(c.file, previous);
        run = run_designer(start + "S" + c.keys + "S" + c.again);
        // A differing text alone would also pass for an empty file, hence the line-end check and,
        // for NEC, a run of the engine.
        EXPECT_NE(read_file(c.file), previous) << c.label;
        EXPECT_NE(read_file(c.file).find("\r\n"), std::string::npos) << c.label;
        if (std::string(c.file) == "same.NEC") {
            EXPECT_TRUE(nec2c_accepts(run_nec2c(c.file))) << c.label;
        }
    }
}

TEST(AbandonedSave, RejectedNames) {
    // The first name meets a directory called taken.LPD, the second a folder that does not exist.
    for (const char* name : {"taken", "no/such/folder/x"}) {
        ScopedTempDir dir;
        copy_design("example.lpd");
        std::filesystem::create_directory("taken.LPD");
        auto before = directory_names();
        before.insert("LPT1.PRN");
        auto run = run_designer("NN" + recall_lpd("example") + print_report + "SD" + name + "\n");
        EXPECT_TRUE(shows_main_menu(run->last_screen())) << name;
        EXPECT_EQ(directory_names(), before) << name;
        // The directory must survive the failed save and not be replaced by a file.
        EXPECT_TRUE(std::filesystem::is_directory("taken.LPD"));
    }
}
