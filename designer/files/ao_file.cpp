// The ".ANT" input file for AO and MN.  The feeder is modelled as wires:
// two conductors along the boom, one above the other, each element split
// into halves that start on opposite conductors, successive elements
// crossed over, and the source a short wire between the conductors at the
// front element.  The feeder wires carry the feeder tubing diameter, the
// element halves the element diameter.
#include <cmath>
#include <string>

#include "console/checked_math.hpp"
#include "designer/files/ant_file.hpp"
#include "designer/files/files.hpp"

namespace designer {

namespace {

using console::checked_div;
using console::to_single;

// The heights of the two feeder conductors.
struct Conductors {
    float upper;
    float lower;
};

// A short across the conductors at SHORTD behind the rear element, a
// little stub on each, and the conductors run forward to the rear element.
void termination(const AntFile& file, const Design& g, const Conductors& z, float SHORTD,
                 float FTUBE) {
    const float x = -SHORTD;
    const float tip = to_single(checked_div(g.L[1], 20));
    file.wire(x, -tip, z.upper, x, 0, z.upper, g.DIA);
    file.wire(x, 0, z.lower, x, tip, z.lower, g.DIA);
    file.wire(x, 0, z.upper, 0, 0, z.upper, FTUBE);
    file.wire(x, 0, z.lower, 0, 0, z.lower, FTUBE);
    file.line(" ");
}

// Element k's -y half lies on the upper conductor when k is even.
void element_halves(const AntFile& file, const Design& g, const Conductors& z) {
    file.wire(0, -g.L[1] / 2, z.lower, 0, 0, z.lower, g.DIA);
    file.wire(0, 0, z.upper, 0, g.L[1] / 2, z.upper, g.DIA);
    file.line("  ");
    for (float k = 2; k <= g.N; ++k) {
        const bool even = std::fmod(k, 2.0f) == 0;
        const float z_minus = even ? z.upper : z.lower;  // the -y half
        const float z_plus = even ? z.lower : z.upper;
        const float x = g.CS_at(k - 1);
        const float h = g.L_at(k) / 2;
        file.wire(x, -h, z_minus, x, 0, z_minus, g.DIA);
        file.wire(x, 0, z_plus, x, h, z_plus, g.DIA);
        file.line("  ");
    }
    file.line("  ");
}

// Both conductors from element to element, and the source across them at
// the front element.
void feeder(const AntFile& file, const Design& g, const Conductors& z, float FTUBE) {
    for (float k = 1; k <= g.N - 1; ++k) {
        const float from = g.CS_at(k - 1);
        const float to = g.CS_at(k);
        file.wire(from, 0, z.upper, to, 0, z.upper, FTUBE);
        file.wire(from, 0, z.lower, to, 0, z.lower, FTUBE);
    }
    const float front = g.CS_at(g.N - 1);
    file.wire(front, 0, z.upper, front, 0, z.lower, FTUBE);
    file.line(" ");
}

}  // namespace

Place write_ao_file(Designer& d) {
    console::Console& c = d.console;
    const Design& g = d.design;
    const AntFile file{d};

    file.open("Saving Design as 'AO - Antenna Optimizer' input file.",
              "Enter AO file name (with no extension):    ", "FREE SPACE ");
    const float FSPACE = c.ask_number("Enter feeder center-to-center spacing in inches: ");
    const float FTUBE = c.ask_number("Enter feeder tubing diameter in inches: ");
    const RearTermination term = ask_rear_termination(d);

    const Conductors z{FSPACE / 2, -(FSPACE / 2)};
    const float W = 4 * g.N + (term.wanted ? 3 : -1);
    file.wire_count(W);
    if (term.wanted) termination(file, g, z, term.SHORTD, FTUBE);
    element_halves(file, g, z);
    feeder(file, g, z, FTUBE);
    file.source(W);
    return file.finish();
}

}  // namespace designer
