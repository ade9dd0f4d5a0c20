// Menu E: the review screen in both unit systems, its unit switches, the
// estimate's messages and the edit entry.
#include <gtest/gtest.h>

#include "tests/designer/designer_harness.hpp"
#include "tests/support/golden.hpp"

using designer::Design;
using designer::Place;
using testing_support::expect_golden;
using testing_support::run_designer;
using testing_support::run_from;
using testing_support::ScopedTempDir;
using testing_support::screen_lines;
using testing_support::shows_main_menu;
using testing_support::typical_design;

namespace {

using Lines = std::vector<std::string>;

// Every stored value the review screen shows, to see that none changes.
void expect_same_design(const Design& a, const Design& b) {
    EXPECT_EQ(a.F1, b.F1);
    EXPECT_EQ(a.FH, b.FH);
    EXPECT_EQ(a.TAU, b.TAU);
    EXPECT_EQ(a.SIGMA, b.SIGMA);
    EXPECT_EQ(a.BL, b.BL);
    EXPECT_EQ(a.N, b.N);
    EXPECT_EQ(a.DIA, b.DIA);
    EXPECT_EQ(a.DIAF, b.DIAF);
    EXPECT_EQ(a.DIAR, b.DIAR);
    EXPECT_EQ(a.D, b.D);
    EXPECT_EQ(a.L, b.L);
    EXPECT_EQ(a.GAIN, b.GAIN);
    EXPECT_EQ(a.FB, b.FB);
}

}  // namespace

// The typical design in inches, then in metres, then in inches again.
TEST(ReviewScreen, BothUnitSystemsMatchGolden) {
    ScopedTempDir dir;
    auto entered = run_designer("NN" + typical_design);
    auto run = run_designer("NN" + typical_design + "EMAN");
    expect_same_design(entered->design, run->design);
    EXPECT_EQ(run->design.METRIC, "n");
    EXPECT_TRUE(shows_main_menu(run->last_screen()));
    const auto& screens = run->display.screens();
    ASSERT_GE(screens.size(), 4u);
    const std::string american = screens[screens.size() - 4];
    const std::string metric = screens[screens.size() - 3];
    EXPECT_EQ(screens[screens.size() - 2], american);
    expect_golden("review/typical_american.txt", american);
    expect_golden("review/typical_metric.txt", metric);
    EXPECT_FLOAT_EQ(run->design.BLFT, run->design.BL / 12);
}

// Entered in metres, reviewed in inches and back in metres.
TEST(ReviewScreen, MetricDesignInInches) {
    ScopedTempDir dir;
    const std::string design = "D14\n30\n12.7\n25.4\n19.05\nY\n0.9\n0.17\n\n";
    auto entered = run_designer("NY" + design);
    auto run = run_designer("NY" + design + "EaxmN");
    expect_same_design(entered->design, run->design);
    EXPECT_EQ(run->design.METRIC, "Y");
    const auto& screens = run->display.screens();
    ASSERT_GE(screens.size(), 4u);
    EXPECT_EQ(screens[screens.size() - 4], screens[screens.size() - 2]);
    const Lines inches = screen_lines(screens[screens.size() - 3]);
    EXPECT_EQ(inches[5].substr(38), " LP Ave. Element dia. = 0.750 inches");
    EXPECT_EQ(screen_lines(screens[screens.size() - 2])[5].substr(38),
              " LP Ave. Element dia. =  19.0 mm");
}

TEST(ReviewScreen, OtherKeysDoNothing) {
    ScopedTempDir dir;
    auto run = run_designer("NN" + typical_design + "E\nx7q");
    EXPECT_EQ(screen_lines(run->last_screen()).at(11),
              " Edit the Design Parameters? (Y/N)    Metric/American? (M/A)");
    EXPECT_EQ(screen_lines(run->last_screen()).at(12), "");
    EXPECT_EQ(run->design.EDITKEY, "q");
}

TEST(ReviewScreen, LongBoomShowsTheOverflowForm) {
    ScopedTempDir dir;
    Design g = testing_support::typical_record();
    g.BL = 1000;
    auto run = run_from(Place::ReviewEntry, g, "");
    EXPECT_EQ(screen_lines(run->last_screen()).at(3).substr(39),
              "Boomlength = %1000.0 in. (83.33 ft.)");
}

// The estimate's message line after the SIGMA line moves the last two left
// lines down one row, beside the right column.
TEST(ReviewScreen, SigmaLimits) {
    struct Case {
        float SIGMA;
        const char* message;
        const char* gain;
        const char* fb;
    };
    const Case cases[] = {
        {0.02f, " SIGMA IS BELOW LIMIT, GAIN AND F/B SET", " Approx. Gain =  0  dBi (-2.15  dBd)",
         " Front / Back = -3  to  3  dB"},
        // Above the table: the widest band's gain, not one left over.
        {0.25f, " SIGMA IS ABOVE LIMIT                  ", " Approx. Gain =  8  dBi ( 5.85  dBd)",
         " Front / Back =  17  to  23  dB"},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        Design g = testing_support::typical_record();
        g.SIGMA = c.SIGMA;
        g.GAIN = 99;
        auto run = run_from(Place::ReviewEntry, g, "");
        const Lines lines = screen_lines(run->last_screen());
        EXPECT_EQ(lines.at(6).substr(0, 13),
                  std::string(" SIGMA = ") + (c.SIGMA < 0.1f ? "0.02" : "0.25"));
        // The right column, written afterwards, covers the message's end.
        EXPECT_EQ(lines.at(7).substr(0, 39), std::string(c.message).substr(0, 39));
        EXPECT_EQ(lines.at(7).substr(39), "Ave.  rear-element dia. = 1.000 inches");
        EXPECT_EQ(lines.at(8).substr(0, std::string(c.gain).size()), c.gain);
        EXPECT_EQ(lines.at(9).substr(0, std::string(c.fb).size()), c.fb);
        EXPECT_EQ(lines.at(9).substr(39), "Longest Element L(1) =  430.15 inches");
        EXPECT_EQ(lines.at(10), "");
        EXPECT_EQ(lines.at(11), " Edit the Design Parameters? (Y/N)    Metric/American? (M/A)");
    }
}

// Y edits below the screen: the same questions, the name kept.
TEST(ReviewScreen, EditRunsTheEntryBelowTheScreen) {
    ScopedTempDir dir;
    Design g = testing_support::typical_record();
    g.DESNAME = "YAGI";
    g.CALCFLAG = 1;
    auto run = run_from(Place::ReviewEntry, g, "y20\n");
    const Lines lines = screen_lines(run->last_screen());
    EXPECT_EQ(lines.at(0), " These are the current Design Parameters:");
    EXPECT_EQ(lines.at(11), " Edit the Design Parameters? (Y/N)    Metric/American? (M/A)");
    EXPECT_EQ(lines.at(12), "Enter Lowest Frequency (MHz):20");
    EXPECT_EQ(lines.at(13), "Enter Highest Frequency (MHz):");
    EXPECT_EQ(run->design.DESNAME, "YAGI");
    EXPECT_EQ(run->design.CALCFLAG, 0);
    EXPECT_EQ(run->design.F1, 20);

    // A whole edit ends in a summary and the main menu.
    auto edited = run_designer("NN" + typical_design + "EY10\n30\n0.5\n1\n0.75\nY\n0.8\n0.1\n\n");
    EXPECT_EQ(edited->design.DESNAME, "UNTITLED DESIGN ");
    EXPECT_EQ(edited->design.N, 7);
    EXPECT_EQ(edited->design.PARMFLAG, 1);
    EXPECT_TRUE(shows_main_menu(edited->last_screen()));
}

TEST(ReviewScreen, NoGoesToTheMainMenu) {
    ScopedTempDir dir;
    auto run = run_from(Place::ReviewEntry, testing_support::typical_record(), "n");
    EXPECT_TRUE(shows_main_menu(run->last_screen()));
}

// A recalled diameter too large to show in millimetres is a run-time
// error: the main menu, never an infinity.
TEST(ReviewScreen, RecalledDiameterTooLargeForMillimetres) {
    ScopedTempDir dir;
    Design g = testing_support::typical_record();
    g.METRIC = "Y";
    g.DIAR = 3.0e38f;
    auto run = run_from(Place::ReviewEntry, g, "");
    EXPECT_TRUE(shows_main_menu(run->last_screen()));
    EXPECT_TRUE(testing_support::no_bad_numbers(*run));
}
