// The review screen: electrical values on the left, mechanical values on
// the right at fixed rows, in the units of the moment, then the edit and
// unit-switch keys.
#include "designer/shell/review.hpp"

#include <string>

#include "designer/calc/calc.hpp"
#include "designer/calc/gain_estimate.hpp"
#include "designer/presenter.hpp"
#include "designer/units.hpp"

namespace designer {

namespace {

// Shows the current design in two columns and then waits for a key that edits it, leaves it or
// changes its units. The left column is printed line by line from the cursor, while the right one
// is placed by row and column, so the screen has to be cleared beforehand, which review_entry
// does. A unit key stores the choice in the design and returns to ReviewEntry, which draws
// everything again.
constexpr Form diameter_inches{"#.###", " inches"};
constexpr Form diameter_millimetres{"###.#", " mm"};

// The left column, from the top of the screen.
void electrical(console::Console& c, Design& g) {
    c.put_text(" ELECTRICAL: ", true);
    c.put_text(" Lowest  Frequency = ");
    c.put_number(g.F1);
    c.put_text(" MHz", true);
    c.put_text(" Highest Frequency = ");
    c.put_number(g.FH);
    c.put_text(" MHz", true);
    c.put_text(" TAU   = ");
    c.put_picture("#.##", g.TAU, true);
    c.put_text(" SIGMA = ");
    c.put_picture("#.##", g.SIGMA, true);
    // Has to come before the gain and front-to-back lines, which print g.GAIN and g.FB.
    estimate_gain_and_fb(c, g);
    c.put_text(" Approx. Gain = ");
    c.put_number(g.GAIN);
    c.put_text(" dBi");
    c.put_text(" (");
    c.put_number(g.GAIN - dbd_offset);
    c.put_text(" dBd)", true);
    c.put_text(" Front / Back = ");
    // The ratio is shown as a band, fb_spread below and above the one estimate in g.FB.
    c.put_number(g.FB - fb_spread);
    c.put_text(" to ");
    c.put_number(g.FB + fb_spread);
    c.put_text(" dB", true);
}

// The right column, a row each from row 3.
void mechanical(const Presenter& show, Design& g) {
    console::Console& c = show.console();
    // The left column has already moved the cursor down, so each row here is set outright; column
    // 40 keeps clear of the left half.
    c.move_cursor(3, 40);
    c.put_text("MECHANICAL: ", true);
    c.move_cursor(4, 40);
    c.put_text("Boomlength = ");
    if (show.metric()) {
        c.put_picture("###.#", metres(g.BL));
        c.put_text(" m", true);
    } else {
        c.put_picture("###.#", g.BL);
        c.put_text(" in. (");
        // The feet are also stored in the record, but only on this American path: a 240 inch boom
        // gives 240 / 12 = 20. The metric path leaves BLFT as it was.
        g.BLFT = feet(g.BL);
        c.put_picture("##.##", g.BLFT);
        c.put_text(" ft.)", true);
    }
    c.move_cursor(5, 40);
    c.put_text("Number of Elements = ");
    c.put_number(g.N, true);
    c.move_cursor(6, 40);
    c.put_text("LP Ave. Element dia. = ");
    show.millimetres_or_inches(g.DIA, diameter_inches, diameter_millimetres, true);
    c.move_cursor(7, 40);
    c.put_text("Ave. front-element dia. = ");
    show.millimetres_or_inches(g.DIAF, diameter_inches, diameter_millimetres, true);
    c.move_cursor(8, 40);
    c.put_text("Ave.  rear-element dia. = ");
    show.millimetres_or_inches(g.DIAR, diameter_inches, diameter_millimetres, true);
    c.move_cursor(9, 40);
    c.put_text("Initial Spacing D(1) = ");
    // Elements and spacings count from 1. In metric units a spacing of 78.74 inches shows as 2 m.
    show.metres_or_inches(g.D[1], {"###.###", " inches"}, {"##.###", " m"}, true);
    c.move_cursor(10, 40);
    c.put_text("Longest Element L(1) = ");
    show.metres_or_inches(g.L[1], {"####.##", " inches"}, {"##.#", " m"}, true);
}

}  // namespace

Place review_screen(Designer& d) {
    console::Console& c = d.console;
    Design& g = d.design;

    c.put_text(" These are the current Design Parameters:", true);
    c.put_text("", true);
    electrical(c, g);
    // Built anew for each drawing, so it picks up the units that an M or A key has just stored.
    mechanical(Presenter{c, g}, g);
    // The right column ended on row 10, so this blank line is row 11 and the key prompt stands on
    // row 12.
    c.put_text("", true);
    c.put_text(" Edit the Design Parameters? (Y/N)    Metric/American? (M/A)", true);

    for (;;) {
        g.EDITKEY = c.wait_key();
        const std::string& key = g.EDITKEY;
        if (key == "Y" || key == "y") return Place::EditParameters;
        if (key == "N" || key == "n") return Place::MainMenu;
        if (key == "M" || key == "m") {
            g.METRIC = "Y";
            // Going back through ReviewEntry gets the screen cleared before the values are printed
            // in the new units.
            return Place::ReviewEntry;
        }
        if (key == "A" || key == "a") {
            g.METRIC = "n";
            return Place::ReviewEntry;
        }
    }
}

}  // namespace designer
