// The parameter entry: the band and the element diameters, each answer
// checked and asked again until it is acceptable, then the design basis by
// one of its three routes (TAU and SIGMA; elements and boom; a known
// design's first spacing), each ending in its summary.
#include "designer/entry/entry.hpp"

#include "console/checked_math.hpp"
#include "designer/calc/geometry.hpp"
#include "designer/entry/basis.hpp"

namespace designer {

using console::checked_div;
using console::to_single;

namespace {

constexpr float inches_per_metre = 39.37f;

void band_and_diameters(Designer& d) {
    console::Console& c = d.console;
    Design& g = d.design;

    for (;;) {
        g.CALCFLAG = 0;
        g.F1 = c.ask_number("Enter Lowest Frequency (MHz):");
        if (g.F1 >= 2.0f) break;
        c.put_text(" Enter Frequency greater than 2 MHz.", true);
    }

    for (;;) {
        g.FH = c.ask_number("Enter Highest Frequency (MHz):");
        if (checked_div(g.FH, g.F1) > 40.0) {
            c.put_text(" Frequency Ratio exceeds 40:1", true);
        } else if (g.FH > 20000.0f) {
            c.put_text(" Enter Frequency less than 20,000 MHz.", true);
        } else if (!(g.FH > g.F1)) {
            c.put_text(" Highest Frequency must be greater than lowest!!", true);
        } else {
            break;
        }
    }

    for (;;) {
        if (g.metric()) {
            g.DIAF = c.ask_number("Enter average front-element diameter (mm):");
            if (g.DIAF < 0.25f) continue;
            g.DIAR = c.ask_number("Enter average rear-element diameter (mm):");
            if (g.DIAR < 0.25f) continue;
            g.DIA = c.ask_number("Enter average LP element diameter (mm):");
            if (g.DIA < 0.25f) continue;
            g.DIAF = to_single(double(g.DIAF) / 1000.0 * inches_per_metre);
            g.DIAR = to_single(double(g.DIAR) / 1000.0 * inches_per_metre);
            g.DIA = to_single(double(g.DIA) / 1000.0 * inches_per_metre);
        } else {
            g.DIAF = c.ask_number("Enter average front-element diameter (inches):");
            if (g.DIAF < 0.01f) continue;
            g.DIAR = c.ask_number("Enter average rear-element diameter (inches):");
            if (g.DIAR < 0.01f) continue;
            g.DIA = c.ask_number("Enter average LP element diameter (inches):");
            if (g.DIA < 0.01f) continue;
        }
        if (g.DIAR > 8.0f || g.DIAF > 2.0f) {
            c.put_text("Element diameters are too large! ", true);
            continue;
        }
        break;
    }
}

void show_gain(console::Console& c, const Design& g) {
    c.put_text("Approx. Gain = ");
    c.put_number(g.GAIN);
    c.put_text(" dBi");
    c.put_text(" ( ");
    c.put_number(g.GAIN - 2.15f);
    c.put_text(" dBd )", true);
}

Place summary_end(Designer& d) {
    d.console.put_text("", true);
    d.design.PARMFLAG = 1;
    d.design.ENTERANS = d.console.ask_text("PRESS ENTER TO CONTINUE:");
    return Place::MainMenu;
}

Place tau_sigma_route(Designer& d) {
    console::Console& c = d.console;
    Design& g = d.design;

    for (;;) {
        do {
            g.TAU = c.ask_number("Enter 'TAU' ( .76 - .98 ) :");
        } while (g.TAU < 0.76f || g.TAU > 0.98f);
        g.SIGOPT = to_single(0.243f * double(g.TAU) - 0.051f);
        c.put_text("Optimum SIGMA is: ");
        c.put_picture("#.##", g.SIGOPT, true);
        do {
            g.SIGMA = c.ask_number("Enter 'SIGMA' ( .03 - .20 ) :");
        } while (g.SIGMA < 0.03f || g.SIGMA > 0.20f);
        g.N = elements_for_band(g.F1, g.FA, g.TAU);
        if (g.N <= 60.0f) break;
        c.put_text("Number of elements exceeds 60.  Please choose a lower TAU. ", true);
    }
    c.put_text("Number of Elements = ");
    c.put_number(g.N, true);

    g.L[1] = longest_element(g.F1, g.DIA);
    g.D[1] = to_single(double(g.SIGMA) * 2.0 * g.L[1]);
    g.BL = g.D[1];
    g.NM1 = g.N - 1.0f;
    for (g.I = 2; g.I <= g.NM1; g.I += 1) {
        const int i = console::index_of(g.I, 60);
        g.D[i] = to_single(double(g.D[i - 1]) * g.TAU);
        g.BL = to_single(double(g.BL) + g.D[i]);
    }

    g.BLFT = to_single(g.BL / 12.0);
    if (g.metric()) {
        c.put_text("Boomlength = ");
        c.put_picture("###.#", g.BL / inches_per_metre);
        c.put_text(" meters", true);
    } else {
        c.put_text("Boomlength = ");
        c.put_picture("###.###", g.BL);
        c.put_text(" inches", true);
        c.put_text("           = ");
        c.put_picture("###.#", g.BLFT);
        c.put_text(" feet", true);
    }
    if (g.BLFT > 100.0f) c.put_text(" Boom length is impractical!!", true);

    c.put_text("TAU = ");
    c.put_number(g.TAU, true);
    c.put_text("SIGMA = ");
    c.put_number(g.SIGMA, true);
    estimate_gain_and_fb(c, g);
    show_gain(c, g);

    c.put_text("Initial Spacing D(1) = ");
    if (g.metric()) {
        c.put_picture("###.#", g.D[1] / inches_per_metre);
        c.put_text(" meters", true);
    } else {
        c.put_picture("###.###", g.D[1]);
        c.put_text(" inches", true);
    }
    c.put_text("Longest Element L(1) = ");
    if (g.metric()) {
        c.put_picture("###.###", g.L[1] / inches_per_metre);
        c.put_text(" meters", true);
    } else {
        c.put_picture("####.##", g.L[1]);
        c.put_text(" inches", true);
    }
    return summary_end(d);
}

Place elements_and_boom_route(Designer& d) {
    console::Console& c = d.console;
    Design& g = d.design;

    g.KNOWN = c.ask_text("Do you wish to evaluate a known design? (Y/N) ");
    if (g.KNOWN == "y") g.KNOWN = "Y";
    c.put_text("", true);
    c.put_text("The design will be based on the specified number of elements ", true);
    c.put_text("and the boom length. ", true);

    // A whole number: the element loops and the files written later count
    // whole elements, so 4.5 must not get past here as it was typed.
    for (;;) {
        g.N = c.ask_whole("Enter number of elements:");
        if (g.N >= 4.0f && g.N <= 50.0f) break;
        c.put_text("The number of elements must be greater than 3 and less than 51.", true);
    }
    g.TAU = tau_for_elements(g.F1, g.FA, g.N, g.LOG10E);

    if (g.metric()) {
        g.BL = c.ask_number("Enter boomlength in meters: ");
        g.BL = to_single(double(g.BL) * inches_per_metre);
    } else {
        g.BL = c.ask_number("Enter boomlength in inches: (Enter 0 to use Feet) ");
    }
    if (g.BL == 0.0f) {
        g.BLFT = c.ask_number("Enter boomlength in feet: ");
        g.BL = to_single(double(g.BLFT) * 12.0);
    }

    if (g.KNOWN == "Y") {
        if (g.metric()) {
            g.D1K = c.ask_number("Enter initial spacing D(1) in meters: ");
            g.D1K = to_single(double(g.D1K) * inches_per_metre);
        } else {
            g.D1K = c.ask_number("Enter initial spacing D(1) in inches: ");
        }
        g.D1TOL = 0.001f;
    }
    fit_first_spacing(g);

    c.put_text("TAU = ");
    c.put_picture("#.##", g.TAU, true);
    if (g.TAU < 0.78f) {
        c.put_text(" TAU is outside of useable range  -  please select more elements.", true);
    }
    c.put_text("Initial Spacing D(1) = ");
    if (g.metric()) {
        c.put_picture("###.#", g.D[1] / inches_per_metre);
        c.put_text(" meters", true);
    } else {
        c.put_picture("###.###", g.D[1]);
        c.put_text(" inches", true);
    }
    g.L[1] = longest_element(g.F1, g.DIA);
    g.SIGMA = to_single(checked_div(g.D[1], double(g.L[1]) * 2.0));
    c.put_text("Longest Element L(1) = ");
    if (g.metric()) {
        c.put_picture("###.###", g.L[1] / inches_per_metre);
        c.put_text(" meters", true);
    } else {
        c.put_picture("###.###", g.L[1]);
        c.put_text(" inches", true);
    }
    c.put_text("SIGMA = ");
    c.put_picture("#.##", g.SIGMA, true);

    estimate_gain_and_fb(c, g);
    show_gain(c, g);
    c.put_text("Front-to-Back = ");
    c.put_number(g.FB - 3.0f);
    c.put_text(" to ");
    c.put_number(g.FB + 3.0f);
    c.put_text(" dB", true);
    return summary_end(d);
}

Place design_basis(Designer& d) {
    Design& g = d.design;
    g.FA = to_single(1.3f * double(g.FH));
    g.TSANS = d.console.ask_text("Do you wish to base design on TAU and SIGMA? (Y/N) ");
    if (g.TSANS == "Y" || g.TSANS == "y") return tau_sigma_route(d);
    return elements_and_boom_route(d);
}

}  // namespace

Place enter_new_design(Designer& d) {
    d.console.clear_screen();
    d.design.DESNAME = "UNTITLED DESIGN ";
    band_and_diameters(d);
    return design_basis(d);
}

Place edit_design(Designer& d) {
    band_and_diameters(d);
    return design_basis(d);
}

}  // namespace designer
