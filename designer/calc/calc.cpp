// Calculate Design: the element table with its spacing and element lists,
// the front-element check, the feeder impedance with the input resistance
// and balun advice, and the feedline geometry utility with its sketch.
#include "designer/calc/calc.hpp"

#include <string>

#include "console/checked_math.hpp"
#include "designer/calc/geometry.hpp"
#include "designer/shell/shell.hpp"

namespace designer {

using console::index_of;
using console::to_single;

namespace {

constexpr float inches_per_metre = 39.37f;

// In double: a size too large for millimetres is a run-time error, never an
// infinity on the screen.
float millimetres(float inches) { return to_single(double(inches) * 1000.0 / inches_per_metre); }

// Polls until one of the two answers comes; true for Y.
bool yes_or_no(console::Console& c) {
    for (;;) {
        const std::string key = c.wait_key();
        if (key == "Y" || key == "y") return true;
        if (key == "N" || key == "n") return false;
    }
}

Place feedline_utility(Designer& d) {
    console::Console& c = d.console;
    Design& g = d.design;

    c.clear_screen();
    c.draw_line(190, 50, 310, 50);
    c.draw_line(330, 75, 450, 75);
    c.draw_circle(320, 50, 10);
    c.draw_circle(320, 75, 10);
    c.draw_line(318, 42, 358, 2);
    c.draw_line(330, 50, 379, 1);
    c.draw_line(318, 67, 383, 2);
    c.draw_line(332, 75, 406, 1);
    c.move_cursor(10, 28);
    c.put_text("Feedline Geometry Utility ");

    c.move_cursor(20, 5);
    g.FSQ = c.ask_text(" Will you be using square tubing? (Y/N)");
    c.move_cursor(20, 5);
    if (g.FSQ == "Y" || g.FSQ == "y") g.FSQ = "Y";
    // As wide as the question and two typed letters; more stays visible.
    c.put_text(std::string(41, ' '));

    c.move_cursor(12, 5);
    c.put_text(" Feedline characteristic impedance = ");
    c.put_number(g.ZCHAR);
    c.put_text(" ohms");

    c.move_cursor(14, 5);
    if (g.metric()) {
        g.FOD = c.ask_number(" Enter the feedline tubing O.D. or side length in mm: ");
        g.FOD = to_single(double(g.FOD) * inches_per_metre / 1000.0);
    } else {
        g.FOD = c.ask_number(" Enter the feedline tubing O.D. or side length in inches: ", true);
    }
    // Square tubing acts as a round tube 1.18 times its side.
    if (g.FSQ == "Y") g.FOD = to_single(double(g.FOD) * 1.18f);
    g.FSP = feedline_spacing(g.ZCHAR, g.FOD);
    c.put_text(" ", true);
    if (g.FSQ == "Y") g.FOD = to_single(double(g.FOD) / 1.18f);

    c.put_text("     Feedline spacing = ");
    if (g.metric()) {
        c.put_picture("##.#", millimetres(g.FSP));
        c.put_text(" mm  (CENTER-TO-CENTER)", true);
    } else {
        c.put_picture("#.###", g.FSP);
        c.put_text(" inches  (CENTER-TO-CENTER)", true);
    }
    c.put_text("     Feedline tubing O.D. = ");
    if (g.metric()) {
        c.put_picture("##.#", millimetres(g.FOD));
        c.put_text(" mm", true);
    } else {
        c.put_picture("#.###", g.FOD);
        c.put_text(" inch", true);
    }

    c.put_text(" ", true);
    c.put_text("     Feeder Impedance determined by the formula:  ", true);
    c.put_text("     Zo=120 cosh(-1) (D/d) ", true);
    c.put_text("  ", true);
    if (g.FSQ == "Y") c.put_text("     Square tubing effective O.D. = 1.18 * O.D.  ", true);
    c.put_text("  ", true);
    g.ENTERANS = c.ask_text("     PRESS ENTER TO RETURN TO MAIN MENU");
    return Place::MainMenu;
}

Place feeder_and_balun(Designer& d) {
    console::Console& c = d.console;
    Design& g = d.design;

    g.ENTERANS = c.ask_text(" PRESS ENTER TO CONTINUE:");
    compute_dipole_impedances(g);
    c.put_text(" Optimum feeder Z is 200 ohms", true);

    bool ask = true;
    if (g.ZCHAR > 80.0f) {
        c.put_text(" ZCHAR = ");
        c.put_number(g.ZCHAR);
        c.put_text(" ohms", true);
        c.put_text(" Use recalled value of ZCHAR? (Y/N):", true);
        ask = !yes_or_no(c);
    }
    // A recalled value kept with Y goes to the checks as if typed; after a
    // refusal the value is always asked for.
    for (;; ask = true) {
        if (ask) g.ZCHAR = c.ask_number(" ENTER Characteristic Z of feeder (80-500): ");
        if (g.ZCHAR < 80.0f) {
            c.put_text(" Z is too low, choose a higher value.", true);
        } else if (g.ZCHAR > 500.0f) {
            c.put_text(" Z is too high, choose a lower value.", true);
        } else if (console::checked_div(g.FH, g.F1) > 3.0 && g.ZCHAR < 150.0f) {
            c.put_text(" Z is too low for this frequency range, choose a higher value.", true);
        } else {
            break;
        }
    }

    compute_input_resistance(g);
    c.put_text(" Ave. Z of front dipole = ");
    c.put_picture("###.#", g.ZAVF);
    c.put_text(" ohms", true);
    c.put_text(" Ave. Z of rear dipole = ");
    c.put_picture("###.#", g.ZAVR);
    c.put_text(" ohms", true);
    c.put_text(" Mean Spacing Factor = ");
    c.put_picture("#.###", g.MSF, true);
    c.put_text(" ", true);
    c.put_text(" Input Resistance = ");
    c.put_picture("###", g.RIN);
    c.put_text(" ohms", true);
    c.put_text("  ", true);

    c.put_text(balun_advice(g.RIN), true);
    c.put_text(" ", true);

    if (anomalous_resonance_likely(g.ZCHAR, g.TAU)) {
        c.put_text(" WARNING: An anomalous resonance may occur within the frequency range.", true);
        c.put_text(" For more information see IEEE Trans. Antennas and Prop. Vol AP-34, ", true);
        c.put_text(" No. 12, Dec. 1986 pp. 1404-1410.  Use a higher 'TAU', a higher Z feeder,",
                   true);
        c.put_text(" or a short boomlength with a rear termination to reduce these effects.", true);
        c.put_text(" ", true);
    }
    g.CALCFLAG = 1;

    c.put_text(" Do you wish to calculate geometry of the feedline (Y/N)", true);
    if (yes_or_no(c)) return feedline_utility(d);
    c.put_text(" ", true);
    g.ENTERANS = c.ask_text(" PRESS ENTER TO CONTINUE:");
    return Place::MainMenu;
}

}  // namespace

Place calculate_design(Designer& d) {
    console::Console& c = d.console;
    Design& g = d.design;

    c.clear_screen();
    if (g.PARMFLAG == 0) return refusal(d);

    c.put_text(" Calculation of Design: ", true);
    c.put_text("  ", true);
    c.put_text(" Element Spacing:          Cumulative Spacing:     ", true);
    compute_spacings(g);
    for (float n = 1; n <= g.NM1; n += 1) {
        const int i = index_of(n, 60);
        c.put_text(" D(");
        c.put_picture("##", n);
        c.put_text(") = ");
        if (g.metric()) {
            c.put_picture("##.###", g.D[i] / inches_per_metre);
            c.put_text(" m     ");
            c.put_text("    ");
            c.put_picture("##.###", g.CS[i] / inches_per_metre);
            c.put_text(" m", true);
        } else {
            c.put_picture("###.###", g.D[i]);
            c.put_text(" inches");
            c.put_text("    ");
            c.put_picture("###.###", g.CS[i]);
            c.put_text(" inches", true);
        }
    }
    c.put_text("  ", true);
    // Each ratio is taken where the table reaches it: a rear diameter the
    // division cannot take stops before the pause, a front one after the
    // element list.
    compute_rear_ratio(g);

    g.ENTERANS = c.ask_text(" PRESS ENTER TO CONTINUE:");
    c.put_text("  ", true);
    c.put_text(" L( 1) = ");
    if (g.metric()) {
        c.put_picture("##.###", g.L[1] / inches_per_metre);
        c.put_text(" m,  Length/Dia. = ");
    } else {
        c.put_picture("###.###", g.L[1]);
        c.put_text(" inches,  Length/Dia. = ");
    }
    c.put_picture("###.#", g.LDR, true);
    compute_element_lengths(g);
    for (float n = 2; n <= g.N; n += 1) {
        const int i = index_of(n, 61);
        c.put_text(" L(");
        c.put_picture("##", n);
        c.put_text(") = ");
        if (g.metric()) {
            c.put_picture("##.###", g.L[i] / inches_per_metre);
            c.put_text(" m", true);
        } else {
            c.put_picture("###.###", g.L[i]);
            c.put_text(" inches", true);
        }
    }
    compute_front_ratio(g);
    c.put_text(" Front Length/Diameter = ");
    c.put_picture("###.#", g.LDF, true);
    c.put_text("  ", true);
    c.put_text(" Cumulative Element Length = ");
    c.put_number(g.CUML);
    c.put_text(" inches or ");
    c.put_number(g.CUML / inches_per_metre);
    c.put_text(" meters", true);

    if (g.LDF >= 10.0f) return feeder_and_balun(d);
    c.put_text("Front Element Diameter is too large, please re-enter.", true);
    c.put_text(" ", true);
    g.ENTERANS = c.ask_text("Press 'ENTER' to return to Main Menu: ");
    return Place::MainMenu;
}

}  // namespace designer
