/*
 * Draws a front as a scatter chart with cairo, boom length across and weakest gain up. chart_of
 * fits both axes to the designs, and the Chart it returns is the one place where values become
 * pixels, so grid, frame and marks agree. draw paints in layers: background, title, grid and
 * frame, then the marks on top. The helpers work on the cairo context's current font and colour,
 * so the order of those settings matters.
 */
#include "korva-opt/front_plot.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "analysis/summary.hpp"
#include "designer/units.hpp"
#include "sheet/plot.hpp"
#include "sheet/plot_axes.hpp"

namespace optimise {

namespace {

constexpr double width = 900, height = 600;
// Margins around the frame, in the drawing's units; they leave 790 by 490 for the chart itself.
constexpr double left = 80, right = 30, top = 50, bottom = 60;

// An axis over lo to hi with round ticks and a tick's room at each end.
analysis::Axis axis_over(double lo, double hi) {
    analysis::Axis a;
    // A front of one design has no span; the floor of 0.1 keeps the step above zero for the
    // divisions below.
    a.step = analysis::nice_step(std::max(hi - lo, 0.1), 6);
    // With a step of 0.5, values from 7.3 to 8.9 give an axis from 6.5 to 9.5.
    a.lo = std::floor(lo / a.step) * a.step - a.step;
    a.hi = std::ceil(hi / a.step) * a.step + a.step;
    return a;
}

// `align` is the share of the text's width put left of x: 0 starts there, 0.5 centres, 1 ends
// there. y is the baseline, and the font size must be set before, as the width is measured with
// it.
void text_at(cairo_t* cr, double x, double y, const std::string& s, double align) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_move_to(cr, x - align * e.width, y);
    cairo_show_text(cr, s.c_str());
}

double boom_of(const FrontPoint& p) { return p.design.BL / designer::inches_per_metre; }

// Boom across and weakest gain up, each with a tick's room beyond the
// front's own ends; the pixels of a value inside the frame.
struct Chart {
    analysis::Axis boom, gain;
    double x(double b) const { return left + boom.share(b) * (width - left - right); }
    // Cairo's y grows downwards, so gain is taken off the bottom edge: a share of 0 lands at 540,
    // a share of 1 at 50.
    double y(double g) const { return height - bottom - gain.share(g) * (height - top - bottom); }
};

Chart chart_of(const std::vector<FrontPoint>& front) {
    // Starts beyond any real value, so the first design replaces all four.
    double b0 = 1e300, b1 = -1e300, g0 = 1e300, g1 = -1e300;
    for (const FrontPoint& p : front) {
        b0 = std::min(b0, boom_of(p)), b1 = std::max(b1, boom_of(p));
        g0 = std::min(g0, p.check.figures.gain_min), g1 = std::max(g1, p.check.figures.gain_min);
    }
    // Without designs the start values would reach axis_over; 0 to 1 gives an empty but drawable
    // chart.
    if (front.empty()) b0 = 0, b1 = 1, g0 = 0, g1 = 1;
    return {axis_over(b0, b1), axis_over(g0, g1)};
}

std::string tick_text(const analysis::Axis& a, double v) {
    // Steps below 1 need a decimal, or neighbouring ticks such as 7.5 and 8.0 could read alike.
    return analysis::fixed(v, a.step < 1 ? 1 : 0);
}

void grid_line(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
    // Back to black, since the tick label and the frame are drawn with whatever colour is left
    // here.
    cairo_set_source_rgb(cr, 0, 0, 0);
}

// The grid at the ticks, their labels, the frame and the axes' names.
void frame(cairo_t* cr, const Chart& c) {
    const analysis::Axis &boom = c.boom, &gain = c.gain;
    cairo_set_font_size(cr, 12);
    cairo_set_line_width(cr, 1);
    for (double b : analysis::ticks(boom)) {
        grid_line(cr, c.x(b), c.y(gain.lo), c.x(b), c.y(gain.hi));
        text_at(cr, c.x(b), height - bottom + 18, tick_text(boom, b), 0.5);
    }
    for (double g : analysis::ticks(gain)) {
        grid_line(cr, c.x(boom.lo), c.y(g), c.x(boom.hi), c.y(g));
        text_at(cr, left - 8, c.y(g) + 4, tick_text(gain, g), 1);
    }
    cairo_rectangle(cr, c.x(boom.lo), c.y(gain.hi), c.x(boom.hi) - c.x(boom.lo),
                    c.y(gain.lo) - c.y(gain.hi));
    cairo_stroke(cr);
    text_at(cr, width / 2, height - 18, "boom, m", 0.5);
    // The turn makes the gain axis's name read upwards; without the restore the marks drawn later
    // would be moved and turned too.
    cairo_save(cr);
    cairo_translate(cr, 24, height / 2);
    cairo_rotate(cr, -M_PI / 2);
    text_at(cr, 0, 0, "weakest gain over the band, dBi", 0.5);
    cairo_restore(cr);
}

void draw(cairo_t* cr, const std::string& title, const std::vector<FrontPoint>& front) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_font_size(cr, 16);
    text_at(cr, width / 2, 28, title, 0.5);
    const Chart c = chart_of(front);
    frame(cr, c);
    // Set after frame, which leaves the colour black; marks and their labels share this blue.
    cairo_set_source_rgb(cr, 0.1, 0.3, 0.8);
    for (const FrontPoint& p : front) {
        const double x = c.x(boom_of(p)), y = c.y(p.check.figures.gain_min);
        cairo_arc(cr, x, y, 5, 0, 2 * M_PI);
        cairo_fill(cr);
        text_at(cr, x + 8, y - 6, std::to_string(int(p.design.N)) + " el.", 0);
    }
}

}  // namespace

std::string front_plot(const std::string& title, const std::vector<FrontPoint>& front,
                       analysis::PlotFormat format) {
    return analysis::drawing_bytes(int(width), int(height), format, analysis::Paper::Sheet,
                                   [&](cairo_t* cr) { draw(cr, title, front); });
}

}  // namespace optimise
