// The ".ANT" input file for NW ("NEC for Wires"): the elements as wires in
// inches, the source on the front element, and transmission lines of the
// feeder impedance from centre to centre; optionally a shorted stub behind
// the rear element.  Also the rear-termination dialogue, which the AO/MN
// writer asks in the same words.
#include <cmath>
#include <string>

#include "console/checked_math.hpp"
#include "designer/files/files.hpp"

namespace designer {

namespace {

using console::Channel;
using console::checked_div;
using console::index_of;
using console::to_single;

constexpr int nw_channel = 1;

}  // namespace

RearTermination ask_rear_termination(Designer& d) {
    console::Console& c = d.console;
    const Design& g = d.design;
    const float LN = g.L[index_of(g.N, 61)];
    if (g.BL > LN / 2 && g.TAU < 0.93f) {
        c.put_text("A feedline termination is recommended for this design!", true);
        c.put_text(" ", true);
    }
    const std::string TERMANS = c.ask_text("Add rear termination to antenna? (Y/N)");
    if (TERMANS == "N" || TERMANS == "n") return {};
    // L(1) / 4 stands for one eighth of a wavelength at F1.
    const float eighth = g.L[1] / 4;
    for (;;) {
        const float SHORTD =
            c.ask_number("Enter distance between short and rear element (inches):");
        if (!(SHORTD > 1)) {
            c.put_text("Short distance must be positive and greater than 1 inch.", true);
        } else if (!(SHORTD < eighth)) {
            c.put_text("Short should be less than one-eigth wavelength at F(1).", true);
        } else {
            return {true, SHORTD};
        }
    }
}

void put_ant_wire(console::Console& c, console::Channel file, float x1, float y1, float z1,
                  float x2, float y2, float z2, float dia) {
    c.put_number(file, 1);
    c.put_number(file, x1);
    c.put_number(file, y1);
    c.put_number(file, z1);
    c.put_number(file, x2);
    c.put_number(file, y2);
    c.put_number(file, z2);
    c.put_number(file, dia, true);
}

Place write_nw_file(Designer& d) {
    console::Console& c = d.console;
    const Design& g = d.design;
    const Channel file{nw_channel};
    auto wire = [&](float x1, float y1, float z1, float x2, float y2, float z2, float dia) {
        put_ant_wire(c, file, x1, y1, z1, x2, y2, z2, dia);
    };
    auto L = [&](float k) { return g.L[index_of(k, 61)]; };
    auto CS = [&](float k) { return g.CS[index_of(k, 61)]; };

    c.clear_screen();
    c.put_text("Saving Design as 'NEC for Wires' input file.", true);
    c.put_text("  ", true);
    const std::string NWBASE = c.ask_text("Enter NW file name (with no extension):    ");
    c.open_channel(NWBASE + ".ANT", console::Mode::Write, nw_channel);
    const std::string NWDESC = c.ask_text("Enter short description of LP: ");
    c.put_text(file, NWDESC, true);
    c.put_text(file, "FREE SPACE SYMMETRIC", true);
    const float FMODEL = c.ask_number("Enter Frequency (MHz): ");
    c.put_number(file, FMODEL);
    c.put_text(file, "MHz", true);
    std::string SWEEP = c.ask_text("Sweep elements forward? (Y/N) ");
    if (SWEEP == "y") SWEEP = "Y";
    const bool swept = SWEEP == "Y";
    float SWANG = 0;
    if (swept) SWANG = c.ask_number("Enter forward sweep angle in degrees:  ");
    const RearTermination term = ask_rear_termination(d);

    const float N = g.N;
    const float W = (swept ? 3 * N : N) + (term.wanted ? 1 : 0);
    c.put_number(file, W);
    c.put_text(file, "6061-T6 Wires, Inches", true);
    c.put_text(file, "  ", true);
    if (term.wanted) {
        const float tip = to_single(checked_div(g.L[1], 20));
        wire(-term.SHORTD, -tip, 0, -term.SHORTD, tip, 0, g.DIA);
    }
    if (!swept) {
        wire(0, -g.L[1] / 2, 0, 0, g.L[1] / 2, 0, g.DIAR);
        float DTAPER = g.DIAR;
        for (float k = 2; k <= N; ++k) {
            DTAPER = to_single(DTAPER * g.TAU);
            wire(CS(k - 1), -L(k) / 2, 0, CS(k - 1), L(k) / 2, 0, DTAPER);
        }
    } else {
        const float A = to_single(checked_div(double(SWANG) * 3.14f, 180.0f));
        for (float k = 1; k <= N; ++k) {
            const float x = CS(k - 1);
            const float h = L(k) / 2;
            const float piece = to_single(checked_div(L(k), 20));
            const float tip_x = to_single(x + to_single(double(h) * std::sin(double(A))));
            const float tip_y = to_single(double(h) * std::cos(double(A)));
            wire(x, -piece, 0, x, piece, 0, g.DIA);
            wire(x, -piece, 0, tip_x, -tip_y, 0, g.DIA);
            wire(x, piece, 0, tip_x, tip_y, 0, g.DIA);
        }
    }
    c.put_text(file, "  ", true);
    c.put_text(file, "1 SOURCE", true);
    c.put_text(file, "Wire ");
    c.put_number(file, W - (swept ? 2 : 0));
    c.put_text(file, ", Center", true);
    c.put_text(file, "  ", true);
    c.put_number(file, term.wanted ? N : N - 1);
    c.put_text(file, " transmission lines", true);
    // Each line joins the centre of one element to that of the next.
    auto line = [&](float a, float b) {
        c.put_text(file, "Wire ");
        c.put_number(file, a);
        c.put_text(file, " center to wire ");
        c.put_number(file, b);
        c.put_text(file, " center  z=");
        c.put_number(file, g.ZCHAR, true);
    };
    if (term.wanted) {
        c.put_text(file, "Wire  1  center to wire  2  center  z=");
        c.put_number(file, g.ZCHAR);
        c.put_text(file, "short end1", true);
    }
    const float first = term.wanted ? 1 : 0;  // wires before element 1
    for (float k = 1; k <= N - 1; ++k) {
        if (swept) {
            line(3 * k - 2 + first, 3 * k + 1 + first);
        } else {
            line(k + first, k + 1 + first);
        }
    }
    c.close_channel(nw_channel);

    c.put_text("  ", true);
    d.design.ENTERANS = c.ask_text("PRESS ENTER TO CONTINUE:");
    return Place::MainMenu;
}

}  // namespace designer
