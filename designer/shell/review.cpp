// The review screen: electrical values on the left, mechanical values on
// the right at fixed rows, in the units of the moment, then the edit and
// unit-switch keys.
#include "designer/shell/review.hpp"

#include <string>

#include "console/checked_math.hpp"
#include "designer/calc/geometry.hpp"

namespace designer {

namespace {

constexpr float inches_per_metre = 39.37f;

// In double, so that a recalled diameter too large for millimetres in single
// precision is a run-time error rather than an infinity on the screen.
void show_millimetres(console::Console& c, float inches) {
    c.put_picture("###.#", console::to_single(double(inches) * 1000.0 / inches_per_metre));
    c.put_text(" mm", true);
}

void show_inches(console::Console& c, float inches) {
    c.put_picture("#.###", inches);
    c.put_text(" inches", true);
}

}  // namespace

Place review_screen(Designer& d) {
    console::Console& c = d.console;
    Design& g = d.design;
    const bool metric = g.metric();

    c.put_text(" These are the current Design Parameters:", true);
    c.put_text("", true);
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
    estimate_gain_and_fb(c, g);
    c.put_text(" Approx. Gain = ");
    c.put_number(g.GAIN);
    c.put_text(" dBi");
    c.put_text(" (");
    c.put_number(g.GAIN - 2.15f);
    c.put_text(" dBd)", true);
    c.put_text(" Front / Back = ");
    c.put_number(g.FB - 3.0f);
    c.put_text(" to ");
    c.put_number(g.FB + 3.0f);
    c.put_text(" dB", true);

    c.move_cursor(3, 40);
    c.put_text("MECHANICAL: ", true);
    c.move_cursor(4, 40);
    c.put_text("Boomlength = ");
    if (metric) {
        c.put_picture("###.#", g.BL / inches_per_metre);
        c.put_text(" m", true);
    } else {
        c.put_picture("###.#", g.BL);
        c.put_text(" in. (");
        g.BLFT = console::to_single(g.BL / 12.0);
        c.put_picture("##.##", g.BLFT);
        c.put_text(" ft.)", true);
    }
    c.move_cursor(5, 40);
    c.put_text("Number of Elements = ");
    c.put_number(g.N, true);
    c.move_cursor(6, 40);
    c.put_text("LP Ave. Element dia. = ");
    metric ? show_millimetres(c, g.DIA) : show_inches(c, g.DIA);
    c.move_cursor(7, 40);
    c.put_text("Ave. front-element dia. = ");
    metric ? show_millimetres(c, g.DIAF) : show_inches(c, g.DIAF);
    c.move_cursor(8, 40);
    c.put_text("Ave.  rear-element dia. = ");
    metric ? show_millimetres(c, g.DIAR) : show_inches(c, g.DIAR);
    c.move_cursor(9, 40);
    c.put_text("Initial Spacing D(1) = ");
    if (metric) {
        c.put_picture("##.###", g.D[1] / inches_per_metre);
        c.put_text(" m", true);
    } else {
        c.put_picture("###.###", g.D[1]);
        c.put_text(" inches", true);
    }
    c.move_cursor(10, 40);
    c.put_text("Longest Element L(1) = ");
    if (metric) {
        c.put_picture("##.#", g.L[1] / inches_per_metre);
        c.put_text(" m", true);
    } else {
        c.put_picture("####.##", g.L[1]);
        c.put_text(" inches", true);
    }
    c.put_text("", true);
    c.put_text(" Edit the Design Parameters? (Y/N)    Metric/American? (M/A)", true);

    for (;;) {
        g.EDITKEY = c.wait_key();
        const std::string& key = g.EDITKEY;
        if (key == "Y" || key == "y") return Place::EditParameters;
        if (key == "N" || key == "n") return Place::MainMenu;
        if (key == "M" || key == "m") {
            g.METRIC = "Y";
            return Place::ReviewEntry;
        }
        if (key == "A" || key == "a") {
            g.METRIC = "n";
            return Place::ReviewEntry;
        }
    }
}

}  // namespace designer
