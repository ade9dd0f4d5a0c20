// The axes of the sheet's panels against frequency: value ranges with
// ticks at round steps, a margin so that no curve runs along a frame, and
// a sensible end beyond which values are drawn at the edge and marked;
// and the panel that draws curves on a frame of such axes.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "sheet/plot_draw.hpp"

namespace analysis {

struct Axis {
    double lo = 0, hi = 1;  // the ends of the frame
    double step = 1;        // between ticks, which lie on its multiples
    // Values beyond an end are off the scale: drawn at the edge and marked.
    bool off_scale_high = false, off_scale_low = false;
    // Where a value lies between lo (0) and hi (1), not limited to them.
    double share(double v) const { return (v - lo) / (hi - lo); }
};

struct AxisLimits {
    double lowest = -std::numeric_limits<double>::infinity();  // a sensible end...
    double highest = std::numeric_limits<double>::infinity();  // ...and the other
    std::optional<double> fixed_lo;  // an end that is the axis's own (SWR 1)
    bool zero = false;               // the axis passes through 0
    double least_span = 1e-9;
};

// The axis for the finite values: round ticks, a few percent of room at
// each end (so no curve lies along the frame), no further than the limits.
Axis value_axis(const std::vector<double>& values, const AxisLimits& limits);

// The frequency axis: the sweep's ends exactly, round ticks inside.
Axis frequency_axis(double from, double to);

std::vector<double> ticks(const Axis& axis);
// A tick's text; an end beyond which values are off the scale reads "≥10"
// (or "≤-1000").
std::string tick_label(const Axis& axis, double v);

double nice_step(double span, int wanted);

// The pixels of a panel: the frame of its curves inside the box, room for
// the title, the legend row above the frame, the ticks and the words.
struct PanelLayout {
    double title = 26;
    double legend = 34;  // two rows
    double left = 62, right = 18, right_with_axis = 62;
    double bottom = 46;
};

struct Series {
    std::string label;
    std::vector<double> x, y;
    draw::Colour colour;
    bool dashed = false;
    bool right = false;  // on the axis at the right
};

struct XYPanel {
    std::string title;
    std::vector<Series> series;
    Axis x;
    Axis left;
    std::string left_label;
    std::optional<Axis> right;
    std::string right_label;
    std::vector<double> lines;  // dashed lines across at these values of the left axis
    std::vector<draw::LegendEntry> extra_legend;
    // Stretches of frequency between the bands swept: shaded grey, nothing
    // computed there.
    std::vector<FrequencyRange> outside;
};

// The ranges to shade behind the curves, each with its kind.
struct Shade {
    Warning::Kind kind;
    double from, to;
};

// A frame's rectangle in the box, by the layout.
Box frame_of(const Box& box, const XYPanel& panel, const PanelLayout& layout = {});

void draw_xy(cairo_t* cr, const Box& box, const XYPanel& panel, const std::vector<Shade>& shades,
             const std::optional<FrequencyRange>& band, const PanelLayout& layout = {});

}  // namespace analysis
