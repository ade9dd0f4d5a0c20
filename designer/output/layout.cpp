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
using console::to_single;

constexpr float centre_x = 320;  // the boom's column on the screen
constexpr float top_y = 25;      // the rear element's row

// Inches of the array to a pixel across (a half element is its length over
// half_divisor) and down (a spacing over spacing_divisor).
struct Scale {
    float half_divisor;
    float spacing_divisor;
    const char* label;  // none at the plain scale
};

// From the rear element's length A and the boom's length B, inches: each
// rule that holds replaces the one before it.
Scale scale_for(float A, float B) {
    // A under 500; one of 500 or more takes 1:2 below.
    Scale s{2, 1.3f, nullptr};
    if (A < 250 && B < 160) s = {1, 0.65f, "Scale = 2:1"};
    if (A >= 500 || B > 325) s = {4, 2.6f, "Scale = 1:2"};
    if (A >= 1000 || B > 650) s = {8, 5.2f, "Scale = 1:4"};
    return s;
}

// Name, element count, TAU, SIGMA and band, bottom left.
void legend(console::Console& c, const Design& g) {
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
}

// Every element, then the boom from the rear element to the front one.
void array_drawing(console::Console& c, Design& g, const Scale& scale) {
    float LY = 0;
    for (g.I = 1; g.I <= g.N; ++g.I) {
        const float length = g.L_at(g.I);
        const float spacing = g.CS_at(g.I - 1);
        const float LX1 = to_single(centre_x - length / scale.half_divisor);
        const float LX2 = to_single(length / scale.half_divisor + centre_x);
        LY = to_single(checked_div(spacing, scale.spacing_divisor) + top_y);
        c.draw_line(LX1, LY, LX2, LY);
    }
    c.draw_line(centre_x, top_y, centre_x, LY);
}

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
    legend(c, g);
    const Scale scale = scale_for(g.L[1], g.CS_at(g.NM1));
    array_drawing(c, g, scale);

    if (scale.label) {
        c.move_cursor(20, 60);
        c.put_text(scale.label, true);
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
