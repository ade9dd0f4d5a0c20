// Faults while saving: a full disk, a file that fails half-way through its
// writing, and a name that cannot be created.  Each save ends on the main
// menu with nothing of the new file left, no temporary file, and the
// previous file of that name as it was; without the trap the same fault
// shows the console's message for it.  A file-size limit stands for the
// full disk, so the tests hold when run as root.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "tests/designer/designer_harness.hpp"
#include "tests/support/process_state.hpp"

using testing_support::calculate;
using testing_support::copy_design;
using testing_support::DesignerRun;
using testing_support::directory_names;
using testing_support::FileSizeLimit;
using testing_support::has_line;
using testing_support::read_file;
using testing_support::recall_lpd;
using testing_support::run_designer;
using testing_support::save_writers;
using testing_support::SaveWriter;
using testing_support::ScopedTempDir;
using testing_support::shows_main_menu;
using testing_support::write_file;

namespace fs = std::filesystem;

namespace {

// Sixty elements: the NW, AO/MN and NEC files outgrow a write buffer, so a
// limit half-way through them stops the writer while it writes.
const std::string start = "NN" + recall_lpd("sixty") + calculate;

// The save menu on a calculated design without the error trap: a run-time
// error shows its message and ends the run.
std::unique_ptr<DesignerRun> save_untrapped(const designer::Design& design, std::string keys) {
    auto run = std::make_unique<DesignerRun>(std::move(keys));
    run->design = design;
    designer::Designer d{run->console, run->design};
    run->outcome =
        console::run_places(run->console, designer::Place::SaveMenu, designer::Place::MainMenu,
                            [&d](designer::Place p) { return designer::run_place(p, d); });
    return run;
}

const std::string previous = "the previous file\r\n";

}  // namespace

TEST(SaveFaults, FullDiskAndAFileThatFailsHalfWay) {
    for (const SaveWriter& w : save_writers) {
        ScopedTempDir dir;
        copy_design("sixty.lpd");
        const std::string file = std::string("same") + w.extension;
        const std::string keys = std::string(w.before) + "same" + w.after;
        auto saved = run_designer(start + "S" + keys);
        ASSERT_TRUE(fs::exists(file)) << w.label;
        const auto size = fs::file_size(file);
        ASSERT_GT(size, 1u) << w.label;

        for (const rlim_t limit : {rlim_t{0}, rlim_t{size / 2}}) {
            const std::string label = std::string(w.label) + ", limit " + std::to_string(limit);
            write_file(file, previous);
            const auto before = directory_names();
            std::unique_ptr<DesignerRun> run, untrapped;
            {
                const FileSizeLimit full(limit);
                run = run_designer(start + "S" + keys);
                untrapped = save_untrapped(saved->design, keys);
            }
            EXPECT_TRUE(shows_main_menu(run->last_screen())) << label;
            EXPECT_TRUE(has_line(untrapped->last_screen(), "Disk full")) << label;
            EXPECT_EQ(read_file(file), previous) << label;
            EXPECT_EQ(directory_names(), before) << label;
        }
    }
}

// A name of 250 bytes is valid, though its temporary name must be shorter
// than the usual one to fit.
TEST(SaveFaults, ALongNameSaves) {
    for (const SaveWriter& w : save_writers) {
        ScopedTempDir dir;
        copy_design("sixty.lpd");
        const std::string base(250 - std::string(w.extension).size(), 'n');
        auto run = run_designer(start + "S" + w.before + base + w.after);
        EXPECT_TRUE(shows_main_menu(run->last_screen())) << w.label;
        EXPECT_GT(fs::file_size(base + w.extension), 1u) << w.label;
        EXPECT_EQ(directory_names(), std::set<std::string>({base + w.extension, "sixty.lpd"}))
            << w.label;
    }
}

// A report that cannot be printed (a full disk) is not said to be printed,
// and the print file keeps its earlier pages.
TEST(SaveFaults, AReportThatCannotBePrintedIsNotSaidToBe) {
    ScopedTempDir dir;
    copy_design("example.lpd");
    write_file("LPT1.PRN", previous);
    std::unique_ptr<DesignerRun> run;
    {
        const FileSizeLimit full(0);
        run = run_designer("NN" + recall_lpd("example") + "PP\n");
    }
    EXPECT_TRUE(shows_main_menu(run->last_screen()));
    EXPECT_EQ(run->display.transcript().find("Printing job complete!"), std::string::npos);
    EXPECT_EQ(read_file("LPT1.PRN"), previous);
    EXPECT_EQ(directory_names(), std::set<std::string>({"LPT1.PRN", "example.lpd"}));
}

// The LPD writer's refused names are with the abandoned saves.
TEST(SaveFaults, NamesThatCannotBeCreated) {
    struct Name {
        const char* base;
        const char* message;
    };
    const Name names[] = {{"taken", "Path/File access error"},
                          {"no/such/folder/x", "Path not found"}};
    for (const SaveWriter& w : save_writers) {
        if (std::string(w.label) == "LPD") continue;
        for (const Name& n : names) {
            const std::string label = std::string(w.label) + ", " + n.base;
            ScopedTempDir dir;
            copy_design("sixty.lpd");
            const std::string taken = std::string("taken") + w.extension;
            fs::create_directory(taken);
            const auto before = directory_names();
            // The dialogue ends at the name: the channel opens straight after it.
            const std::string keys = std::string(w.before) + n.base + "\n";
            auto run = run_designer(start + "S" + keys);
            EXPECT_TRUE(shows_main_menu(run->last_screen())) << label;
            auto untrapped = save_untrapped(run->design, keys);
            EXPECT_TRUE(has_line(untrapped->last_screen(), n.message)) << label;
            EXPECT_EQ(directory_names(), before) << label;
            EXPECT_TRUE(fs::is_directory(taken) && fs::is_empty(taken)) << label;
        }
    }
}
