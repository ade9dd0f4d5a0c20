/*
 * Turns lists of values into axes with round steps and draws panels of curves against frequency on
 * them. value_axis and frequency_axis choose the ends and take the step from nice_step; ticks and
 * tick_label read the finished Axis, and Frame turns its values into pixels. draw_xy paints from
 * back to front: shading, grid, curves, border, legend. The helpers share the cairo context, where
 * colour and line width stay as the last call left them.
 */
#include "sheet/plot_axes.hpp"

#include <algorithm>
#include <cmath>

#include "analysis/summary.hpp"

namespace analysis {

using namespace draw;

// Rounds span / wanted up to 1, 2, 5 or 10 times a power of ten: a span of 9 in 5 parts gives 1.8,
// so the step is 2. The span must be above zero for the logarithm, which both axis functions see
// to before they call.
double nice_step(double span, int wanted) {
    const double raw = span / wanted;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        // The slack keeps a raw step that rounding left a hair above 50 from jumping to 100.
        if (m * power >= raw * (1 - 1e-9)) return m * power;
    }
    return 10 * power;
}

Axis value_axis(const std::vector<double>& values, const AxisLimits& limits) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    bool over = false, under = false;
    for (double v : values) {
        if (!std::isfinite(v)) continue;
        if (v > limits.highest) over = true;
        if (v < limits.lowest) under = true;
        lo = std::min(lo, std::clamp(v, limits.lowest, limits.highest));
        hi = std::max(hi, std::clamp(v, limits.lowest, limits.highest));
    }
    if (!std::isfinite(lo)) lo = 0, hi = 1;
    if (limits.zero) lo = std::min(lo, 0.0), hi = std::max(hi, 0.0);
    if (limits.fixed_lo) lo = *limits.fixed_lo;
    // Equal values would give a span of zero. The range is widened about its middle, so 5
    // throughout with a least span of 2 becomes 4 to 6; a fixed low end stays and only the top
    // moves.
    if (hi - lo < limits.least_span) {
        const double middle = (hi + lo) / 2;
        lo = limits.fixed_lo ? lo : middle - limits.least_span / 2;
        hi = lo + limits.least_span;
    }
    Axis a;
    // Without limits, values from 1.2 to 3.7 give a step of 0.5 and a room of 0.1, so the ends are
    // rounded outwards to 1 and 4.
    a.step = nice_step(hi - lo, 5);
    // Room at each end, so that no curve runs along the frame; an end the
    // values go beyond is that end itself, and those values are marked.
    const double room = 0.04 * (hi - lo);
    a.lo = limits.fixed_lo ? lo : under ? limits.lowest : std::floor((lo - room) / a.step) * a.step;
    a.hi = over ? limits.highest : std::ceil((hi + room) / a.step) * a.step;
    a.off_scale_high = over;
    a.off_scale_low = under;
    return a;
}

Axis frequency_axis(double from, double to) {
    Axis a;
    a.lo = from;
    // A sweep of one frequency still gets an axis 1 wide, so that share does not divide by zero.
    a.hi = to > from ? to : from + 1;
    a.step = nice_step(a.hi - a.lo, 6);
    return a;
}

std::vector<double> ticks(const Axis& axis) {
    std::vector<double> t;
    // The first multiple of the step at or above lo. The slack here and in the loop's end keeps a
    // tick that rounding puts just outside the frame.
    const double first = std::ceil(axis.lo / axis.step - 1e-9) * axis.step;
    for (double v = first; v <= axis.hi + axis.step * 1e-6; v += axis.step) {
        t.push_back(std::abs(v) < axis.step * 1e-9 ? 0 : v);
    }
    return t;
}

std::string tick_label(const Axis& axis, double v) {
    // Just enough decimals for the step: 0.5 needs one, 0.05 needs two. The small subtraction
    // stops a rounding error in the logarithm from adding one more.
    const int decimals = axis.step >= 1 ? 0 : int(std::ceil(-std::log10(axis.step) - 1e-9));
    std::string s = fixed(v, decimals);
    if (axis.off_scale_high && std::abs(v - axis.hi) < axis.step * 1e-6) s = "\u2265" + s;
    if (axis.off_scale_low && std::abs(v - axis.lo) < axis.step * 1e-6) s = "\u2264" + s;
    return s;
}

// With the default layout a box of 600 by 400 gives a frame of 520 by 290, its top 64 below the
// box's; a right axis narrows it to 476.
Box frame_of(const Box& box, const XYPanel& panel, const PanelLayout& l) {
    const double right = panel.right ? l.right_with_axis : l.right;
    const double top = l.title + l.legend + 4;
    return {box.x + l.left, box.y + top, box.w - l.left - right, box.h - top - l.bottom};
}

namespace {

// The pixels of a frame for its axes.
struct Frame {
    Box f;
    Axis x, y;
    double px(double v) const { return f.x + x.share(v) * f.w; }
    // Cairo's y grows downwards, so hi lands on the top edge. The result is not limited to the
    // frame; callers clamp or clip it.
    double py(double v) const { return f.y + f.h - y.share(v) * f.h; }
};

void y_ticks(cairo_t* cr, const Frame& fr, const std::string& label, bool right) {
    const Box& f = fr.f;
    cairo_set_line_width(cr, 1);
    for (double v : ticks(fr.y)) {
        const double py = fr.py(v);
        if (!right) {
            set(cr, light_grey);
            cairo_move_to(cr, f.x, py);
            cairo_line_to(cr, f.x + f.w, py);
            cairo_stroke(cr);
        }
        set(cr, black);
        if (right) {
            text_at(cr, f.x + f.w + 6, py + 4, tick_label(fr.y, v), 11, 0);
        } else {
            text_at(cr, f.x - 6, py + 4, tick_label(fr.y, v), 11, 1);
        }
    }
    vertical_text(cr, right ? f.x + f.w + 50 : f.x - 48, f.y + f.h / 2, label, 12);
}

void x_ticks(cairo_t* cr, const Frame& fr) {
    const Box& f = fr.f;
    for (double v : ticks(fr.x)) {
        set(cr, light_grey);
        cairo_move_to(cr, fr.px(v), f.y);
        cairo_line_to(cr, fr.px(v), f.y + f.h);
        cairo_stroke(cr);
        set(cr, black);
        text_at(cr, fr.px(v), f.y + f.h + 15, tick_label(fr.x, v), 11, 0.5);
    }
    text_at(cr, f.x + f.w / 2, f.y + f.h + 34, "Frequency (MHz)", 12, 0.5);
}

void shade(cairo_t* cr, const Frame& fr, const std::vector<Shade>& shades) {
    const Box& f = fr.f;
    for (const Shade& s : shades) {
        const double a = std::clamp(fr.px(s.from), f.x, f.x + f.w);
        const double b = std::clamp(fr.px(s.to), f.x, f.x + f.w);
        set(cr, warning_shade(s.kind), 0.75);
        // At least 2 pixels wide, so that a range of a single frequency still shows.
        cairo_rectangle(cr, a, f.y, std::max(b - a, 2.0), f.h);
        cairo_fill(cr);
    }
}

void outside_bands(cairo_t* cr, const Frame& fr, const std::vector<FrequencyRange>& outside) {
    const Box& f = fr.f;
    for (const FrequencyRange& r : outside) {
        const double a = std::clamp(fr.px(r.from), f.x, f.x + f.w);
        const double b = std::clamp(fr.px(r.to), f.x, f.x + f.w);
        set(cr, grey, 0.35);
        cairo_rectangle(cr, a, f.y, b - a, f.h);
        cairo_fill(cr);
    }
}

void design_band(cairo_t* cr, const Frame& fr, const FrequencyRange& band) {
    const Box& f = fr.f;
    const double a = std::clamp(fr.px(band.from), f.x, f.x + f.w);
    const double b = std::clamp(fr.px(band.to), f.x, f.x + f.w);
    set(cr, band_colour);
    cairo_rectangle(cr, a, f.y + 1, b - a, 5);
    cairo_fill(cr);
    const Dashed dashed(cr, 4, 4);
    cairo_set_line_width(cr, 1);
    for (double e : {a, b}) {
        cairo_move_to(cr, e, f.y);
        cairo_line_to(cr, e, f.y + f.h);
    }
    // Stroked while dashed is in scope, since cairo applies the dash pattern at the stroke.
    cairo_stroke(cr);
}

// A curve inside its frame: a value off the scale is drawn just inside
// the edge it went past, each such point marked with a small triangle.
void curve(cairo_t* cr, const Frame& fr, const Series& s) {
    const Box& f = fr.f;
    constexpr double inset = 3;
    // Held back until the curve is stroked: filling a triangle earlier would use up the path being
    // built.
    std::vector<std::pair<double, double>> marks;
    auto y_of = [&](double v, bool& off) {
        const double y = fr.py(v);
        off = y < f.y + inset || y > f.y + f.h - inset;
        return std::clamp(y, f.y + inset, f.y + f.h - inset);
    };
    set(cr, s.colour);
    cairo_set_line_width(cr, 2);
    {
        std::optional<Dashed> dashed;
        if (s.dashed) dashed.emplace(cr, 8, 5);
        bool pen = false;
        for (std::size_t i = 0; i < s.x.size(); ++i) {
            // A value that is not finite breaks the line: 2, NaN, 3, 4 draws only the stretch from
            // 3 to 4.
            if (!std::isfinite(s.y[i])) {
                pen = false;
                continue;
            }
            bool off = false;
            const double y = y_of(s.y[i], off);
            if (off) marks.push_back({fr.px(s.x[i]), y});
            if (pen) {
                cairo_line_to(cr, fr.px(s.x[i]), y);
            } else {
                cairo_move_to(cr, fr.px(s.x[i]), y);
            }
            pen = true;
        }
        cairo_stroke(cr);
    }
    for (const auto& [x, y] : marks) {
        const double dir = y < f.y + f.h / 2 ? -1 : 1;  // pointing off the scale
        cairo_move_to(cr, x, y + dir * 1);
        cairo_line_to(cr, x - 4, y - dir * 6);
        cairo_line_to(cr, x + 4, y - dir * 6);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

}  // namespace

// The order matters, as later painting covers earlier. Both vertical axes share p.x, and a series
// marked right requires p.right to hold an axis.
void draw_xy(cairo_t* cr, const Box& box, const XYPanel& p, const std::vector<Shade>& shades,
             const std::optional<FrequencyRange>& band, const PanelLayout& layout) {
    panel_title(cr, box, p.title);
    const Box f = frame_of(box, p, layout);
    const Frame left{f, p.x, p.left};
    outside_bands(cr, left, p.outside);
    shade(cr, left, shades);
    y_ticks(cr, left, p.left_label, false);
    if (p.right) y_ticks(cr, Frame{f, p.x, *p.right}, p.right_label, true);
    x_ticks(cr, left);
    if (band) design_band(cr, left, *band);
    {
        const Saved saved(cr);
        // Clipped because a level in p.lines may lie outside the left axis's range and would
        // otherwise be drawn across the title or the tick labels.
        cairo_rectangle(cr, f.x, f.y, f.w, f.h);
        cairo_clip(cr);
        for (double v : p.lines) {
            set(cr, black);
            cairo_set_line_width(cr, 1.2);
            const Dashed dashed(cr, 6, 4);
            cairo_move_to(cr, f.x, left.py(v));
            cairo_line_to(cr, f.x + f.w, left.py(v));
            cairo_stroke(cr);
        }
        for (const Series& s : p.series) curve(cr, s.right ? Frame{f, p.x, *p.right} : left, s);
    }
    set(cr, black);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, f.x, f.y, f.w, f.h);
    cairo_stroke(cr);

    // The legend above the frame, where no curve passes.
    std::vector<LegendEntry> entries;
    for (const Series& s : p.series) entries.push_back({s.label, s.colour, s.dashed});
    for (const LegendEntry& e : p.extra_legend) entries.push_back(e);
    if (band) entries.push_back({"design band", band_colour, false, true});
    if (!p.outside.empty()) entries.push_back({"outside the bands", grey, false, true});
    // Legend rows are 16 pixels apart, so the default layout has room for two, at 40 and 56 below
    // the box's top; a third, at 72, would fall inside the frame, which begins at 64.
    legend(cr, f.x, box.y + layout.title + 14, f.w, entries);
}

}  // namespace analysis
