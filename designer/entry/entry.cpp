// The parameter entry: the band and the element diameters, each answer
// checked and asked again until it is acceptable, then the design basis by
// one of its three routes (TAU and SIGMA; elements and boom; a known
// design's first spacing), each ending in its summary.
#include "designer/entry/entry.hpp"

#include "console/checked_math.hpp"
#include "designer/calc/calc.hpp"
#include "designer/calc/gain_estimate.hpp"
#include "designer/entry/basis.hpp"
#include "designer/entry/limits.hpp"
#include "designer/presenter.hpp"
#include "designer/units.hpp"

namespace designer {

using console::checked_div;
using console::to_single;

namespace {

// Clears CALCFLAG on every pass, before the question, so results calculated from the earlier
// parameters stop counting as current as soon as entry begins. F1 is assigned before it is
// checked, so a refused value stays in the record until the next answer replaces it.
void lowest_frequency(console::Console& c, Design& g) {
    for (;;) {
        g.CALCFLAG = 0;
        g.F1 = c.ask_number("Enter Lowest Frequency (MHz):");
        if (lowest_frequency_ok(g.F1)) return;
        c.put_text(" Enter Frequency greater than 2 MHz.", true);
    }
}

void highest_frequency(console::Console& c, Design& g) {
    for (;;) {
        g.FH = c.ask_number("Enter Highest Frequency (MHz):");
        // The check divides FH by F1, so F1 must already have been accepted: at 2 MHz or more it
        // cannot be a zero divisor.
        const std::string_view refusal = highest_frequency_refusal(g.F1, g.FH);
        if (refusal.empty()) return;
        c.put_text(refusal, true);
    }
}

// The three diameters, typed in millimetres or inches, each too small one
// starting the three again; all three converted to inches only once typed.
void diameters(const Presenter& show, Design& g) {
    console::Console& c = show.console();
    const bool mm = show.metric();
    // The least diameter is in the unit being typed, so each answer is compared before any
    // conversion. A refusal here prints no message; the front-element question simply comes round
    // again.
    const float least = mm ? 0.25f : 0.01f;
    for (;;) {
        g.DIAF = c.ask_number(mm ? "Enter average front-element diameter (mm):"
                                 : "Enter average front-element diameter (inches):");
        if (g.DIAF < least) continue;
        g.DIAR = c.ask_number(mm ? "Enter average rear-element diameter (mm):"
                                 : "Enter average rear-element diameter (inches):");
        if (g.DIAR < least) continue;
        g.DIA = c.ask_number(mm ? "Enter average LP element diameter (mm):"
                                : "Enter average LP element diameter (inches):");
        if (g.DIA < least) continue;
        // Conversion waits until all three values have passed. Every retry asks for all three
        // again, so no diameter is converted twice. The upper limits that follow are in inches and
        // need the converted values.
        if (mm) {
            g.DIAF = inches_from_millimetres(g.DIAF);
            g.DIAR = inches_from_millimetres(g.DIAR);
            g.DIA = inches_from_millimetres(g.DIA);
        }
        if (diameters_too_large(g.DIAF, g.DIAR)) {
            c.put_text("Element diameters are too large! ", true);
            continue;
        }
        return;
    }
}

// The order matters: the highest frequency is judged against the F1 just accepted.
void band_and_diameters(Designer& d) {
    lowest_frequency(d.console, d.design);
    highest_frequency(d.console, d.design);
    diameters(Presenter{d.console, d.design}, d.design);
}

void show_gain(console::Console& c, const Design& g) {
    c.put_text("Approx. Gain = ");
    c.put_number(g.GAIN);
    c.put_text(" dBi");
    c.put_text(" ( ");
    c.put_number(g.GAIN - dbd_offset);
    c.put_text(" dBd )", true);
}

void show_initial_spacing(const Presenter& show, const Design& g) {
    show.console().put_text("Initial Spacing D(1) = ");
    show.metres_or_inches(g.D[1], {"###.###", " inches"}, {"###.#", " meters"}, true);
}

// Both routes end here, so PARMFLAG is set only once a route has run to its end. A run-time error
// earlier in the route leaves the flag as it was.
Place summary_end(Designer& d) {
    d.console.put_text("", true);
    d.design.PARMFLAG = 1;
    d.design.ENTERANS = d.console.ask_text("PRESS ENTER TO CONTINUE:");
    return Place::MainMenu;
}

// --- The TAU and SIGMA route ---------------------------------------------------

// Asked until the band needs no more than 60 elements at that TAU.
void tau_and_sigma(console::Console& c, Design& g) {
    for (;;) {
        do {
            g.TAU = c.ask_number("Enter 'TAU' ( .76 - .98 ) :");
        } while (g.TAU < 0.76f || g.TAU > 0.98f);
        // For TAU 0.9 this gives 0.2187 - 0.051 = 0.1677, shown as 0.17. It is advice only; the
        // SIGMA typed next need not match it.
        g.SIGOPT = to_single(0.243f * double(g.TAU) - 0.051f);
        c.put_text("Optimum SIGMA is: ");
        c.put_picture("#.##", g.SIGOPT, true);
        do {
            g.SIGMA = c.ask_number("Enter 'SIGMA' ( .03 - .20 ) :");
        } while (g.SIGMA < 0.03f || g.SIGMA > 0.20f);
        // With F1 14, FA 39 and TAU 0.9 the logarithms give 9.72 + 1 = 10.72, so N becomes 11. A
        // TAU closer to 1 needs more elements, which is why a count over 60 sends the user back to
        // both questions.
        g.N = elements_for_band(g.F1, g.FA, g.TAU);
        if (g.N <= most_elements) return;
        c.put_text("Number of elements exceeds 60.  Please choose a lower TAU. ", true);
    }
}

// L(1), D(1) = 2 SIGMA L(1), the other spacings and the boom they make.
void boom_from_spacings(Design& g) {
    g.L[1] = longest_element(g.F1, g.DIA);
    // SIGMA is D(1) / (2 L(1)), solved here for D(1): an L(1) of 430.15 inches and SIGMA 0.15 give
    // about 129.05 inches.
    g.D[1] = to_single(double(g.SIGMA) * 2.0 * g.L[1]);
    g.BL = g.D[1];
    g.NM1 = g.N - 1.0f;
    // Each spacing is TAU times the one before, so D(1) must be set first. N is at most 60 on this
    // route, which keeps the index within the table; with N = 2 the loop does not run and the boom
    // is D(1) alone.
    for (g.I = 2; g.I <= g.NM1; g.I += 1) {
        const int i = console::index_of(g.I, Design::d_top);
        g.D[i] = to_single(double(g.D[i - 1]) * g.TAU);
        g.BL = to_single(double(g.BL) + g.D[i]);
    }
}

void boom_length(const Presenter& show, Design& g) {
    console::Console& c = show.console();
    // Set in metric mode too, because the 100-foot test at the end works in feet whatever is
    // displayed.
    g.BLFT = feet(g.BL);
    c.put_text("Boomlength = ");
    if (show.metric()) {
        c.put_picture("###.#", metres(g.BL));
        c.put_text(" meters", true);
    } else {
        c.put_picture("###.###", g.BL);
        c.put_text(" inches", true);
        c.put_text("           = ");
        c.put_picture("###.#", g.BLFT);
        c.put_text(" feet", true);
    }
    if (g.BLFT > 100.0f) c.put_text(" Boom length is impractical!!", true);
}

Place tau_sigma_route(Designer& d) {
    console::Console& c = d.console;
    Design& g = d.design;
    const Presenter show{c, g};

    tau_and_sigma(c, g);
    c.put_text("Number of Elements = ");
    c.put_number(g.N, true);
    boom_from_spacings(g);
    boom_length(show, g);

    c.put_text("TAU = ");
    c.put_number(g.TAU, true);
    c.put_text("SIGMA = ");
    c.put_number(g.SIGMA, true);
    // Needs TAU and SIGMA in place, and must precede show_gain, which only prints the GAIN stored
    // here. A limit message therefore appears above the gain line.
    estimate_gain_and_fb(c, g);
    show_gain(c, g);
    show_initial_spacing(show, g);
    c.put_text("Longest Element L(1) = ");
    show.metres_or_inches(g.L[1], {"####.##", " inches"}, {"###.###", " meters"}, true);
    return summary_end(d);
}

// --- The elements-and-boom route -------------------------------------------------

// A whole number: the element loops and the files written later count
// whole elements, so 4.5 must not get past here as it was typed.
void element_count(console::Console& c, Design& g) {
    for (;;) {
        g.N = c.ask_whole("Enter number of elements:");
        // At least 4 elements also keeps N - 1, the divisor in tau_for_elements, away from zero.
        if (g.N >= 4.0f && g.N <= 50.0f) return;
        c.put_text("The number of elements must be greater than 3 and less than 51.", true);
    }
}

// BL in metres, inches, or (after 0 inches) feet.
void typed_boom_length(const Presenter& show, Design& g) {
    console::Console& c = show.console();
    show.ask_metres_or_inches(g.BL, "Enter boomlength in inches: (Enter 0 to use Feet) ",
                              "Enter boomlength in meters: ");
    // A zero answer in either unit leads to the question in feet; 20 feet is stored as 240 inches.
    if (g.BL == 0.0f) {
        g.BLFT = c.ask_number("Enter boomlength in feet: ");
        g.BL = inches_from_feet(g.BLFT);
    }
}

Place elements_and_boom_route(Designer& d) {
    console::Console& c = d.console;
    Design& g = d.design;
    const Presenter show{c, g};

    g.KNOWN = c.ask_text("Do you wish to evaluate a known design? (Y/N) ");
    // fit_first_spacing compares KNOWN with a capital "Y" only, so a small "y" has to be raised
    // before it runs.
    if (g.KNOWN == "y") g.KNOWN = "Y";
    c.put_text("", true);
    c.put_text("The design will be based on the specified number of elements ", true);
    c.put_text("and the boom length. ", true);
    element_count(c, g);
    // A starting value, taken from the band and the count alone: F1 14, FA 39 and N 11 give about
    // 0.903. The first spacing is computed from it.
    g.TAU = tau_for_elements(g.F1, g.FA, g.N, g.LOG10E);
    typed_boom_length(show, g);
    if (g.KNOWN == "Y") {
        show.ask_metres_or_inches(g.D1K, "Enter initial spacing D(1) in inches: ",
                                  "Enter initial spacing D(1) in meters: ");
        g.D1TOL = 0.001f;  // the tolerance the search fits D(1) to
    }
    // For a known design this may change FH, FA and TAU as well as D(1), so TAU is shown, and
    // SIGMA derived, only afterwards.
    fit_first_spacing(g);

    c.put_text("TAU = ");
    c.put_picture("#.##", g.TAU, true);
    if (g.TAU < 0.78f) {
        c.put_text(" TAU is outside of useable range  -  please select more elements.", true);
    }
    show_initial_spacing(show, g);
    g.L[1] = longest_element(g.F1, g.DIA);
    // The reverse of the other route: here D(1) comes first and SIGMA follows, so 100 inches
    // against an L(1) of 430.15 gives about 0.116. The result is not held to .03 - .20; the
    // estimate reports a value outside its limits.
    g.SIGMA = to_single(checked_div(g.D[1], double(g.L[1]) * 2.0));
    c.put_text("Longest Element L(1) = ");
    show.metres_or_inches(g.L[1], {"###.###", " inches"}, {"###.###", " meters"}, true);
    c.put_text("SIGMA = ");
    c.put_picture("#.##", g.SIGMA, true);

    estimate_gain_and_fb(c, g);
    show_gain(c, g);
    c.put_text("Front-to-Back = ");
    c.put_number(g.FB - fb_spread);
    c.put_text(" to ");
    c.put_number(g.FB + fb_spread);
    c.put_text(" dB", true);
    return summary_end(d);
}

Place design_basis(Designer& d) {
    Design& g = d.design;
    // An FH of 30 gives an FA of 39. FA is set afresh on each entry, before either route uses it
    // to find N or TAU.
    g.FA = to_single(1.3f * double(g.FH));
    g.TSANS = d.console.ask_text("Do you wish to base design on TAU and SIGMA? (Y/N) ");
    if (g.TSANS == "Y" || g.TSANS == "y") return tau_sigma_route(d);
    // Any answer other than Y or y, an empty one included, comes here.
    return elements_and_boom_route(d);
}

}  // namespace

Place enter_new_design(Designer& d) {
    d.console.clear_screen();
    d.design.DESNAME = "UNTITLED DESIGN ";
    band_and_diameters(d);
    return design_basis(d);
}

// Unlike a new design, this keeps DESNAME and leaves the screen uncleared.
Place edit_design(Designer& d) {
    band_and_diameters(d);
    return design_basis(d);
}

}  // namespace designer
