// The print/view menu and the design report on the print files and on the
// screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "console/number_forms.hpp"
#include "tests/designer/designer_harness.hpp"
#include "tests/support/golden.hpp"

using testing_support::copy_design;
using testing_support::crlf_lines;
using testing_support::expect_golden;
using testing_support::print_report;
using testing_support::read_file;
using testing_support::recall_lpa;
using testing_support::recall_lpd;
using testing_support::run_designer;
using testing_support::ScopedTempDir;
using testing_support::screen_lines;
using testing_support::shows_main_menu;
using testing_support::write_file;

namespace {

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST(Report, GateBeforeAnyDesign) {
    ScopedTempDir dir;
    auto run = run_designer("NNP\n");
    const auto lines = screen_lines(testing_support::first_screen_starting(
        run->display.screens(), " You must enter design parameters first."));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], " PRESS ENTER TO CONTINUE:");
    EXPECT_TRUE(shows_main_menu(run->last_screen()));
}

TEST(Report, MenuLines) {
    ScopedTempDir dir;
    copy_design("example.lpd");
    auto run = run_designer("NN" + recall_lpd("example") + "Px");
    const auto lines = screen_lines(run->last_screen());
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[1], "                Print Design on LPT1          = P");
    EXPECT_EQ(lines[3], "                Print Design on LPT2          = A");
    EXPECT_EQ(lines[5], "                View Design on Screen         = V");
    EXPECT_EQ(lines[7], "                View Layout on Screen         = L");
    EXPECT_EQ(lines[9], "                View NEC file (exits Korva)   = N");
    EXPECT_EQ(lines[11], "                Return to Main Menu           = M");
}

TEST(Report, PrintFilesMatchGolden) {
    {
        ScopedTempDir dir;
        copy_design("example_taper.lpd");
        auto run = run_designer("NN" + recall_lpd("example_taper") + "PP\n");
        EXPECT_TRUE(shows_main_menu(run->last_screen()));
        expect_golden("output/report_inches.prn", read_file("LPT1.PRN"));
        EXPECT_EQ(run->design.CALCFLAG, 1);
    }
    {
        ScopedTempDir dir;
        copy_design("example_taper.lpd");
        auto run = run_designer("NY" + recall_lpd("example_taper") + "Pa\n");
        expect_golden("output/report_metric.prn", read_file("LPT2.PRN"));
        EXPECT_FALSE(std::filesystem::exists("LPT1.PRN"));
    }
}

// On the screen the report pauses after the spacings and after the
// elements, and sends no form feed.
TEST(Report, ScreenReportMatchesGolden) {
    ScopedTempDir dir;
    copy_design("example_taper.lpd");
    auto run = run_designer("NN" + recall_lpd("example_taper") + "PV\n\n\n");
    EXPECT_TRUE(shows_main_menu(run->last_screen()));
    const auto& waits = run->display.waits();
    ASSERT_GE(waits.size(), 5u);
    std::string report;
    for (std::size_t i = waits.size() - 4; i + 1 < waits.size(); ++i) report += waits[i] + "\f\n";
    expect_golden("output/report_screen.txt", report);
    EXPECT_FALSE(std::filesystem::exists("LPT1.PRN"));
}

TEST(Report, PrintFilesAreAppendedPageByPage) {
    ScopedTempDir dir;
    copy_design("example_taper.lpd");
    copy_design("four.lpd");
    write_file("LPT1.PRN", "an earlier page\r\n\f\r\n");
    auto run =
        run_designer("NN" + recall_lpd("four") + "PP\n" + recall_lpd("example_taper") + "Pp\n");
    const auto lines = crlf_lines(read_file("LPT1.PRN"));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "an earlier page");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "\f"), 3);
    EXPECT_EQ(lines.back(), "\f");
    // The second report shows its own boom and ratios, not the first one's.
    const auto second = std::find(lines.begin() + 2, lines.end(), "\f");
    const std::vector<std::string> last(second + 1, lines.end());
    EXPECT_TRUE(has_line(last, "Boomlength = 240.000 inches ( 20.0 feet )"));
    EXPECT_TRUE(has_line(last, "Rear-Element Diameter = 1.000 inches ,L/D = 400.0"));
    EXPECT_TRUE(has_line(last, "Front-Element Diameter = 0.375 inches ,L/D = 816.7"));
}

// A design never calculated, with no feeder impedance yet: the report asks
// for one, computes everything itself, and the design can then be saved.
TEST(Report, AsksForTheFeederImpedanceAndOpensTheSaveMenu) {
    ScopedTempDir dir;
    copy_design("example.lpa");
    auto run = run_designer("NN" + recall_lpa("example") + "PV\n\n250\n\nS");
    EXPECT_EQ(run->design.ZCHAR, 250);
    EXPECT_EQ(run->design.CALCFLAG, 1);
    const auto& screens = run->display.screens();
    bool prompt_seen = false;
    for (const std::string& s : screens) {
        for (const std::string& line : screen_lines(s)) {
            if (line == "Enter characteristic impedance of LP feedline:250") prompt_seen = true;
        }
    }
    EXPECT_TRUE(prompt_seen);
    const auto menu = screen_lines(run->last_screen());
    ASSERT_GE(menu.size(), 2u);
    EXPECT_EQ(menu[1], "                          Korva 2.7 SAVE  MENU");
}

TEST(Report, LimitMessageOnTheScreenOnlyAndNoTerminationForAWideTau) {
    ScopedTempDir dir;
    copy_design("sixty.lpd");
    write_file("wide.lpa", " 14  30  .875  .22  240  3  176  400  .5 \r\n");
    auto run = run_designer("NN" + recall_lpd("sixty") + "PP\n" + recall_lpa("wide") + "PP\n");
    const std::string prints = read_file("LPT1.PRN");
    ASSERT_NE(prints.find("A feedline termination is recommended for this design!"),
              std::string::npos);
    EXPECT_EQ(prints.find("SIGMA IS ABOVE LIMIT"), std::string::npos);
    EXPECT_EQ(prints.find("A feedline termination is recommended for this design!"),
              prints.rfind("A feedline termination is recommended for this design!"));
    bool message_seen = false;
    for (const std::string& s : run->display.screens()) {
        for (const std::string& line : screen_lines(s)) {
            if (line == " SIGMA IS ABOVE LIMIT") message_seen = true;
        }
    }
    EXPECT_TRUE(message_seen);
    const auto first = crlf_lines(prints.substr(0, prints.find('\f')));
    EXPECT_FALSE(has_line(first, "A feedline termination is recommended for this design!"));
}

// A report abandoned at its last prompt leaves the print file as it was.
TEST(Report, AbandonedReportLeavesThePrintFile) {
    ScopedTempDir dir;
    copy_design("example.lpd");
    write_file("LPT1.PRN", "an earlier page\r\n\f\r\n");
    auto run = run_designer("NN" + recall_lpd("example") + "PP{F10}\nM\n");
    EXPECT_TRUE(shows_main_menu(run->last_screen()));
    EXPECT_EQ(read_file("LPT1.PRN"), "an earlier page\r\n\f\r\n");
}

TEST(Report, ViewerAndMainMenuKeys) {
    {
        ScopedTempDir dir;
        copy_design("example.lpd");
        auto run = run_designer("NN" + recall_lpd("example") + "Pm");
        EXPECT_TRUE(shows_main_menu(run->last_screen()));
    }
    {
        // The viewer is looked for beside the program, then here.
        ScopedTempDir dir;
        copy_design("example.lpd");
        write_file("tesquin2", "#!/bin/sh\n");
        std::filesystem::permissions("tesquin2", std::filesystem::perms::owner_all);
        auto run = run_designer("NN" + recall_lpd("example") + "Pn");
        EXPECT_FALSE(run->outcome.start.empty());
        EXPECT_NE(run->outcome.start.find("tesquin2"), std::string::npos);
    }
}

// The feedline lines appear once the feedline utility has run, and stay in
// later reports, also of other designs.
TEST(Report, FeedlineLinesAfterTheUtility) {
    ScopedTempDir dir;
    copy_design("example.lpd");
    copy_design("four.lpd");
    auto run = run_designer("NN" + recall_lpd("example") + "PP\n" + "C\n\nYYY\n.5\n\n" + "PP\n" +
                            recall_lpd("four") + "PP\n");
    const std::string spacing =
        "Feedline spacing = " + console::picture_form("#.###", run->design.FSP) + " inches";
    const std::string prints = read_file("LPT1.PRN");
    const auto first = crlf_lines(prints.substr(0, prints.find('\f')));
    EXPECT_FALSE(has_line(first, spacing));
    const auto later = crlf_lines(prints.substr(prints.find('\f')));
    EXPECT_EQ(std::count(later.begin(), later.end(), "Feedline tubing O.D. =  .5  inches"), 2);
    EXPECT_EQ(std::count(later.begin(), later.end(), "Square tubing used in feedline"), 2);
    EXPECT_EQ(std::count(later.begin(), later.end(), spacing), 2);
}
