// Menu D: the band and diameter questions with their refusals, and the
// three design-basis routes with what they leave in the record.  Their
// summaries are cases of tests/cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/designer/designer_harness.hpp"

using testing_support::first_line_is;
using testing_support::last_lines;
using testing_support::Lines;
using testing_support::lines_from_prefix;
using testing_support::run_designer;
using testing_support::ScopedTempDir;
using testing_support::shows_main_menu;
using testing_support::typical_design;

namespace {

// The screen's lines from the first lowest-frequency prompt on.
Lines from_first_prompt(const std::string& screen) {
    return lines_from_prefix(screen, "Enter Lowest Frequency (MHz):");
}

// The expected lines reach to the end of the screen, so they include the question left open when
// the keys run out.
struct Case {
    const char* keys;  // after the unit answer and D
    Lines lines;       // the screen from the first prompt on
};

// Runs each script in its own temporary directory, with the unit answer ("N" for inches, "Y" for
// metric) put before the D that opens the entry.
void check_cases(const char* units, const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        ScopedTempDir dir;
        auto run = run_designer(std::string("N") + units + "D" + c.keys);
        // The scripts stop at an unanswered question, and status 3 is the expected end of such a
        // run.
        EXPECT_EQ(run->outcome.status, 3) << c.keys;
        // The whole list is compared, so an extra message or a missing repeat of a question fails
        // as well as a wrong text.
        EXPECT_EQ(from_first_prompt(run->last_screen()), c.lines) << c.keys;
    }
}

}  // namespace

// Rows sit on both sides of a limit. 2 MHz passes and 1.99 does not; 10 to 400 MHz is exactly 40:1
// and passes, 401 does not. 600 to 20001 is about 33:1, so the 20,000 MHz refusal shows, but 500
// to 20001 is just over 40:1 and gets the ratio message: the ratio is tested first.
TEST(BandAndDiameters, RefusalsAndReasks) {
    const std::string lo = "Enter Lowest Frequency (MHz):";
    const std::string hi = "Enter Highest Frequency (MHz):";
    const std::string front = "Enter average front-element diameter (inches):";
    const std::string rear = "Enter average rear-element diameter (inches):";
    const std::string lp = "Enter average LP element diameter (inches):";
    const std::string basis = "Do you wish to base design on TAU and SIGMA? (Y/N)";
    const std::string too_large = "Element diameters are too large!";
    // A refused frequency repeats its own question, but a refused diameter goes back to the front
    // element. Diameters under 0.01 are turned down as soon as they are typed, without a message;
    // the upper limits, 2 for the front and 8 for the rear, are tested after the third answer. The
    // LP diameter of 100 passes, so it has no such limit there.
    check_cases(
        "N",
        {
            {"1.99\n", {lo + "1.99", " Enter Frequency greater than 2 MHz.", lo}},
            {"2\n4\n", {lo + "2", hi + "4", front}},
            {"10\n400\n", {lo + "10", hi + "400", front}},
            {"10\n401\n", {lo + "10", hi + "401", " Frequency Ratio exceeds 40:1", hi}},
            {"600\n20001\n",
             {lo + "600", hi + "20001", " Enter Frequency less than 20,000 MHz.", hi}},
            {"500\n20001\n", {lo + "500", hi + "20001", " Frequency Ratio exceeds 40:1", hi}},
            {"14\n14\n",
             {lo + "14", hi + "14", " Highest Frequency must be greater than lowest!!", hi}},
            {"14\n10\n30\n",
             {lo + "14", hi + "10", " Highest Frequency must be greater than lowest!!", hi + "30",
              front}},
            {"14\n30\n0.009\n", {lo + "14", hi + "30", front + "0.009", front}},
            {"14\n30\n0.5\n0.009\n", {lo + "14", hi + "30", front + "0.5", rear + "0.009", front}},
            {"14\n30\n0.5\n1\n0.009\n",
             {lo + "14", hi + "30", front + "0.5", rear + "1", lp + "0.009", front}},
            {"14\n30\n0.5\n8.01\n0.5\n",
             {lo + "14", hi + "30", front + "0.5", rear + "8.01", lp + "0.5", too_large, front}},
            {"14\n30\n2.01\n1\n0.5\n",
             {lo + "14", hi + "30", front + "2.01", rear + "1", lp + "0.5", too_large, front}},
            {"14\n30\n2\n8\n100\n",
             {lo + "14", hi + "30", front + "2", rear + "8", lp + "100", basis}},
            {"14\n30\n.01\n.01\n.01\n",
             {lo + "14", hi + "30", front + ".01", rear + ".01", lp + ".01", basis}},
        });
}

// The limits act on the converted inches. 203 mm is 7.99 inches and passes, 204 mm is 8.03 and
// does not; 50.8 mm just fits under the front limit of 2 inches and 51 mm does not.
TEST(BandAndDiameters, MetricDiameters) {
    const std::string lo = "Enter Lowest Frequency (MHz):14";
    const std::string hi = "Enter Highest Frequency (MHz):30";
    const std::string front = "Enter average front-element diameter (mm):";
    const std::string rear = "Enter average rear-element diameter (mm):";
    const std::string lp = "Enter average LP element diameter (mm):";
    const std::string basis = "Do you wish to base design on TAU and SIGMA? (Y/N)";
    const std::string too_large = "Element diameters are too large!";
    check_cases(
        "Y",
        {
            {"14\n30\n0.2\n", {lo, hi, front + "0.2", front}},
            {"14\n30\n.25\n.25\n.25\n", {lo, hi, front + ".25", rear + ".25", lp + ".25", basis}},
            {"14\n30\n12\n203\n10\n", {lo, hi, front + "12", rear + "203", lp + "10", basis}},
            {"14\n30\n12\n204\n10\n",
             {lo, hi, front + "12", rear + "204", lp + "10", too_large, front}},
            {"14\n30\n51\n100\n10\n",
             {lo, hi, front + "51", rear + "100", lp + "10", too_large, front}},
            {"14\n30\n50.8\n100\n10\n", {lo, hi, front + "50.8", rear + "100", lp + "10", basis}},
        });
    // The record holds inches, converted with 0.03937 per millimetre: 12.7 mm becomes 0.499999 and
    // 203 mm 7.99211. Dividing by 25.4 would give 0.5 for the first, outside the float tolerance
    // of this comparison.
    ScopedTempDir dir;
    auto run = run_designer("NYD14\n30\n12.7\n203\n25.4\n");
    EXPECT_FLOAT_EQ(run->design.DIAF, 0.499999f);
    EXPECT_FLOAT_EQ(run->design.DIAR, 7.99211f);
    EXPECT_FLOAT_EQ(run->design.DIA, 0.999998f);
}

// The keys end after the lowest frequency, so the name and the cleared CALCFLAG must be set by
// then, not at the end of the entry. The blank at the end of the name is part of the expected
// value.
TEST(BandAndDiameters, NewDesignIsNamedAndUncalculated) {
    ScopedTempDir dir;
    auto run = run_designer("NND14\n");
    EXPECT_EQ(run->design.DESNAME, "UNTITLED DESIGN ");
    EXPECT_EQ(run->design.CALCFLAG, 0);
    EXPECT_EQ(run->design.F1, 14);
    // The screen was cleared for the entry: the prompt is on the first row.
    EXPECT_TRUE(first_line_is(run->last_screen(), "Enter Lowest Frequency (MHz):14"));
}

// The screens of this road are the case designer_typical_design.
TEST(TauSigmaRoute, TypicalRoadFillsTheRecord) {
    ScopedTempDir dir;
    auto run = run_designer("NN" + typical_design);
    const designer::Design& g = run->design;
    // With FA at 39, the count is 1 + ln(14/39) / ln(0.9) = 10.72, rounded up to 11.
    EXPECT_EQ(g.N, 11);
    EXPECT_EQ(g.FA, 39);
    EXPECT_EQ(g.PARMFLAG, 1);
    EXPECT_EQ(g.CALCFLAG, 0);
    EXPECT_EQ(g.GAIN, 8);
    EXPECT_EQ(g.FB, 20);
    EXPECT_FLOAT_EQ(g.SIGOPT, 0.1677f);
    // Eleven elements have ten gaps between them, and NM1 holds that number.
    EXPECT_EQ(g.NM1, 10);
    // Each spacing is TAU times the one before, so the tenth is nine factors away from the first.
    EXPECT_FLOAT_EQ(g.D[10], g.D[1] * std::pow(0.9f, 9.0f));
}

// The end values 0.76 and 0.98 for TAU, and 0.03 and 0.2 for SIGMA, are accepted; values just
// outside repeat the question without a message. An accepted TAU shows the optimum SIGMA before
// the next question.
TEST(TauSigmaRoute, TauAndSigmaReasks) {
    const std::string band = "14\n30\n0.5\n1\n0.75\nY\n";
    const std::string tau = "Enter 'TAU' ( .76 - .98 ) :";
    const std::string sigma = "Enter 'SIGMA' ( .03 - .20 ) :";
    struct Row {
        std::string keys;
        Lines tail;  // the last lines of the screen
    };
    const Row rows[] = {
        {"0.75\n", {tau + "0.75", tau}},
        {"0.99\n", {tau + "0.99", tau}},
        {"0.76\n", {tau + "0.76", "Optimum SIGMA is: 0.13", sigma}},
        {"0.98\n", {tau + "0.98", "Optimum SIGMA is: 0.19", sigma}},
        {"0.9\n0.02\n", {sigma + "0.02", sigma}},
        {"0.9\n0.21\n", {sigma + "0.21", sigma}},
        {"0.9\n0.03\n", {sigma + "0.03", "Number of Elements =  11"}},
        {"0.9\n0.2\n", {sigma + "0.2", "Number of Elements =  11"}},
    };
    for (const Row& r : rows) {
        ScopedTempDir dir;
        auto run = run_designer("NND" + band + r.keys);
        Lines lines = from_first_prompt(run->last_screen());
        // Stops the test here if the screen is too short, since the unsigned subtraction below
        // would wrap round and give an invalid iterator.
        ASSERT_GE(lines.size(), r.tail.size());
        const Lines tail(lines.begin() + static_cast<long>(lines.size() - r.tail.size()),
                         lines.end());
        // A summary goes on past the element count: look at its start only.
        if (r.tail.back().rfind("Number", 0) == 0) {
            // Both lines need to be somewhere on the screen; their order and distance are not
            // checked.
            const std::string& n = r.tail.back();
            EXPECT_NE(std::find(lines.begin(), lines.end(), n), lines.end()) << r.keys;
            EXPECT_NE(std::find(lines.begin(), lines.end(), r.tail.front()), lines.end()) << r.keys;
        } else {
            EXPECT_EQ(tail, r.tail) << r.keys;
        }
    }
}

// For 2 to 80 MHz, FA is 104 and TAU 0.98 needs 1 + ln(52) / 0.0202 = 196.6, so 197 elements. The
// dialogue then returns to TAU rather than SIGMA, because the count does not depend on SIGMA.
TEST(TauSigmaRoute, TooManyElementsGoesBackToTau) {
    ScopedTempDir dir;
    auto run = run_designer("NND2\n80\n0.5\n1\n0.75\nY\n0.98\n0.1\n");
    EXPECT_EQ(last_lines(run->last_screen(), 3),
              (Lines{"Enter 'SIGMA' ( .03 - .20 ) :0.1",
                     "Number of elements exceeds 60.  Please choose a lower TAU.",
                     "Enter 'TAU' ( .76 - .98 ) :"}));
    // The refused count stays in the record. PARMFLAG is what tells that the design is not
    // complete, so code reading N must not take it alone as a sign of a valid design.
    EXPECT_EQ(run->design.N, 197);
    EXPECT_EQ(run->design.PARMFLAG, 0);
}

// At TAU 0.9 the same band needs 39 elements, which is under 60, so the boom message is reached.
TEST(TauSigmaRoute, ImpracticalBoomInBothUnits) {
    // 2 to 80 MHz at TAU 0.9: a boom of several thousand inches.
    for (const char* units : {"N", "Y"}) {
        ScopedTempDir dir;
        const std::string diameters = std::string(units) == "Y" ? "12\n25\n19\n" : "0.5\n1\n0.75\n";
        auto run =
            run_designer(std::string("N") + units + "D2\n80\n" + diameters + "Y\n0.9\n0.2\n");
        const Lines lines = from_first_prompt(run->last_screen());
        EXPECT_NE(std::find(lines.begin(), lines.end(), " Boom length is impractical!!"),
                  lines.end())
            << units;
        // BL is in inches in both unit systems, so one limit serves both runs. The message is a
        // warning and not a refusal: PARMFLAG is 1 even though the keys end before the summary's
        // pause is answered.
        EXPECT_GT(run->design.BL, 1200);
        EXPECT_EQ(run->design.PARMFLAG, 1);
    }
}

// The screens of this road are the case designer_elements_and_boom.
TEST(ElementsAndBoomRoute, CountAndBoomGiveTau) {
    ScopedTempDir dir;
    auto run = run_designer("NND14\n30\n0.5\n1\n0.75\nN\nN\n11\n950\n\n");
    EXPECT_EQ(run->design.PARMFLAG, 1);
    EXPECT_EQ(run->design.N, 11);
    // Eleven elements make ten steps between 14 and 39 MHz, so TAU is the tenth root of 14/39,
    // about 0.9026.
    EXPECT_NEAR(run->design.TAU, std::pow(14.0 / 39, 0.1), 1e-6);
}

// The count is read as a whole number, halves to even, and the range is
// checked on the rounded count.
TEST(ElementsAndBoomRoute, ElementCountRefusals) {
    // The keys up to here answer N to TAU and SIGMA and N to the known design, which leaves the
    // count as the next question.
    const std::string band = "NND14\n30\n0.5\n1\n0.75\nN\nN\n";
    const std::string prompt = "Enter number of elements:";
    const std::string refusal = "The number of elements must be greater than 3 and less than 51.";
    const std::string boom = "Enter boomlength in inches: (Enter 0 to use Feet)";
    struct Row {
        const char* n;
        Lines after;  // the lines after the typed count
        float N;      // the count taken, when accepted
    };
    // Rounding comes before the range test: 3.4 becomes 3 and is refused while 3.5 becomes 4 and
    // passes; 50.5 becomes 50 and passes while 50.6 becomes 51 and is refused. For abc and 70000
    // the console's own messages are expected in place of the range refusal.
    const Row rows[] = {
        {"3", {refusal, prompt}, 0},
        {"51", {refusal, prompt}, 0},
        {"-10", {refusal, prompt}, 0},
        {"3.4", {refusal, prompt}, 0},
        {"50.6", {refusal, prompt}, 0},
        {"4", {boom}, 4},
        {"50", {boom}, 50},
        {"4.5", {boom}, 4},
        {"5.5", {boom}, 6},
        {"3.5", {boom}, 4},
        {"50.5", {boom}, 50},
        {"abc", {"Redo from start", prompt}, 0},
        {"70000", {"Overflow", "Redo from start", prompt}, 0},
    };
    for (const Row& r : rows) {
        ScopedTempDir dir;
        auto run = run_designer(band + r.n + "\n");
        const Lines lines = from_first_prompt(run->last_screen());
        // The expected list is one line longer than r.after, because the typed line comes first. A
        // strict "greater than" therefore guarantees enough lines for the iterator arithmetic
        // below.
        ASSERT_GT(lines.size(), r.after.size()) << r.n;
        Lines expected{prompt + r.n};
        expected.insert(expected.end(), r.after.begin(), r.after.end());
        EXPECT_EQ(Lines(lines.end() - static_cast<long>(expected.size()), lines.end()), expected)
            << r.n;
        // Zero marks a refused count, for which the record is not checked.
        if (r.N != 0) {
            EXPECT_EQ(run->design.N, r.N) << r.n;
        }
    }
}

// A boom of 0 switches to a question in feet, in metric runs too. 50 feet is stored as 600 inches
// with BLFT keeping the 50; 10 metres becomes 393.7 inches and BLFT stays 0.
TEST(ElementsAndBoomRoute, BoomInFeetAndMetres) {
    struct Row {
        const char* keys;
        float BL;
        float BLFT;
    };
    const Row rows[] = {
        {"NND14\n30\n0.5\n1\n0.75\nN\nN\n10\n0\n50\n", 600, 50},
        {"NYD14\n30\n12\n25\n19\nN\nN\n10\n0\n50\n", 600, 50},
        {"NYD14\n30\n12\n25\n19\nN\nN\n10\n10\n", 393.7f, 0},
    };
    for (const Row& r : rows) {
        ScopedTempDir dir;
        auto run = run_designer(r.keys);
        EXPECT_FLOAT_EQ(run->design.BL, r.BL) << r.keys;
        EXPECT_EQ(run->design.BLFT, r.BLFT) << r.keys;
        EXPECT_EQ(run->design.PARMFLAG, 1) << r.keys;
        if (r.BLFT != 0) {
            EXPECT_NE(testing_support::screen_lines(run->last_screen()).size(), 0u);
            // Searches the run's screens and not just the last one, which need not still show the
            // feet question.
            EXPECT_NE(testing_support::first_screen_with(run->display.screens(),
                                                         "Enter boomlength in feet: 50"),
                      "")
                << r.keys;
        }
    }
}

// The warning on the summary is the case designer_low_tau.
TEST(ElementsAndBoomRoute, LowTauWarnsAndCompletes) {
    // From 3 to 39 MHz with four elements TAU is the cube root of 3/39, about 0.43. That is far
    // below the 0.76 demanded when TAU is typed, yet this route accepts it and sets PARMFLAG.
    ScopedTempDir dir;
    auto run = run_designer("NND3\n30\n0.5\n1\n0.75\nN\nN\n4\n400\n\n");
    EXPECT_EQ(run->design.PARMFLAG, 1);
    EXPECT_TRUE(shows_main_menu(run->last_screen()));
}

// The summary of this road is the case designer_known_design.
TEST(KnownDesignRoute, SearchAdjustsTheHighestFrequency) {
    ScopedTempDir dir;
    // The known-design answer is a small y here, and the record must still hold a capital Y.
    auto run = run_designer("NND14\n30\n0.5\n1\n0.75\nN\ny\n10\n400\n45\n\n");
    const designer::Design& g = run->design;
    EXPECT_EQ(g.KNOWN, "Y");
    EXPECT_EQ(g.D1TOL, 0.001f);
    EXPECT_NEAR(g.D[1], 45, 0.001);
    // Nine equal gaps on a 400 inch boom would be 44.4 inches, so a first spacing of 45 needs TAU
    // just under 1. The search gets there by bringing the highest frequency down from 30 to about
    // 11 MHz, below F1, which stays at 14.
    EXPECT_NEAR(g.FH, 11, 0.5);
    EXPECT_EQ(g.F1, 14);
    EXPECT_EQ(g.PARMFLAG, 1);
}

TEST(KnownDesignRoute, MetricSpacingIsConverted) {
    ScopedTempDir dir;
    auto run = run_designer("NYD14\n30\n12\n25\n19\nN\nY\n10\n10\n1.2\n\n");
    // The typed 1.2 metres is stored as 47.244 inches, and the search works towards that value
    // within the 0.001 inch tolerance.
    EXPECT_FLOAT_EQ(run->design.D1K, 1.2f * 39.37f);
    EXPECT_NEAR(run->design.D[1], 1.2f * 39.37f, 0.001);
}

// A spacing no boom can give ends the search as a run-time error: the main
// menu, and the design still counts as not entered.
TEST(KnownDesignRoute, UnreachableSpacingGoesToTheMainMenu) {
    // With ten elements the boom holds nine spacings, so a first one equal to the boom leaves
    // nothing for the other eight, and a longer, zero or negative one cannot fit either. In the
    // last row 1300000 is a possible length, but neighbouring floats there are 0.125 apart, far
    // coarser than the 0.001 tolerance.
    struct Row {
        const char* boom;
        const char* d1;
    };
    // The last: a boom so long that single precision cannot hold D(1) to
    // the tolerance, so the search runs to its step limit.
    for (const Row r : {Row{"400", "400"}, Row{"400", "450"}, Row{"400", "0"}, Row{"400", "-3"},
                        Row{"10000000", "1300000"}}) {
        ScopedTempDir dir;
        const std::string d1 = r.d1;
        auto run = run_designer(std::string("NND14\n30\n0.5\n1\n0.75\nN\nY\n10\n") + r.boom + "\n" +
                                d1 + "\nE");
        EXPECT_EQ(run->design.PARMFLAG, 0) << d1;
        // The main menu came straight after the typed spacing, then E refused.
        EXPECT_TRUE(shows_main_menu(run->screen_before_last())) << d1;
        // E is a second check of the flag, made through the menu: it must refuse for lack of
        // design parameters.
        EXPECT_TRUE(first_line_is(run->last_screen(), " You must enter design parameters first."))
            << d1;
    }
    // After an earlier design the flag stays as it was, too.
    ScopedTempDir dir;
    // The typical design sets PARMFLAG to 1 and its last Enter returns to the main menu, where the
    // second D starts the entry that fails. The failure must not clear the flag.
    auto run = run_designer("NN" + typical_design + "D14\n30\n0.5\n1\n0.75\nN\nY\n10\n400\n400\n");
    EXPECT_EQ(run->design.PARMFLAG, 1);
    EXPECT_TRUE(shows_main_menu(run->last_screen()));
}
