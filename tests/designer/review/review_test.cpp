// Menu E: the review screen's unit switches, the estimate's messages and
// the edit entry.  The screens in both unit systems are cases.
#include <gtest/gtest.h>

#include "tests/designer/designer_harness.hpp"

using designer::Design;
using designer::Place;
using testing_support::line_with;
using testing_support::Lines;
using testing_support::lines_from_prefix;
using testing_support::run_designer;
using testing_support::run_from;
using testing_support::ScopedTempDir;
using testing_support::screen_lines;
using testing_support::shows_main_menu;
using testing_support::typical_design;

namespace {

// The review screen: a left and a right column, and the question below
// them on this row (an index of its lines).
constexpr std::size_t right_column_start = 39;
constexpr long question_row = 11;
const std::string question = " Edit the Design Parameters? (Y/N)    Metric/American? (M/A)";

std::string right_column(const std::string& line) {
    return line.size() > right_column_start ? line.substr(right_column_start) : "";
}

// A row of the screen: the left text in its column, the right one beside it.
std::string beside(std::string left, const std::string& right) {
    left.resize(right_column_start, ' ');
    return left + right;
}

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

// The unit switches change what the screen shows, never the design; the
// screens are the cases designer_review_both_units and
// designer_review_metric_in_inches.
TEST(ReviewScreen, UnitSwitchesKeepTheDesign) {
    const std::string american = "NN" + typical_design;
    const std::string metric = "NYD14\n30\n12.7\n25.4\n19.05\nY\n0.9\n0.17\n\n";
    struct Case {
        std::string entry;
        const char* switches;
        const char* METRIC;
    };
    for (const Case& c : {Case{american, "EMAN", "n"}, Case{metric, "EaxmN", "Y"}}) {
        ScopedTempDir dir;
        auto entered = run_designer(c.entry);
        auto run = run_designer(c.entry + c.switches);
        expect_same_design(entered->design, run->design);
        EXPECT_EQ(run->design.METRIC, c.METRIC) << c.switches;
        EXPECT_TRUE(shows_main_menu(run->last_screen())) << c.switches;
        EXPECT_FLOAT_EQ(run->design.BLFT, run->design.BL / 12) << c.switches;
    }
}

// The screen stays as it is (the case designer_review_other_keys); the
// last key is kept.
TEST(ReviewScreen, OtherKeysAreKept) {
    ScopedTempDir dir;
    auto run = run_designer("NN" + typical_design + "E\nx7q");
    EXPECT_EQ(run->design.EDITKEY, "q");
}

TEST(ReviewScreen, LongBoomShowsTheOverflowForm) {
    ScopedTempDir dir;
    Design g = testing_support::typical_record();
    g.BL = 1000;
    auto run = run_from(Place::ReviewEntry, g, "");
    EXPECT_EQ(right_column(line_with(run->last_screen(), "Boomlength = ")),
              "Boomlength = %1000.0 in. (83.33 ft.)");
}

// The estimate's message line after the SIGMA line moves the last two left
// lines down one row, beside the right column.
TEST(ReviewScreen, SigmaLimits) {
    struct Case {
        float SIGMA;
        const char* sigma;
        const char* message;
        const char* gain;
        const char* fb;
    };
    const Case cases[] = {
        {0.02f, "0.02", " SIGMA IS BELOW LIMIT, GAIN AND F/B SET",
         " Approx. Gain =  0  dBi (-2.15  dBd)", " Front / Back = -3  to  3  dB"},
        // Above the table: the widest band's gain, not one left over.
        {0.25f, "0.25", " SIGMA IS ABOVE LIMIT                  ",
         " Approx. Gain =  8  dBi ( 5.85  dBd)", " Front / Back =  17  to  23  dB"},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        Design g = testing_support::typical_record();
        g.SIGMA = c.SIGMA;
        g.GAIN = 99;
        auto run = run_from(Place::ReviewEntry, g, "");
        EXPECT_EQ(lines_from_prefix(run->last_screen(), " SIGMA = "),
                  (Lines{
                      beside(std::string(" SIGMA = ") + c.sigma,
                             "Ave. front-element dia. = 0.500 inches"),
                      // The right column, written afterwards, covers the
                      // message's end.
                      beside(std::string(c.message).substr(0, 39),
                             "Ave.  rear-element dia. = 1.000 inches"),
                      beside(c.gain, "Initial Spacing D(1) = 146.251 inches"),
                      beside(c.fb, "Longest Element L(1) =  430.15 inches"),
                      "",
                      question,
                  }))
            << c.sigma;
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
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines.front(), " These are the current Design Parameters:");
    EXPECT_EQ(
        Lines(lines.begin() + question_row, lines.begin() + question_row + 3),
        (Lines{question, "Enter Lowest Frequency (MHz):20", "Enter Highest Frequency (MHz):"}));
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
