// The print/view menu and the design report.  The report goes through
// channel 2 to a print file or to the screen; it works from the design
// record alone, recomputing the element geometry and the impedances, so it
// needs no earlier calculation.
#include "designer/output/output.hpp"

#include <string>

#include "console/checked_math.hpp"
#include "designer/calc/geometry.hpp"

namespace designer {

namespace {

using console::Channel;
using console::checked_div;
using console::index_of;
using console::to_single;

constexpr int report_channel = 2;

float metres(float inches) { return to_single(checked_div(inches, 39.37f)); }

}  // namespace

Place print_view_menu(Designer& d) {
    console::Console& c = d.console;
    c.clear_screen();
    if (d.design.PARMFLAG == 0) {
        c.put_text(" You must enter design parameters first.", true);
        c.put_text(" ", true);
        c.put_text(" ", true);
        d.design.ENTERANS = c.ask_text(" PRESS ENTER TO CONTINUE:");
        return Place::MainMenu;
    }
    c.put_text("  ", true);
    c.put_text("                Print Design on LPT1          = P", true);
    c.put_text(" ", true);
    c.put_text("                Print Design on LPT2          = A", true);
    c.put_text(" ", true);
    c.put_text("                View Design on Screen         = V", true);
    c.put_text(" ", true);
    c.put_text("                View Layout on Screen         = L", true);
    c.put_text(" ", true);
    c.put_text("                View NEC file (exits Korva)   = N", true);
    c.put_text(" ", true);
    c.put_text("                Return to Main Menu           = M", true);
    for (;;) {
        const std::string key = c.wait_key();
        if (key == "P" || key == "p") return design_report(d, ReportDevice::LPT1);
        if (key == "A" || key == "a") return design_report(d, ReportDevice::LPT2);
        if (key == "V" || key == "v") return design_report(d, ReportDevice::Screen);
        if (key == "L" || key == "l") return layout_view(d);
        if (key == "N" || key == "n") c.start_program("tesquin2");
        if (key == "M" || key == "m") return Place::MainMenu;
    }
}

Place design_report(Designer& d, ReportDevice device) {
    console::Console& c = d.console;
    Design& g = d.design;
    const Channel out{report_channel};
    const bool screen = device == ReportDevice::Screen;
    const bool metric = g.metric();
    auto pause = [&] {
        if (screen) g.ENTERANS = c.ask_text("PRESS ENTER TO CONTINUE:");
    };
    // A length: inches in one picture, or metres in another.
    auto length = [&](float inches, const char* inch_picture, const char* metre_picture) {
        if (metric) {
            c.put_picture(out, metre_picture, metres(inches));
            c.put_text(out, " m", true);
        } else {
            c.put_picture(out, inch_picture, inches);
            c.put_text(out, " inches", true);
        }
    };

    c.close_channel(report_channel);
    if (device == ReportDevice::LPT1) c.open_channel("LPT1", console::Mode::Write, report_channel);
    if (device == ReportDevice::LPT2) c.open_channel("LPT2", console::Mode::Write, report_channel);
    if (screen) {
        c.clear_screen();
        c.open_channel("SCRN:", console::Mode::Write, report_channel);
    }

    c.put_text(out, " ", true);
    c.put_text(out, "Calculation of Design: ", true);
    c.put_text(out, "  ", true);
    c.put_text(out, "Element Spacing:          Cumulative Spacing:     ", true);
    compute_spacings(g);
    for (float n = 1; n <= g.N - 1; ++n) {
        const float Dn = g.D[index_of(n, 60)];
        const float CSn = g.CS[index_of(n, 61)];
        c.put_text(out, "D");
        c.put_number(out, n);
        c.put_text(out, " = ");
        if (metric) {
            c.put_picture(out, "##.###", metres(Dn));
            c.put_text(out, " m     ");
            c.put_text(out, "    ");
            c.put_picture(out, "##.###", metres(CSn));
            c.put_text(out, " m", true);
        } else {
            c.put_picture(out, "###.###", Dn);
            c.put_text(out, " inches");
            c.put_text(out, "    ");
            c.put_picture(out, "###.###", CSn);
            c.put_text(out, " inches", true);
        }
    }
    c.put_text(out, "  ", true);
    pause();
    c.put_text(out, "  ", true);

    c.put_text(out, "L( 1 ) = ");
    length(g.L[1], "###.###", "##.###");
    compute_element_lengths(g);
    for (float n = 2; n <= g.N; ++n) {
        c.put_text(out, "L(");
        c.put_number(out, n);
        c.put_text(out, ") = ");
        length(g.L[index_of(n, 61)], "###.###", "##.###");
    }
    c.put_text(out, "  ", true);
    pause();

    compute_dipole_impedances(g);
    if (g.ZCHAR < 1) {
        g.ZCHAR = c.ask_number("Enter characteristic impedance of LP feedline:");
        c.clear_screen();
    }
    compute_input_resistance(g);
    c.put_text(out, "Characteristic Z of Feedline = ");
    c.put_picture(out, "###", g.ZCHAR);
    c.put_text(out, " ohms", true);
    if (g.FOD >= 0.01f) {
        c.put_text(out, "Feedline tubing O.D. = ");
        if (metric) {
            c.put_picture(out, "#.###", metres(g.FOD));
            c.put_text(out, " m", true);
        } else {
            c.put_number(out, g.FOD);
            c.put_text(out, " inches", true);
        }
        if (g.FSQ == "Y") c.put_text(out, "Square tubing used in feedline", true);
        c.put_text(out, "Feedline spacing = ");
        length(g.FSP, "#.###", "#.###");
    }
    c.put_text(out, "Ave. Z of front dipole = ");
    c.put_picture(out, "###.#", g.ZAVF);
    c.put_text(out, " ohms", true);
    c.put_text(out, "Ave. Z of rear dipole = ");
    c.put_picture(out, "###.#", g.ZAVR);
    c.put_text(out, " ohms", true);
    c.put_text(out, "Mean Spacing Factor = ");
    c.put_picture(out, "#.###", g.MSF, true);
    c.put_text(out, "Input Resistance = ");
    c.put_picture(out, "###", g.RIN);
    c.put_text(out, " ohms", true);
    c.put_text(out, "  ", true);
    c.put_text(out, "TAU = ");
    c.put_picture(out, "#.##", g.TAU, true);
    c.put_text(out, "SIGMA = ");
    c.put_picture(out, "#.##", g.SIGMA, true);
    estimate_gain_and_fb(d);
    // Always for this design, never figures left from an earlier one.
    g.BLFT = to_single(checked_div(g.BL, 12));
    compute_length_to_diameter(g);
    c.put_text(out, "Approximate Gain = ");
    c.put_number(out, g.GAIN);
    c.put_text(out, " dBi");
    c.put_text(out, " ( ");
    c.put_number(out, to_single(g.GAIN - 2.15f));
    c.put_text(out, " dBd )", true);
    c.put_text(out, "Front-to-Back = ");
    c.put_number(out, to_single(g.FB - 3.0f));
    c.put_text(out, " to ");
    c.put_number(out, to_single(g.FB + 3.0f));
    c.put_text(out, " dB", true);
    c.put_text(out, "Number of Elements = ");
    c.put_number(out, g.N, true);
    c.put_text(out, "Boomlength = ");
    if (metric) {
        c.put_picture(out, "##.###", metres(g.BL));
        c.put_text(out, " m", true);
    } else {
        c.put_picture(out, "###.###", g.BL);
        c.put_text(out, " inches ( ");
        c.put_picture(out, "##.#", g.BLFT);
        c.put_text(out, " feet )", true);
    }
    c.put_text(out, "Rear-Element Diameter = ");
    if (metric) {
        c.put_picture(out, "#.###", metres(g.DIAR));
        c.put_text(out, " m");
    } else {
        c.put_picture(out, "#.###", g.DIAR);
        c.put_text(out, " inches");
    }
    c.put_text(out, " ,L/D = ");
    c.put_picture(out, "###.#", g.LDR, true);
    c.put_text(out, "Front-Element Diameter = ");
    if (metric) {
        c.put_picture(out, "#.###", metres(g.DIAF));
        c.put_text(out, " m");
    } else {
        c.put_picture(out, "#.###", g.DIAF);
        c.put_text(out, " inches");
    }
    c.put_text(out, " ,L/D = ");
    c.put_picture(out, "###.#", g.LDF, true);
    c.put_text(out, "Lowest Frequency = ");
    c.put_number(out, g.F1);
    c.put_text(out, " MHz", true);
    c.put_text(out, "Highest Frequency = ");
    c.put_number(out, g.FH);
    c.put_text(out, " MHz", true);
    if (g.L[index_of(g.N, 61)] / 2 < g.BL && g.TAU < 0.93f) {
        c.put_text(out, "A feedline termination is recommended for this design!", true);
    }
    c.put_text(out, "  ", true);

    g.CALCFLAG = 1;
    c.put_text("Printing job complete!", true);
    g.ENTERANS = c.ask_text("PRESS ENTER TO CONTINUE:");
    if (!screen) c.put_text(out, "\f", true);
    c.close_channel(report_channel);
    return Place::MainMenu;
}

}  // namespace designer
