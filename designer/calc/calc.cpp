// Calculate Design: the element table with its spacing and element lists,
// the front-element check, the feeder impedance with the input resistance
// and balun advice, and the feedline geometry utility with its sketch.
#include "designer/calc/calc.hpp"

#include <string>

#include "designer/calc/element_geometry.hpp"
#include "designer/calc/gain_estimate.hpp"
#include "designer/calc/impedances.hpp"
#include "designer/presenter.hpp"
#include "designer/shell/shell.hpp"
#include "designer/units.hpp"

namespace designer {

using console::to_single;

namespace {

// Square tubing acts as a round tube this many times its side.
constexpr float square_tube_factor = 1.18f;

// Waits until one of the two answers comes; true for Y.
bool yes_or_no(console::Console& c) {
    for (;;) {
        const std::string key = c.wait_key();
        if (key == "Y" || key == "y") return true;
        if (key == "N" || key == "n") return false;
    }
}

// Two tubes seen end on and their spacing marked.
void feedline_sketch(console::Console& c) {
    c.draw_line(190, 50, 310, 50);
    c.draw_line(330, 75, 450, 75);
    c.draw_circle(320, 50, 10);
    c.draw_circle(320, 75, 10);
    c.draw_line(318, 42, 358, 2);
    c.draw_line(330, 50, 379, 1);
    c.draw_line(318, 67, 383, 2);
    c.draw_line(332, 75, 406, 1);
}

// FOD as typed, in inches; FSP for it.
void feedline_tubing(const Presenter& show, Design& g) {
    console::Console& c = show.console();
    if (show.metric()) {
        g.FOD = c.ask_number(" Enter the feedline tubing O.D. or side length in mm: ");
        g.FOD = inches_from_millimetres(g.FOD);
    } else {
        g.FOD = c.ask_number(" Enter the feedline tubing O.D. or side length in inches: ", true);
    }
    if (g.FSQ == "Y") g.FOD = to_single(double(g.FOD) * square_tube_factor);
    g.FSP = feedline_spacing(g.ZCHAR, g.FOD);
    c.put_text(" ", true);
    if (g.FSQ == "Y") g.FOD = to_single(double(g.FOD) / square_tube_factor);
}

Place feedline_utility(Designer& d) {
    console::Console& c = d.console;
    Design& g = d.design;
    const Presenter show{c, g};

    c.clear_screen();
    feedline_sketch(c);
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
    feedline_tubing(show, g);
    c.put_text("     Feedline spacing = ");
    show.millimetres_or_inches(g.FSP, {"#.###", " inches  (CENTER-TO-CENTER)"},
                               {"##.#", " mm  (CENTER-TO-CENTER)"}, true);
    c.put_text("     Feedline tubing O.D. = ");
    show.millimetres_or_inches(g.FOD, {"#.###", " inch"}, {"##.#", " mm"}, true);

    c.put_text(" ", true);
    c.put_text("     Feeder Impedance determined by the formula:  ", true);
    c.put_text("     Zo=120 cosh(-1) (D/d) ", true);
    c.put_text("  ", true);
    if (g.FSQ == "Y") c.put_text("     Square tubing effective O.D. = 1.18 * O.D.  ", true);
    c.put_text("  ", true);
    g.ENTERANS = c.ask_text("     PRESS ENTER TO RETURN TO MAIN MENU");
    return Place::MainMenu;
}

// A recalled ZCHAR offered first; then asked for until the check accepts it.
void feeder_impedance(console::Console& c, Design& g) {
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
        const std::string_view refusal = feeder_impedance_check(g.ZCHAR, g.F1, g.FH);
        if (refusal.empty()) return;
        c.put_text(refusal, true);
    }
}

void impedance_figures(console::Console& c, const Design& g) {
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
}

void anomalous_resonance_warning(console::Console& c) {
    c.put_text(" WARNING: An anomalous resonance may occur within the frequency range.", true);
    c.put_text(" For more information see IEEE Trans. Antennas and Prop. Vol AP-34, ", true);
    c.put_text(" No. 12, Dec. 1986 pp. 1404-1410.  Use a higher 'TAU', a higher Z feeder,", true);
    c.put_text(" or a short boomlength with a rear termination to reduce these effects.", true);
    c.put_text(" ", true);
}

Place feeder_and_balun(Designer& d) {
    console::Console& c = d.console;
    Design& g = d.design;

    g.ENTERANS = c.ask_text(" PRESS ENTER TO CONTINUE:");
    compute_dipole_impedances(g);
    c.put_text(" Optimum feeder Z is 200 ohms", true);
    feeder_impedance(c, g);
    compute_input_resistance(g);
    impedance_figures(c, g);
    c.put_text(balun_advice(g.RIN), true);
    c.put_text(" ", true);
    if (anomalous_resonance_likely(g.ZCHAR, g.TAU)) anomalous_resonance_warning(c);
    g.CALCFLAG = 1;

    c.put_text(" Do you wish to calculate geometry of the feedline (Y/N)", true);
    if (yes_or_no(c)) return feedline_utility(d);
    c.put_text(" ", true);
    g.ENTERANS = c.ask_text(" PRESS ENTER TO CONTINUE:");
    return Place::MainMenu;
}

// D(1) .. D(N-1) with the cumulative spacings beside them.
void element_spacings(const Presenter& show, Design& g) {
    console::Console& c = show.console();
    c.put_text(" Element Spacing:          Cumulative Spacing:     ", true);
    compute_spacings(g);
    for (float n = 1; n <= g.NM1; n += 1) {
        c.put_text(" D(");
        c.put_picture("##", n);
        c.put_text(") = ");
        put_spacing_columns(show, g.D_at(n), g.CS_at(n));
    }
    c.put_text("  ", true);
}

// L(1) with the rear ratio, L(2) .. L(N), the front ratio and the total.
void element_lengths(const Presenter& show, Design& g) {
    console::Console& c = show.console();
    c.put_text(" L( 1) = ");
    show.metres_or_inches(g.L[1], {"###.###", " inches,  Length/Dia. = "},
                          {"##.###", " m,  Length/Dia. = "});
    c.put_picture("###.#", g.LDR, true);
    compute_element_lengths(g);
    for (float n = 2; n <= g.N; n += 1) {
        c.put_text(" L(");
        c.put_picture("##", n);
        c.put_text(") = ");
        show.metres_or_inches(g.L_at(n), {"###.###", " inches"}, {"##.###", " m"}, true);
    }
    compute_front_ratio(g);
    c.put_text(" Front Length/Diameter = ");
    c.put_picture("###.#", g.LDF, true);
    c.put_text("  ", true);
    c.put_text(" Cumulative Element Length = ");
    c.put_number(g.CUML);
    c.put_text(" inches or ");
    c.put_number(metres(g.CUML));
    c.put_text(" meters", true);
}

}  // namespace

Place calculate_design(Designer& d) {
    console::Console& c = d.console;
    Design& g = d.design;

    c.clear_screen();
    if (g.PARMFLAG == 0) return refusal(d);
    const Presenter show{c, g};

    c.put_text(" Calculation of Design: ", true);
    c.put_text("  ", true);
    element_spacings(show, g);
    // Each ratio is taken where the table reaches it: a rear diameter the
    // division cannot take stops before the pause, a front one after the
    // element list.
    compute_rear_ratio(g);

    g.ENTERANS = c.ask_text(" PRESS ENTER TO CONTINUE:");
    c.put_text("  ", true);
    element_lengths(show, g);

    const std::string_view refusal = front_element_check(g);
    if (refusal.empty()) return feeder_and_balun(d);
    c.put_text(refusal, true);
    c.put_text(" ", true);
    g.ENTERANS = c.ask_text("Press 'ENTER' to return to Main Menu: ");
    return Place::MainMenu;
}

void put_spacing_columns(const Presenter& show, float D, float CS) {
    show.metres_or_inches(D, {"###.###", " inches"}, {"##.###", " m     "});
    show.text("    ");
    show.metres_or_inches(CS, {"###.###", " inches"}, {"##.###", " m"}, true);
}

void estimate_gain_and_fb(console::Console& console, Design& g) {
    const GainEstimate e = gain_and_fb(g.TAU, g.SIGMA);
    g.FB = e.FB;
    g.GAIN = e.GAIN;
    if (e.limit != SigmaLimit::Within) console.put_text(sigma_limit_message(e.limit), true);
}

}  // namespace designer
