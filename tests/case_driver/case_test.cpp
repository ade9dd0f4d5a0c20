// The one driver of the case folders of tests/cases: each folder found at
// start is a test (two when it also runs the built program), so a new case
// is a new folder.  With KORVA_UPDATE_GOLDEN set, a run writes what it saw
// into the folder's expected files instead of comparing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>

#include "console/console.hpp"
#include "designer/shell/places.hpp"
#include "tests/case_driver/case_file.hpp"
#include "tests/case_driver/compare.hpp"
#include "tests/support/memory_display.hpp"
#include "tests/support/nec2c.hpp"
#include "tests/support/screens.hpp"
#include "tests/support/work_dir.hpp"
#include "viewer/viewer.hpp"

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::write_file;

namespace cases {

namespace {

enum class Mode { Memory, Script };

using Files = std::map<std::string, std::string>;  // relative path -> bytes

// What a run showed and how it ended.
struct Output {
    std::vector<std::string> screens;
    std::vector<std::string> waits;  // memory runs only
    int status = -1;
    std::string started;  // the program started in its place, memory runs only
    std::string errors;   // standard error, script runs only
};

bool updating() { return std::getenv("KORVA_UPDATE_GOLDEN") != nullptr; }

Files files_below(const fs::path& dir) {
    Files files;
    if (!fs::is_directory(dir)) return files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (e.is_regular_file()) files[fs::relative(e.path(), dir).string()] = read_file(e.path());
    }
    return files;
}

// Copies the case's given files and fixtures into the current directory.
void lay_out(const CaseFile& c) {
    if (fs::is_directory(c.folder / "given")) {
        fs::copy(c.folder / "given", ".", fs::copy_options::recursive);
    }
    for (const Fixture& f : c.fixtures) testing_support::copy_fixture(f.from, f.as);
}

Output run_in_memory(const CaseFile& c, const std::string& keys) {
    // The other program is looked for on PATH after the test's own folder:
    // the run's directory from the root, so that a program in given/ is
    // found as if installed there, and no other.
    const testing_support::ScopedPath path(fs::current_path());
    testing_support::MemoryDisplay display(keys);
    console::Console console(display);
    console::Outcome outcome;
    if (c.program == "korva27") {
        auto design = std::make_unique<designer::Design>();
        outcome = designer::run_designer(console, *design);
    } else {
        auto scene = std::make_unique<viewer::Scene>();
        outcome = viewer::run_viewer(console, *scene);
    }
    Output out;
    out.screens = display.screens();
    out.waits = testing_support::typed_lines_once(display.waits());
    out.status = outcome.status;
    if (!outcome.start.empty()) out.started = fs::path(outcome.start).filename().string();
    return out;
}

Output run_by_script(const CaseFile& c, const fs::path& output) {
    const std::string program = c.program == "korva27" ? KORVA27_PROGRAM : TESQUIN2_PROGRAM;
    const std::string command = "env -u KORVA_SNAPSHOTS KORVA_DISPLAY=script '" + program +
                                "' < '" + (c.folder / "keys").string() + "' 2> '" +
                                (output / "stderr.txt").string() + "'";
    std::string text;
    std::FILE* p = ::popen(command.c_str(), "r");
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    const int raw = ::pclose(p);
    Output out;
    out.screens = split_screens(text);
    out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    out.errors = read_file(output / "stderr.txt");
    return out;
}

// A script run says nothing on standard error but, when its keys run out,
// that they did: from the program that read the last key, which after a
// hand-over is the other one.
testing::AssertionResult quiet_but_for_the_end(const Output& out) {
    const std::regex ran_out(
        R"((korva27|tesquin2): the key script ran out \(script mode, asked for by )"
        R"(KORVA_DISPLAY=script\)\n)");
    if (out.status == 3 ? std::regex_match(out.errors, ran_out) : out.errors.empty()) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "standard error, at status " << out.status << ":\n"
                                       << out.errors;
}

// The parts of a screen that depend on where and when the case runs: the
// directory a listing shows, and the free space under it.
std::vector<std::string> steady(std::vector<std::string> screens, const fs::path& work) {
    const std::regex free_space(R"((^|\n) [0-9]+ Bytes free(\n|$))");
    const std::string places[] = {work.string(), fs::canonical(work).string()};
    for (std::string& s : screens) {
        for (const std::string& place : places) {
            for (std::size_t at; (at = s.find(place)) != std::string::npos;) {
                s.replace(at, place.size(), "{WORK}");
            }
        }
        s = std::regex_replace(s, free_space, "$1 {FREE} Bytes free$2");
    }
    return screens;
}

// Writes through a temporary file, so that two runs of one case updating
// at once leave a whole file.
void replace_file(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    const fs::path temporary = path.string() + ".new";
    write_file(temporary, bytes);
    fs::rename(temporary, path);
}

class CaseTest : public testing::Test {
public:
    CaseTest(CaseFile c, Mode mode) : case_(std::move(c)), mode_(mode) {}

    void TestBody() override {
        const fs::path output = fs::path(KORVA_BINARY_DIR) / "tests" / "case-output" / case_.name /
                                (mode_ == Mode::Memory ? "memory" : "script");
        fs::remove_all(output);
        fs::create_directories(output);
        const std::string note = "the actual output is in " + output.string() + "\n";

        testing_support::ScopedTempDir dir;
        lay_out(case_);
        const Files start = files_below(".");
        const Output out = mode_ == Mode::Memory
                               ? run_in_memory(case_, read_file(case_.folder / "keys"))
                               : run_by_script(case_, output);
        const Files end = files_below(".");

        // The texts to compare, written out for a look or a diff.
        std::map<std::string, std::string> shown;
        const std::vector<std::string> screens = steady(out.screens, dir.path());
        shown["screens.txt"] = testing_support::transcript(screens);
        if (!screens.empty()) shown["last-screen.txt"] = screens.back();
        if (mode_ == Mode::Memory) {
            shown["waits.txt"] = testing_support::transcript(steady(out.waits, dir.path()));
        }
        for (const auto& [name, text] : shown) write_file(output / name, text);
        Files written;
        for (const auto& [name, bytes] : end) {
            if (!start.count(name) || start.at(name) != bytes) written[name] = bytes;
        }
        for (const auto& [name, bytes] : written) replace_file(output / "written" / name, bytes);

        if (updating()) {
            update(shown, written);
        } else {
            check_screens(shown, note);
            check_files(start, end, note);
        }
        EXPECT_EQ(out.status, case_.status) << "the exit status";
        if (mode_ == Mode::Memory) {
            EXPECT_EQ(out.started, case_.starts) << "the program started in its place";
        } else {
            EXPECT_TRUE(quiet_but_for_the_end(out));
        }
        if (mode_ == Mode::Memory || !case_.in_memory) {
            for (const NecCheck& n : case_.nec2c) check_nec2c(n);
        }
    }

private:
    void check_screens(const std::map<std::string, std::string>& shown, const std::string& note) {
        bool any = false;
        for (const auto& [name, text] : shown) {
            const fs::path expected = case_.folder / name;
            if (!fs::exists(expected)) continue;
            any = true;
            if (const Difference d = screens_difference(read_file(expected), text)) {
                ADD_FAILURE_AT(expected.c_str(), d.line) << name << ": " << d.what << note;
            }
        }
        if (!shown.count("waits.txt") && fs::exists(case_.folder / "waits.txt") &&
            !case_.in_memory) {
            ADD_FAILURE() << "waits.txt is seen only by runs in memory";
        }
        if (!any && !fs::exists(case_.folder / "written")) {
            ADD_FAILURE() << case_.name << " expects nothing: add screens.txt, waits.txt, "
                          << "last-screen.txt or written/";
        }
    }

    // The directory ends holding what it started with, unchanged, and the
    // files of written/.
    void check_files(const Files& start, const Files& end, const std::string& note) {
        const Files expected = files_below(case_.folder / "written");
        for (const auto& [name, bytes] : end) {
            if (expected.count(name)) {
                const fs::path file = case_.folder / "written" / name;
                if (const Difference d = file_difference(expected.at(name), bytes)) {
                    ADD_FAILURE_AT(file.c_str(), d.line)
                        << "written/" << name << ": " << d.what << note;
                }
            } else if (!start.count(name)) {
                ADD_FAILURE() << name << " was written, but " << case_.name
                              << "/written/ does not hold it\n"
                              << note;
            } else if (start.at(name) != bytes) {
                ADD_FAILURE() << name << " was changed, but " << case_.name
                              << "/written/ does not hold it: "
                              << file_difference(start.at(name), bytes).what << note;
            }
        }
        for (const auto& [name, bytes] : expected) {
            EXPECT_TRUE(end.count(name)) << case_.name << "/written/" << name << " was not written";
        }
        for (const auto& [name, bytes] : start) {
            EXPECT_TRUE(end.count(name) || expected.count(name)) << name << " was removed";
        }
    }

    void check_nec2c(const NecCheck& n) {
        ASSERT_TRUE(fs::exists(n.deck)) << n.deck << " was not written";
        const testing_support::NecResult nec = testing_support::run_nec2c(n.deck);
        EXPECT_TRUE(testing_support::nec2c_accepts(nec)) << n.deck;
        if (n.segments >= 0) {
            EXPECT_EQ(nec.segments, n.segments) << n.deck << ": the segments";
        }
    }

    // Rewrites the expected texts the folder has (screens.txt when it has
    // none) and written/.
    void update(const std::map<std::string, std::string>& shown, const Files& written) {
        bool any = false;
        for (const auto& [name, text] : shown) {
            if (!fs::exists(case_.folder / name)) continue;
            replace_file(case_.folder / name, text);
            any = true;
        }
        if (!any && !fs::exists(case_.folder / "written")) {
            replace_file(case_.folder / "screens.txt", shown.at("screens.txt"));
        }
        if (mode_ == Mode::Memory || !case_.in_memory) {
            fs::remove_all(case_.folder / "written");
            for (const auto& [name, bytes] : written) {
                replace_file(case_.folder / "written" / name, bytes);
            }
        }
    }

    CaseFile case_;
    Mode mode_;
};

// A folder whose file `case` cannot be read still shows up, as a failure.
class BrokenCase : public testing::Test {
public:
    explicit BrokenCase(std::string why) : why_(std::move(why)) {}
    void TestBody() override { ADD_FAILURE() << why_; }

private:
    std::string why_;
};

void register_cases() {
    for (const fs::path& folder : case_folders(KORVA_CASES_DIR)) {
        const std::string name = folder.filename().string();
        const std::string file = (folder / "case").string();
        try {
            const CaseFile c = load_case(folder);
            const auto add = [&](const char* suite, Mode mode) {
                testing::RegisterTest(
                    suite, name.c_str(), nullptr, nullptr, file.c_str(), 1,
                    [c, mode]() -> testing::Test* { return new CaseTest(c, mode); });
            };
            if (c.in_memory) add("Case", Mode::Memory);
            if (c.by_script) add("ScriptCase", Mode::Script);
        } catch (const std::exception& e) {
            const std::string why = e.what();
            testing::RegisterTest("Case", name.c_str(), nullptr, nullptr, file.c_str(), 1,
                                  [why]() -> testing::Test* { return new BrokenCase(why); });
        }
    }
}

}  // namespace

}  // namespace cases

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    cases::register_cases();
    return RUN_ALL_TESTS();
}
