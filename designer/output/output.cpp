// The print/view menu and the design report.  The report goes through
// channel 2 to a print file or to the screen; it works from the design
// record alone, recomputing the element geometry and the impedances, so it
// needs no earlier calculation.
#include "designer/output/output.hpp"

#include <string>

#include "console/checked_math.hpp"
#include "designer/calc/calc.hpp"
#include "designer/calc/element_geometry.hpp"
#include "designer/calc/gain_estimate.hpp"
#include "designer/calc/impedances.hpp"
#include "designer/presenter.hpp"
#include "designer/units.hpp"

namespace designer {

namespace {

using console::Channel;
using console::to_single;

// Turns the design record into a report while completing the record itself. design_report opens
// the channel, then alternates compute steps, which store results in Design, with print helpers,
// which read them through a Presenter, so a helper must not be moved ahead of its compute step.
// Text sent through the Presenter follows the chosen device, whereas prompts go straight to the
// console. Reaching the end sets CALCFLAG, which the save menu and the layout view demand.
constexpr int report_channel = 2;

// Closing first releases a channel that an interrupted report may have left open. For the screen,
// the clearing comes before the open so that the report starts on an empty page.
void open_report(console::Console& c, ReportDevice device) {
    c.close_channel(report_channel);
    if (device == ReportDevice::LPT1) c.open_channel("LPT1", console::Mode::Write, report_channel);
    if (device == ReportDevice::LPT2) c.open_channel("LPT2", console::Mode::Write, report_channel);
    if (device == ReportDevice::Screen) {
        c.clear_screen();
        c.open_channel("SCRN:", console::Mode::Write, report_channel);
    }
}

void spacing_table(const Presenter& out, Design& g) {
    out.text(" ", true);
    out.text("Calculation of Design: ", true);
    out.text("  ", true);
    out.text("Element Spacing:          Cumulative Spacing:     ", true);
    // Must run before the loop, which reads D and CS. N elements have N - 1 gaps, so a design of 6
    // elements prints D1 to D5.
    compute_spacings(g);
    for (float n = 1; n <= g.N - 1; ++n) {
        out.text("D");
        out.number(n);
        out.text(" = ");
        put_spacing_columns(out, g.D_at(n), g.CS_at(n));
    }
    out.text("  ", true);
}

void element_table(const Presenter& out, Design& g) {
    constexpr Form in_inches{"###.###", " inches"};
    constexpr Form in_metres{"##.###", " m"};
    // The first length is an input of the design, so it can be printed before the others are
    // computed. The loop below therefore starts at 2.
    out.text("L( 1 ) = ");
    out.metres_or_inches(g.L[1], in_inches, in_metres, true);
    compute_element_lengths(g);
    for (float n = 2; n <= g.N; ++n) {
        out.text("L(");
        out.number(n);
        out.text(") = ");
        out.metres_or_inches(g.L_at(n), in_inches, in_metres, true);
    }
    out.text("  ", true);
}

// The feeder's impedance, and its tubing once the feedline utility has run.
void feeder(const Presenter& out, const Design& g) {
    out.text("Characteristic Z of Feedline = ");
    out.picture("###", g.ZCHAR);
    out.text(" ohms", true);
    // Leaves out the shape and spacing lines as well as the diameter.
    if (g.FOD < 0.01f) return;
    out.text("Feedline tubing O.D. = ");
    out.metres_or_inches(g.FOD, {"", " inches"}, {"#.###", " m"}, true);
    if (g.FSQ == "Y") out.text("Square tubing used in feedline", true);
    out.text("Feedline spacing = ");
    out.metres_or_inches(g.FSP, {"#.###", " inches"}, {"#.###", " m"}, true);
}

void impedances(const Presenter& out, const Design& g) {
    out.text("Ave. Z of front dipole = ");
    out.picture("###.#", g.ZAVF);
    out.text(" ohms", true);
    out.text("Ave. Z of rear dipole = ");
    out.picture("###.#", g.ZAVR);
    out.text(" ohms", true);
    out.text("Mean Spacing Factor = ");
    out.picture("#.###", g.MSF, true);
    out.text("Input Resistance = ");
    out.picture("###", g.RIN);
    out.text(" ohms", true);
    out.text("  ", true);
}

void gain_and_front_to_back(const Presenter& out, const Design& g) {
    out.text("Approximate Gain = ");
    out.number(g.GAIN);
    out.text(" dBi");
    out.text(" ( ");
    // The same gain against a half-wave dipole instead of an isotropic radiator, hence the fixed
    // offset.
    out.number(to_single(g.GAIN - dbd_offset));
    out.text(" dBd )", true);
    out.text("Front-to-Back = ");
    // FB is the middle of the printed range, which reaches fb_spread to either side.
    out.number(to_single(g.FB - fb_spread));
    out.text(" to ");
    out.number(to_single(g.FB + fb_spread));
    out.text(" dB", true);
}

void mechanical(const Presenter& out, const Design& g) {
    constexpr Form diameter_inches{"#.###", " inches"};
    constexpr Form diameter_metres{"#.###", " m"};
    out.text("Number of Elements = ");
    out.number(g.N, true);
    out.text("Boomlength = ");
    // Written out rather than left to metres_or_inches because the inch form also carries the
    // length in feet. BLFT must be up to date by now; design_report sets it just before.
    if (out.metric()) {
        out.picture("##.###", metres(g.BL));
        out.text(" m", true);
    } else {
        out.picture("###.###", g.BL);
        out.text(" inches ( ");
        out.picture("##.#", g.BLFT);
        out.text(" feet )", true);
    }
    out.text("Rear-Element Diameter = ");
    // No line end here, so the length-to-diameter ratio follows on the same line.
    out.metres_or_inches(g.DIAR, diameter_inches, diameter_metres);
    out.text(" ,L/D = ");
    out.picture("###.#", g.LDR, true);
    out.text("Front-Element Diameter = ");
    out.metres_or_inches(g.DIAF, diameter_inches, diameter_metres);
    out.text(" ,L/D = ");
    out.picture("###.#", g.LDF, true);
}

void band(const Presenter& out, const Design& g) {
    out.text("Lowest Frequency = ");
    out.number(g.F1);
    out.text(" MHz", true);
    out.text("Highest Frequency = ");
    out.number(g.FH);
    out.text(" MHz", true);
}

}  // namespace

Place print_view_menu(Designer& d) {
    console::Console& c = d.console;
    c.clear_screen();
    // Entered parameters are enough for a report, which does its own calculating. The layout needs
    // a finished calculation and tests CALCFLAG itself.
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
        // Unlike its neighbours this does not return a Place. Should start_program come back, the
        // loop goes on to wait for another key.
        if (key == "N" || key == "n") c.start_program("tesquin2");
        if (key == "M" || key == "m") return Place::MainMenu;
    }
}

Place design_report(Designer& d, ReportDevice device) {
    console::Console& c = d.console;
    Design& g = d.design;
    const bool screen = device == ReportDevice::Screen;
    // Stops only a screen report, so that its tables can be read before more text follows; a
    // printed one runs on.
    auto pause = [&] {
        if (screen) g.ENTERANS = c.ask_text("PRESS ENTER TO CONTINUE:");
    };

    open_report(c, device);
    const Presenter out{c, g, Channel{report_channel}};
    spacing_table(out, g);
    pause();
    out.text("  ", true);
    element_table(out, g);
    pause();

    compute_dipole_impedances(g);
    // A value below 1 ohm counts as not set. The question has to come before the input resistance
    // and the feeder lines, which depend on it, and the answer stays in the design, so later
    // reports and the NEC and NW writers use it too.
    if (g.ZCHAR < 1) {
        g.ZCHAR = c.ask_number("Enter characteristic impedance of LP feedline:");
        c.clear_screen();
    }
    compute_input_resistance(g);
    feeder(out, g);
    impedances(out, g);

    out.text("TAU = ");
    out.picture("#.##", g.TAU, true);
    out.text("SIGMA = ");
    out.picture("#.##", g.SIGMA, true);
    // Has to precede gain_and_front_to_back, which prints the gain and front-to-back figures from
    // the record.
    estimate_gain_and_fb(d);
    // Always for this design, never figures left from an earlier one.
    g.BLFT = feet(g.BL);
    compute_length_to_diameter(g);
    gain_and_front_to_back(out, g);
    mechanical(out, g);
    band(out, g);
    if (rear_termination_advised(g)) {
        out.text("A feedline termination is recommended for this design!", true);
    }
    out.text("  ", true);

    // Set only once all compute steps have succeeded, so an error in one of them does not mark the
    // design as calculated. It comes before the form feed and the close, so a fault there leaves
    // the flag set.
    g.CALCFLAG = 1;
    // The print file is whole before the report is said to be printed.
    if (!screen) {
        out.text("\f", true);
        c.close_channel(report_channel);
    }
    c.put_text("Printing job complete!", true);
    g.ENTERANS = c.ask_text("PRESS ENTER TO CONTINUE:");
    // This is the close that ends a screen report. After a printed one the channel is already
    // closed, and the call is simply repeated.
    c.close_channel(report_channel);
    return Place::MainMenu;
}

}  // namespace designer
