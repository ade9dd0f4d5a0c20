// The pieces both .ANT writers are built of.
#include "designer/files/ant_file.hpp"

#include <string>

#include "designer/calc/element_geometry.hpp"

namespace designer {

namespace {

using console::Channel;

constexpr int ant_channel = 1;
// Output goes through this one fixed channel, so a file must be finished before another is opened.
constexpr Channel file{ant_channel};

}  // namespace

void AntFile::open(std::string_view title, std::string_view name_prompt,
                   std::string_view space_line) const {
    console::Console& c = d_.console;
    c.clear_screen();
    c.put_text(title, true);
    c.put_text("  ", true);
    const std::string BASE = c.ask_text(name_prompt);
    // Opened before the remaining questions, because the description and frequency are written as
    // soon as they are answered. The extension is added to whatever was typed.
    c.open_channel(BASE + ".ANT", console::Mode::Write, ant_channel);
    const std::string DESC = c.ask_text("Enter short description of LP: ");
    line(DESC);
    line(space_line);
    const float FMODEL = c.ask_number("Enter Frequency (MHz): ");
    number(FMODEL);
    line("MHz");
}

void AntFile::line(std::string_view text) const { d_.console.put_text(file, text, true); }

void AntFile::text(std::string_view text, bool line_end) const {
    d_.console.put_text(file, text, line_end);
}

void AntFile::number(float v, bool line_end) const { d_.console.put_number(file, v, line_end); }

void AntFile::wire_count(float W) const {
    // The number leaves the line open, so the material text follows it on the same line.
    number(W);
    line("6061-T6 Wires, Inches");
    line("  ");
}

// Only the diameter ends the line; the items before it must stay on it, in this order.
void AntFile::wire(float x1, float y1, float z1, float x2, float y2, float z2, float dia) const {
    number(1);
    number(x1);
    number(y1);
    number(z1);
    number(x2);
    number(y2);
    number(z2);
    number(dia, true);
}

// The number is the wire's position in the order written. The AO writer passes its total, since
// its source wire comes last: 10 elements without termination make 20 halves, 18 feeder wires and
// the source, so 39.
void AntFile::source(float wire) const {
    line("1 SOURCE");
    text("Wire ");
    number(wire);
    line(", Center");
    line("  ");
}

Place AntFile::finish() const {
    console::Console& c = d_.console;
    // Closed before the prompt, so the channel is free while the user is still reading.
    c.close_channel(ant_channel);
    c.put_text("  ", true);
    d_.design.ENTERANS = c.ask_text("PRESS ENTER TO CONTINUE:");
    return Place::MainMenu;
}

RearTermination ask_rear_termination(Designer& d) {
    console::Console& c = d.console;
    const Design& g = d.design;
    if (rear_termination_advised(g)) {
        c.put_text("A feedline termination is recommended for this design!", true);
        c.put_text(" ", true);
    }
    const std::string TERMANS = c.ask_text("Add rear termination to antenna? (Y/N)");
    // Only N or n declines; any other answer, even an empty one, goes on to the distance.
    if (TERMANS == "N" || TERMANS == "n") return {};
    // L(1) / 4 stands for one eighth of a wavelength at F1.
    const float eighth = g.L[1] / 4;
    // Both bounds are exclusive: with L(1) = 400 the distance must lie between 1 and 100 inches.
    // L(1) must therefore be set before this dialogue. The negated tests also turn away a NaN.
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

}  // namespace designer
