// What the plot sheet's panels share: colours, text, the dash and save
// states of cairo held by guards, the legend row, and the colours of
// warnings and currents.  Only the plot's own files include this.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "sheet/plot.hpp"

namespace analysis::draw {

constexpr double pi = 3.14159265358979323846;

struct Colour {
    double r, g, b;
};
constexpr Colour black{0, 0, 0};
constexpr Colour white{1, 1, 1};
constexpr Colour grey{0.55, 0.55, 0.55};
constexpr Colour light_grey{0.88, 0.88, 0.88};
constexpr Colour band_colour{0.55, 0.7, 0.95};
extern const Colour series_colours[6];

// Shading behind the curves, and the ink of the warning's text, by kind.
Colour warning_shade(Warning::Kind kind);
Colour warning_ink(Warning::Kind kind);
std::string warning_name(Warning::Kind kind);

// A share from 0 to 1 (a current against the largest): dark blue through
// green and yellow to red.
Colour heat(double share);

void set(cairo_t* cr, Colour c, double alpha = 1);

double text_width(cairo_t* cr, const std::string& s, double size, bool bold = false);
// align 0: starts at x, 0.5: centred, 1: ends at x.
void text_at(cairo_t* cr, double x, double y, const std::string& s, double size, double align = 0,
             bool bold = false);
void vertical_text(cairo_t* cr, double x, double y, const std::string& s, double size);

// Lines drawn dashed while the guard lives.
class Dashed {
public:
    Dashed(cairo_t* cr, double on, double off);
    ~Dashed();
    Dashed(const Dashed&) = delete;
    Dashed& operator=(const Dashed&) = delete;

private:
    cairo_t* cr_;
};

// cairo's state (clip, source, line width) as it was, once the guard goes.
class Saved {
public:
    explicit Saved(cairo_t* cr) : cr_(cr) { cairo_save(cr_); }
    ~Saved() { cairo_restore(cr_); }
    Saved(const Saved&) = delete;
    Saved& operator=(const Saved&) = delete;

private:
    cairo_t* cr_;
};

void panel_title(cairo_t* cr, const Box& box, const std::string& title);

struct LegendEntry {
    std::string label;
    Colour colour;
    bool dashed = false;
    bool swatch = false;  // a shaded square, not a line
};

// The entries left to right from (x, y), a new row when the width is
// used; the height the rows took.
double legend(cairo_t* cr, double x, double y, double width, const std::vector<LegendEntry>& e);

// The current's colour bar: low to high, left to right, with its words.
void heat_bar(cairo_t* cr, double x, double y, double width, const std::string& caption);

}  // namespace analysis::draw
