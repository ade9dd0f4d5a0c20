// Menu C: the element table, the feeder impedance with its checks, the
// input resistance and balun advice, and the feedline utility.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "console/number_forms.hpp"
#include "tests/designer/designer_harness.hpp"

using designer::Design;
using designer::Place;
using testing_support::has_line;
using testing_support::last_lines;
using testing_support::Lines;
using testing_support::lines_from;
using testing_support::run_designer;
using testing_support::run_from;
using testing_support::ScopedTempDir;
using testing_support::screen_lines;
using testing_support::shows_main_menu;
using testing_support::typical_design;

namespace {

using Lines = std::vector<std::string>;

// The N = 3 design of the worked example, with L/D of its front element 27.
Design three_elements() {
    // The expected figures below follow from these values. Each element is TAU times the one
    // before, giving lengths 100, 90, 81 and spacings 10, 9, hence a boom of 19 and a total length
    // of 271. Index 1 is the rear element, whose ratio is 100 / 1.
    Design g = testing_support::typical_record();
    g.N = 3;
    g.TAU = 0.9f;
    g.D[1] = 10;
    g.L[1] = 100;
    g.DIAR = 1;
    g.DIAF = 3;
    return g;
}

}  // namespace

// The screens of the typical road are the case designer_typical_calculation.
TEST(Calculation, TypicalRoadFillsTheRecord) {
    ScopedTempDir dir;
    // After C come two Enters for the pauses, 200 for the impedance, Y for the feedline geometry,
    // N for square tubing, 0.5 for its size and an Enter back to the menu. The spacing is 0.5 x
    // cosh(200 / 120) = 1.371.
    auto run = run_designer("NN" + typical_design + "C\n\n200\nYN\n0.5\n\n");
    const Design& g = run->design;
    EXPECT_EQ(g.CALCFLAG, 1);
    EXPECT_EQ(g.ZCHAR, 200);
    EXPECT_NEAR(g.FSP, 1.371f, 0.0005f);
    EXPECT_TRUE(shows_main_menu(run->last_screen()));
}

TEST(Calculation, ThreeElementTableInBothUnits) {
    for (const char* metric : {"N", "Y"}) {
        ScopedTempDir dir;
        Design g = three_elements();
        g.METRIC = metric;
        auto run = run_from(Place::Calculate, g, "\n");
        const Lines lines = lines_from(run->last_screen(), " Calculation of Design:");
        const bool m = std::string(metric) == "Y";
        // Only the display changes with the unit: 10 inches show as 0.254 m and the running sum of
        // 19 as 0.483 m. The ratios have no unit, and the cumulative length is given in both units
        // either way.
        const Lines expect = {
            " Calculation of Design:",
            "",
            " Element Spacing:          Cumulative Spacing:",
            m ? " D( 1) =  0.254 m          0.254 m" : " D( 1) =  10.000 inches     10.000 inches",
            m ? " D( 2) =  0.229 m          0.483 m" : " D( 2) =   9.000 inches     19.000 inches",
            "",
            " PRESS ENTER TO CONTINUE:",
            "",
            m ? " L( 1) =  2.540 m,  Length/Dia. = 100.0"
              : " L( 1) = 100.000 inches,  Length/Dia. = 100.0",
            m ? " L( 2) =  2.286 m" : " L( 2) =  90.000 inches",
            m ? " L( 3) =  2.057 m" : " L( 3) =  81.000 inches",
            " Front Length/Diameter =  27.0",
            "",
            " Cumulative Element Length =  271  inches or  6.883414  meters",
            " PRESS ENTER TO CONTINUE:",
        };
        EXPECT_EQ(lines, expect) << metric;
        // The record stays in inches even when the table was shown in metres.
        EXPECT_EQ(run->design.BL, 19);
        EXPECT_EQ(run->design.CUML, 271);
    }
}

TEST(Calculation, FrontElementCheck) {
    struct Case {
        float DIAF;
        bool passes;
    };
    // L(3) = 81: L/D 10 passes, 9.99 does not.
    for (const Case c : {Case{8.1f, true}, Case{81 / 9.99f, false}}) {
        ScopedTempDir dir;
        Design g = three_elements();
        g.DIAF = c.DIAF;
        // The single Enter answers the table's pause. A design that passes then stops at the next
        // pause, one that fails at the request to return to the menu.
        auto run = run_from(Place::Calculate, g, "\n");
        if (c.passes) {
            EXPECT_EQ(last_lines(run->last_screen(), 1), Lines{" PRESS ENTER TO CONTINUE:"})
                << c.DIAF;
        } else {
            EXPECT_EQ(last_lines(run->last_screen(), 3),
                      (Lines{"Front Element Diameter is too large, please re-enter.", "",
                             "Press 'ENTER' to return to Main Menu:"}));
            // The first run ended at the message, so the same design is run again with one more
            // Enter to see where the message leads.
            auto back = run_from(Place::Calculate, g, "\n\n");
            EXPECT_TRUE(shows_main_menu(back->last_screen()));
            EXPECT_EQ(back->design.CALCFLAG, 0);
            EXPECT_EQ(back->design.L[3], 81);  // the table stays computed
        }
    }
}

TEST(Calculation, SixtyElementsPauseOnce) {
    ScopedTempDir dir;
    Design g = three_elements();
    g.N = 60;
    g.TAU = 0.98f;
    // The sixtieth length is 100 x 0.98^59, about 30.36. With a diameter of 0.1 its ratio is about
    // 304, so the front element check cannot stop the run before the second pause.
    g.DIAF = 0.1f;
    auto run = run_from(Place::Calculate, g, "\n\n");
    int pauses = 0;
    // Waits that end in another line are not counted, since the dialogue also waits at the
    // impedance prompt.
    for (const std::string& w : run->display.waits()) {
        if (last_lines(w, 1) == Lines{" PRESS ENTER TO CONTINUE:"}) ++pauses;
    }
    EXPECT_EQ(pauses, 2);  // the table's pause, then the feeder stage's
    const Lines lines = lines_from(run->last_screen(), " L(59) =  30.982 inches");
    // Taking two lines from a shorter list would run past its end, so the test stops here if the
    // heading element is not found.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 2),
              (Lines{" L(59) =  30.982 inches", " L(60) =  30.363 inches"}));
}

// Every refusal of the feeder impedance and the message it gives.
TEST(FeederImpedance, Refusals) {
    const std::string prompt = " ENTER Characteristic Z of feeder (80-500):";
    const std::string low = " Z is too low, choose a higher value.";
    const std::string high = " Z is too high, choose a lower value.";
    const std::string range = " Z is too low for this frequency range, choose a higher value.";
    struct Case {
        float F1, FH;
        const char* typed;
        std::string message;  // "" when accepted
    };
    // Both limits are inclusive: 80 and 500 pass, 79.9 and 500.1 do not. The third refusal depends
    // on the frequencies as well: with 3 to 10 a value of 140 is refused and 150 accepted, while 3
    // to 9 accepts even 80.
    const Case cases[] = {
        {14, 30, "79.9", low}, {14, 30, "80", ""},    {14, 30, "500", ""}, {14, 30, "500.1", high},
        {14, 30, "-5", low},   {3, 10, "140", range}, {3, 10, "150", ""},  {3, 9, "140", ""},
        {3, 9, "80", ""},      {3, 10, "600", high},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        Design g = three_elements();
        g.F1 = c.F1;
        g.FH = c.FH;
        auto run = run_from(Place::Calculate, g, std::string("\n\n") + c.typed + "\n");
        if (c.message.empty()) {
            EXPECT_EQ(last_lines(run->last_screen(), 1),
                      Lines{" Do you wish to calculate geometry of the feedline (Y/N)"})
                << c.typed;
            // The design counts as calculated once the impedance is accepted, before the feedline
            // question is answered.
            EXPECT_EQ(run->design.CALCFLAG, 1);
        } else {
            // A refusal keeps the typed line on the screen, adds its reason and asks again, so the
            // run ends at a second prompt and the design is not marked calculated.
            EXPECT_EQ(last_lines(run->last_screen(), 3),
                      (Lines{prompt + " " + c.typed, c.message, prompt}))
                << c.F1 << " " << c.FH << " " << c.typed;
            EXPECT_EQ(run->design.CALCFLAG, 0);
        }
    }
}

TEST(FeederImpedance, RecalledValue) {
    const std::string question = " Use recalled value of ZCHAR? (Y/N):";
    const std::string prompt = " ENTER Characteristic Z of feeder (80-500):";
    struct Case {
        float ZCHAR;
        const char* keys;  // after the table's pause and the feeder pause
        Lines tail;
    };
    // A record value of 80 or 0 skips the question and goes to the prompt. Otherwise only Y or N
    // moves on, in either case and without Enter: in "xN" the x is ignored. A recalled value that
    // is refused leads to the prompt, not back to the question.
    const Case cases[] = {
        // 80 is no recalled value: the prompt comes straight away.
        {80, "", {" Optimum feeder Z is 200 ohms", prompt}},
        {0, "", {" Optimum feeder Z is 200 ohms", prompt}},
        {250, "", {" Optimum feeder Z is 200 ohms", " ZCHAR =  250  ohms", question}},
        {250, "xN", {" ZCHAR =  250  ohms", question, prompt}},
        {250,
         "y",
         {" A 4:1 balun should be used.", "",
          " Do you wish to calculate geometry of the feedline (Y/N)"}},
        // A recalled value is checked like a typed one.
        {600, "Y", {question, " Z is too high, choose a lower value.", prompt}},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        Design g = three_elements();
        g.ZCHAR = c.ZCHAR;
        auto run = run_from(Place::Calculate, g, std::string("\n\n") + c.keys);
        EXPECT_EQ(last_lines(run->last_screen(), c.tail.size()), c.tail) << c.ZCHAR << c.keys;
    }
}

TEST(FeederImpedance, ResistanceBalunAndWarning) {
    const Lines warning = {
        " WARNING: An anomalous resonance may occur within the frequency range.",
        " For more information see IEEE Trans. Antennas and Prop. Vol AP-34,",
        " No. 12, Dec. 1986 pp. 1404-1410.  Use a higher 'TAU', a higher Z feeder,",
        " or a short boomlength with a rear termination to reduce these effects.",
        "",
    };
    struct Case {
        float ld_front, TAU;
        const char* zchar;
        Lines figures;  // from the front dipole line to the balun line
        bool warned;
    };
    // The dipole impedances match 120 x (ln(L/D) - 2.25): 282.6 for a ratio of 100 and 199.4 for
    // 50. The spacing factor matches SIGMA / sqrt(TAU), so 0.17 gives 0.179 for 0.9 and 0.178 for
    // 0.91. The last two rows differ only in TAU, which alone turns the warning off.
    const Case cases[] = {
        {100,
         0.9f,
         "200",
         {" Ave. Z of front dipole = 282.6 ohms", " Ave. Z of rear dipole = 282.6 ohms",
          " Mean Spacing Factor = 0.179", "", " Input Resistance = 142 ohms", "",
          " A 4:1 balun should be used."},
         false},
        {50,
         0.9f,
         "100",
         {" Ave. Z of front dipole = 199.4 ohms", " Ave. Z of rear dipole = 282.6 ohms",
          " Mean Spacing Factor = 0.179", "", " Input Resistance =  77 ohms", "",
          " Use a 2:1 balun or select a different feeder impedance."},
         true},
        {50,
         0.91f,
         "100",
         {" Ave. Z of front dipole = 199.4 ohms", " Ave. Z of rear dipole = 282.6 ohms",
          " Mean Spacing Factor = 0.178", "", " Input Resistance =  77 ohms", "",
          " Use a 2:1 balun or select a different feeder impedance."},
         false},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        Design g = three_elements();
        g.N = 2;
        g.TAU = c.TAU;
        g.SIGMA = 0.17f;
        g.L[1] = 200;
        // With two elements the front one is 200 x TAU long, so dividing by the wanted ratio gives
        // its diameter: 180 / 50 = 3.6. The power has exponent 0 and is 1, which makes the rear
        // diameter 2 and the rear ratio 100 in each case.
        g.DIAR = 200 / 100.0f / std::pow(c.TAU, 0.0f);
        g.DIAF = 200 * c.TAU / c.ld_front;
        auto run = run_from(Place::Calculate, g, std::string("\n\n") + c.zchar + "\n");
        Lines lines = lines_from(run->last_screen(), c.figures.front());
        ASSERT_GE(lines.size(), c.figures.size()) << c.zchar;
        EXPECT_EQ(Lines(lines.begin(), lines.begin() + static_cast<long>(c.figures.size())),
                  c.figures);
        // After an empty line, the warning or else the feedline question.
        const Lines next =
            c.warned ? warning : Lines{" Do you wish to calculate geometry of the feedline (Y/N)"};
        // The extra 1 steps over the empty line after the balun advice. What follows is compared
        // only as far as the expected lines reach.
        const Lines rest(lines.begin() + static_cast<long>(c.figures.size()) + 1, lines.end());
        ASSERT_GE(rest.size(), next.size());
        EXPECT_EQ(Lines(rest.begin(), rest.begin() + static_cast<long>(next.size())), next);
    }
}

TEST(FeederImpedance, NoFeedlineEndsWithThePause) {
    ScopedTempDir dir;
    // The x is no answer and leaves the question standing; the n declines and brings the closing
    // pause. The second run adds the Enter that leaves it, and the design remains marked as
    // calculated.
    auto run = run_from(Place::Calculate, three_elements(), "\n\n200\nxn");
    EXPECT_EQ(last_lines(run->last_screen(), 3),
              (Lines{" Do you wish to calculate geometry of the feedline (Y/N)", "",
                     " PRESS ENTER TO CONTINUE:"}));
    auto done = run_from(Place::Calculate, three_elements(), "\n\n200\nn\n");
    EXPECT_TRUE(shows_main_menu(done->last_screen()));
    EXPECT_EQ(done->design.CALCFLAG, 1);
}

TEST(Feedline, Cases) {
    struct Case {
        const char* metric;
        float ZCHAR;
        const char* keys;  // square answer, size
        Lines results;
        float FOD;
    };
    // Square tubing counts as 1.18 times its side, which widens the spacing from 1.371 to 1.618.
    // Only a single Y, in either case, means square; an empty answer means round. Above one digit
    // before the point the spacing overflows its picture and shows a %. The record keeps the size
    // in inches, so 12.7 mm is stored as 0.499999.
    const Case cases[] = {
        {"N",
         200,
         "N\n0.5\n",
         {"     Feedline spacing = 1.371 inches  (CENTER-TO-CENTER)",
          "     Feedline tubing O.D. = 0.500 inch"},
         0.5f},
        {"N",
         200,
         "y\n0.5\n",
         {"     Feedline spacing = 1.618 inches  (CENTER-TO-CENTER)",
          "     Feedline tubing O.D. = 0.500 inch"},
         0.5f},
        {"N",
         200,
         "yes\n0.5\n",  // a whole word counts as round tubing
         {"     Feedline spacing = 1.371 inches  (CENTER-TO-CENTER)",
          "     Feedline tubing O.D. = 0.500 inch"},
         0.5f},
        {"N",
         400,
         "\n0.5\n",
         {"     Feedline spacing = 7.034 inches  (CENTER-TO-CENTER)",
          "     Feedline tubing O.D. = 0.500 inch"},
         0.5f},
        {"N",
         500,
         "\n0.5\n",
         {"     Feedline spacing = %16.201 inches  (CENTER-TO-CENTER)",
          "     Feedline tubing O.D. = 0.500 inch"},
         0.5f},
        {"Y",
         200,
         "\n12.7\n",
         {"     Feedline spacing = 34.8 mm  (CENTER-TO-CENTER)",
          "     Feedline tubing O.D. = 12.7 mm"},
         0.499999f},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        Design g = three_elements();
        g.METRIC = c.metric;
        g.ZCHAR = c.ZCHAR;
        // The two Enters pass the pauses, the first Y accepts the recalled impedance and the
        // second asks for the geometry. This needs a ZCHAR that counts as recalled, so neither 0
        // nor 80 would do here.
        auto run = run_from(Place::Calculate, g, std::string("\n\nYY") + c.keys);
        const std::string keys = c.keys;
        const std::string answer = keys.substr(0, keys.find('\n'));
        // The size lies between the two line ends. Taking 2 off the length removes both: in
        // "N\n0.5\n" that leaves 6 - 1 - 2 = 3 characters.
        const std::string size = keys.substr(answer.size() + 1, keys.size() - answer.size() - 2);
        // The record decides whether the line on square tubing is expected, not the typed answer,
        // because "yes" starts like a Y and still means round. The expected spacing shows whether
        // the record itself is right.
        const bool square = run->design.FSQ == "Y";
        // 41 blanks from column 5 cover the question and two typed letters;
        // the rest of a longer answer stays, beside the formula line that
        // later lands on the same row.  Above the text, the sketch.
        std::string formula_row = "     Zo=120 cosh(-1) (D/d)";
        if (answer.size() > 2) {
            // Index 45 is column 46, the first one the blanks do not reach, so "yes" leaves its s
            // there.
            formula_row.resize(45, ' ');
            formula_row += answer.substr(2);
        }
        // The sketch takes up the first nine rows and leaves no text in them.
        Lines expect(9, "");
        const auto add = [&expect](const Lines& lines) {
            expect.insert(expect.end(), lines.begin(), lines.end());
        };
        // The free form of a positive number starts with a blank. Dropping it keeps exactly two
        // blanks before the value.
        add({"                           Feedline Geometry Utility", "",
             "     Feedline characteristic impedance =  " + console::free_form(c.ZCHAR).substr(1) +
                 "  ohms",
             "",
             (std::string(c.metric) == "Y"
                  ? "     Enter the feedline tubing O.D. or side length in mm: "
                  : "     Enter the feedline tubing O.D. or side length in inches: ? ") +
                 size,
             ""});
        add(c.results);
        add({"", "     Feeder Impedance determined by the formula:", formula_row, ""});
        if (square) add({"     Square tubing effective O.D. = 1.18 * O.D."});
        add({"", "     PRESS ENTER TO RETURN TO MAIN MENU"});
        // The rows built so far number 23, or 24 with the line on square tubing. The comparison
        // covers the whole screen of 25 rows, so stray text below would fail too.
        expect.resize(25, "");
        EXPECT_EQ(screen_lines(run->last_screen()), expect) << c.keys;
        EXPECT_FLOAT_EQ(run->design.FOD, c.FOD) << c.keys;
        // The sketch: the two conductor ends and an element half.
        const console::Canvas& canvas = run->console.canvas();
        EXPECT_NE(canvas.pixel(250, 50), 0);
        EXPECT_NE(canvas.pixel(400, 75), 0);
        EXPECT_NE(canvas.pixel(320, 40), 0);
        EXPECT_NE(canvas.pixel(310, 75), 0);
    }
}

// A design the formulas cannot take abandons the calculation for the main
// menu, with the record as the fault left it and nothing shown as NaN.
TEST(Calculation, ArithmeticFaultsGoToTheMainMenu) {
    struct Case {
        const char* what;
        void (*spoil)(Design&);
        const char* keys;
    };
    // The keys reach just as far as the fault. Without a rear diameter, or with 70 elements, the
    // calculation stops before the first pause and needs none; a missing front diameter shows
    // after that pause. SIGMA is missed only once the impedance is typed, because the input
    // resistance divides by a factor derived from it.
    const Case cases[] = {
        {"no front diameter", [](Design& g) { g.DIAF = 0; }, "\n"},
        {"no rear diameter", [](Design& g) { g.DIAR = 0; }, ""},
        {"negative TAU",
         [](Design& g) {
             g.TAU = -0.9f;
             g.DIAF = -3;
         },
         "\n\n"},
        {"too many elements", [](Design& g) { g.N = 70; }, ""},
        {"no SIGMA", [](Design& g) { g.SIGMA = 0; }, "\n\n200\n"},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        Design g = three_elements();
        c.spoil(g);
        auto run = run_from(Place::Calculate, g, c.keys);
        EXPECT_TRUE(shows_main_menu(run->last_screen())) << c.what;
        EXPECT_EQ(run->design.CALCFLAG, 0) << c.what;
        EXPECT_TRUE(testing_support::no_bad_numbers(*run)) << c.what;
    }
    // The table computed before the fault stays in the record.
    ScopedTempDir dir;
    // The fault comes after the lengths, their sum and the rear ratio of 100 / 1 are stored, so
    // these remain. The front ratio keeps its 0 because its division never gave a result.
    Design g = three_elements();
    g.DIAF = 0;
    auto run = run_from(Place::Calculate, g, "\n");
    EXPECT_EQ(run->design.L[3], 81);
    EXPECT_EQ(run->design.CUML, 271);
    EXPECT_EQ(run->design.LDR, 100);
    EXPECT_EQ(run->design.LDF, 0);
}

// Each length-to-diameter ratio fails where the table reaches it: the rear
// one after the spacing list, before the pause; the front one after the
// pause and the element list.
TEST(Calculation, RatioFaultsComeWhereTheTableReachesThem) {
    {
        ScopedTempDir dir;
        Design g = three_elements();
        g.DIAR = 0;
        auto run = run_from(Place::Calculate, g, "");
        EXPECT_TRUE(shows_main_menu(run->last_screen()));
        // The last screen is already the main menu, so the spacing list and the missing pause have
        // to be looked for among all the screens shown.
        EXPECT_FALSE(testing_support::first_screen_with(run->display.screens(),
                                                        " D( 2) =   9.000 inches     19.000 inches")
                         .empty());
        EXPECT_TRUE(
            testing_support::first_screen_with(run->display.screens(), " PRESS ENTER TO CONTINUE:")
                .empty());
        EXPECT_EQ(run->design.BL, 19);
        EXPECT_EQ(run->design.L[2], 0) << "no element length before the fault";
    }
    {
        ScopedTempDir dir;
        Design g = three_elements();
        g.DIAF = 0;
        auto run = run_from(Place::Calculate, g, "\n");
        EXPECT_TRUE(shows_main_menu(run->last_screen()));
        const std::string listed =
            testing_support::first_screen_with(run->display.screens(), " L( 3) =  81.000 inches");
        // An empty result means that no screen held the list. The next check would then pass
        // without testing anything, so the test has to stop here.
        ASSERT_FALSE(listed.empty());
        EXPECT_FALSE(has_line(listed, " Front Length/Diameter ="));
    }
}

// A typed design can fail the same way: a boom of 0 feet gives SIGMA 0,
// and the input resistance divides by it.
TEST(Calculation, TypedDesignFaultGoesToTheMainMenu) {
    ScopedTempDir dir;
    // After C, two Enters pass the pauses and 200 is typed as the impedance. The table has to
    // succeed first, for the fault lies in the last stage.
    auto run = run_designer("NND14\n30\n0.5\n1\n0.75\nN\nN\n10\n0\n0\n\nC\n\n200\n");
    EXPECT_TRUE(shows_main_menu(run->last_screen()));
    // The impedance is stored before the division fails, so 200 stays in the record, while RIN
    // keeps its 0. PARMFLAG still marks the typed parameters as present; only the calculation
    // counts as not done.
    EXPECT_EQ(run->design.ZCHAR, 200);
    EXPECT_EQ(run->design.MSF, 0);
    EXPECT_EQ(run->design.RIN, 0);
    EXPECT_EQ(run->design.CALCFLAG, 0);
    EXPECT_EQ(run->design.PARMFLAG, 1);
    EXPECT_TRUE(testing_support::no_bad_numbers(*run));
}
