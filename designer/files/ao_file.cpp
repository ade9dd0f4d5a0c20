// The ".ANT" input file for AO and MN.  The feeder is modelled as wires:
// two conductors along the boom, one above the other, each element split
// into halves that start on opposite conductors, successive elements
// crossed over, and the source a short wire between the conductors at the
// front element.  The feeder wires carry the feeder tubing diameter, the
// element halves the element diameter.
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

constexpr int ao_channel = 1;

}  // namespace

Place write_ao_file(Designer& d) {
    console::Console& c = d.console;
    const Design& g = d.design;
    const Channel file{ao_channel};
    auto wire = [&](float x1, float y1, float z1, float x2, float y2, float z2, float dia) {
        put_ant_wire(c, file, x1, y1, z1, x2, y2, z2, dia);
    };
    auto L = [&](float k) { return g.L[index_of(k, 61)]; };
    auto CS = [&](float k) { return g.CS[index_of(k, 61)]; };

    c.clear_screen();
    c.put_text("Saving Design as 'AO - Antenna Optimizer' input file.", true);
    c.put_text("  ", true);
    const std::string AOBASE = c.ask_text("Enter AO file name (with no extension):    ");
    c.open_channel(AOBASE + ".ANT", console::Mode::Write, ao_channel);
    const std::string AODESC = c.ask_text("Enter short description of LP: ");
    c.put_text(file, AODESC, true);
    c.put_text(file, "FREE SPACE ", true);
    const float FMODEL = c.ask_number("Enter Frequency (MHz): ");
    c.put_number(file, FMODEL);
    c.put_text(file, "MHz", true);
    const float FSPACE = c.ask_number("Enter feeder center-to-center spacing in inches: ");
    const float FTUBE = c.ask_number("Enter feeder tubing diameter in inches: ");
    const RearTermination term = ask_rear_termination(d);

    const float N = g.N;
    const float upper = FSPACE / 2;
    const float lower = -upper;
    const float W = 4 * N + (term.wanted ? 3 : -1);
    c.put_number(file, W);
    c.put_text(file, "6061-T6 Wires, Inches", true);
    c.put_text(file, "  ", true);
    if (term.wanted) {
        const float x = -term.SHORTD;
        const float tip = to_single(checked_div(g.L[1], 20));
        wire(x, -tip, upper, x, 0, upper, g.DIA);
        wire(x, 0, lower, x, tip, lower, g.DIA);
        wire(x, 0, upper, 0, 0, upper, FTUBE);
        wire(x, 0, lower, 0, 0, lower, FTUBE);
        c.put_text(file, " ", true);
    }
    // Element k's -y half lies on the upper conductor when k is even.
    wire(0, -g.L[1] / 2, lower, 0, 0, lower, g.DIA);
    wire(0, 0, upper, 0, g.L[1] / 2, upper, g.DIA);
    c.put_text(file, "  ", true);
    for (float k = 2; k <= N; ++k) {
        const bool even = std::fmod(k, 2.0f) == 0;
        const float z = even ? upper : lower;
        const float z_other = even ? lower : upper;
        wire(CS(k - 1), -L(k) / 2, z, CS(k - 1), 0, z, g.DIA);
        wire(CS(k - 1), 0, z_other, CS(k - 1), L(k) / 2, z_other, g.DIA);
        c.put_text(file, "  ", true);
    }
    c.put_text(file, "  ", true);
    for (float k = 1; k <= N - 1; ++k) {
        wire(CS(k - 1), 0, upper, CS(k), 0, upper, FTUBE);
        wire(CS(k - 1), 0, lower, CS(k), 0, lower, FTUBE);
    }
    wire(CS(N - 1), 0, upper, CS(N - 1), 0, lower, FTUBE);
    c.put_text(file, " ", true);
    c.put_text(file, "1 SOURCE", true);
    c.put_text(file, "Wire ");
    c.put_number(file, W);
    c.put_text(file, ", Center", true);
    c.put_text(file, "  ", true);
    c.close_channel(ao_channel);

    c.put_text("  ", true);
    d.design.ENTERANS = c.ask_text("PRESS ENTER TO CONTINUE:");
    return Place::MainMenu;
}

}  // namespace designer
