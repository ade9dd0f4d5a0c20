// The ".ANT" input file for NW ("NEC for Wires"): the elements as wires in
// inches, the source on the front element, and transmission lines of the
// feeder impedance from centre to centre; optionally a shorted stub behind
// the rear element.
#include <string>

#include "console/checked_math.hpp"
#include "designer/calc/element_geometry.hpp"
#include "designer/files/ant_file.hpp"
#include "designer/files/files.hpp"

namespace designer {

namespace {

using console::checked_div;
using console::to_single;

// One wire per element across the boom, each thinner than the one behind
// it by TAU, from the rear diameter.
void straight_elements(const AntFile& file, const Design& g) {
    file.wire(0, -g.L[1] / 2, 0, 0, g.L[1] / 2, 0, g.DIAR);
    float DTAPER = g.DIAR;
    for (float k = 2; k <= g.N; ++k) {
        DTAPER = to_single(DTAPER * g.TAU);
        const float x = g.CS_at(k - 1);
        const float h = g.L_at(k) / 2;
        file.wire(x, -h, 0, x, h, 0, DTAPER);
    }
}

// Three wires per element, all of the average diameter.
void swept_elements(const AntFile& file, const Design& g, float SWANG) {
    const float A = sweep_radians(SWANG);
    for (float k = 1; k <= g.N; ++k) {
        const SweptElement e = swept_element(g, k, A);
        const float tip_x = to_single(e.x + e.forward);  // added in single precision
        file.wire(e.x, -e.half_piece, 0, e.x, e.half_piece, 0, g.DIA);
        file.wire(e.x, -e.half_piece, 0, tip_x, -e.tip_y, 0, g.DIA);
        file.wire(e.x, e.half_piece, 0, tip_x, e.tip_y, 0, g.DIA);
    }
}

// Each line joins the centre of one element to that of the next, after
// the stub's line when there is one.
void transmission_lines(const AntFile& file, const Design& g, bool swept, bool stub) {
    file.number(stub ? g.N : g.N - 1);
    file.line(" transmission lines");
    if (stub) {
        file.text("Wire  1  center to wire  2  center  z=");
        file.number(g.ZCHAR);
        file.line("short end1");
    }
    const float first = stub ? 1 : 0;  // wires before element 1
    for (float k = 1; k <= g.N - 1; ++k) {
        const float from = swept ? 3 * k - 2 + first : k + first;
        const float to = swept ? 3 * k + 1 + first : k + 1 + first;
        file.text("Wire ");
        file.number(from);
        file.text(" center to wire ");
        file.number(to);
        file.text(" center  z=");
        file.number(g.ZCHAR, true);
    }
}

}  // namespace

Place write_nw_file(Designer& d) {
    console::Console& c = d.console;
    const Design& g = d.design;
    const AntFile file{d};

    file.open("Saving Design as 'NEC for Wires' input file.",
              "Enter NW file name (with no extension):    ", "FREE SPACE SYMMETRIC");
    const auto [swept, SWANG] = ask_sweep(c);
    const RearTermination term = ask_rear_termination(d);

    const float W = (swept ? 3 * g.N : g.N) + (term.wanted ? 1 : 0);
    file.wire_count(W);
    if (term.wanted) {
        const float tip = to_single(checked_div(g.L[1], 20));
        file.wire(-term.SHORTD, -tip, 0, -term.SHORTD, tip, 0, g.DIA);
    }
    if (swept) {
        swept_elements(file, g, SWANG);
    } else {
        straight_elements(file, g);
    }
    file.line("  ");
    file.source(W - (swept ? 2 : 0));
    transmission_lines(file, g, swept, term.wanted);
    return file.finish();
}

}  // namespace designer
