// The layout view: the calculated array seen from above, one horizontal
// line per element centred on a vertical boom line, the rear element at the
// top, at one of four scales chosen from the rear element's length and the
// boom's.
#include <string>

#include "console/checked_math.hpp"
#include "designer/output/output.hpp"

namespace designer {

namespace {

using console::checked_div;
using console::index_of;
using console::to_single;

}  // namespace

Place layout_view(Designer& d) {
    console::Console& c = d.console;
    Design& g = d.design;
    c.clear_screen();
    if (g.CALCFLAG == 0) {
        c.put_text(" You must calculate the design before you view it.", true);
        c.put_text(" ", true);
        g.ENTERANS = c.ask_text("Press 'ENTER' to return to the Main Menu.", true);
        return Place::MainMenu;
    }
    c.move_cursor(20, 3);
    c.put_text(" " + g.DESNAME, true);
    c.move_cursor(21, 3);
    c.put_number(g.N);
    c.put_text(" elements", true);
    c.move_cursor(22, 3);
    c.put_text(" TAU= ");
    c.put_picture("#.##", g.TAU, true);
    c.move_cursor(23, 3);
    c.put_text(" SIGMA= ");
    c.put_picture("#.##", g.SIGMA, true);
    c.move_cursor(24, 3);
    c.put_number(g.F1);
    c.put_text(" - ");
    c.put_number(g.FH);
    c.put_text(" MHz", true);

    const float A = g.L[1];
    const float B = g.CS[index_of(g.NM1, 61)];
    const float LN = g.N;
    float LY = 0;
    for (g.I = 1; g.I <= LN; ++g.I) {
        const float LJ = g.I - 1;
        const float length = g.L[index_of(g.I, 61)];
        const float spacing = g.CS[index_of(LJ, 61)];
        float LX1 = 0;
        float LX2 = 0;
        // Each scale that applies replaces the one before it.
        if (A < 500) {
            LX1 = to_single(320 - length / 2);
            LX2 = to_single(length / 2 + 320);
            LY = to_single(checked_div(spacing, 1.3f) + 25);
        }
        if (A < 250 && B < 160) {
            LX1 = to_single(320 - length);
            LX2 = to_single(length + 320);
            LY = to_single(checked_div(spacing, 0.65f) + 25);
        }
        if (A >= 500 || B > 325) {
            LX1 = to_single(320 - length / 4);
            LX2 = to_single(length / 4 + 320);
            LY = to_single(checked_div(spacing, 2.6f) + 25);
        }
        if (A >= 1000 || B > 650) {
            LX1 = to_single(320 - length / 8);
            LX2 = to_single(length / 8 + 320);
            LY = to_single(checked_div(spacing, 5.2f) + 25);
        }
        c.draw_line(LX1, LY, LX2, LY);
    }
    c.draw_line(320, 25, 320, LY);

    if (A >= 500 || B > 325) {
        c.move_cursor(20, 60);
        c.put_text("Scale = 1:2", true);
    }
    if (A >= 1000 || B > 650) {
        c.move_cursor(20, 60);
        c.put_text("Scale = 1:4", true);
    }
    if (A < 250 && B < 160) {
        c.move_cursor(20, 60);
        c.put_text("Scale = 2:1", true);
    }
    c.move_cursor(22, 60);
    c.put_text("Press 'ENTER' to", true);
    c.move_cursor(23, 60);
    c.put_text("return to Main Menu", true);
    c.move_cursor(24, 60);
    g.ENTERANS = c.ask_text("");
    return Place::MainMenu;
}

}  // namespace designer
