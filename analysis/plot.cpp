// Three panels against frequency along the top, two polar panels and the
// summary along the bottom.  Every panel draws on the sheet's own pixel
// coordinates; the PDF page scales the whole sheet once.
#include "analysis/plot.hpp"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "analysis/outputs.hpp"

namespace analysis {

namespace {

constexpr double pi = 3.14159265358979323846;

// Components run from 0 to 1, as cairo takes them.
struct Colour {
    double r, g, b;
};
constexpr Colour black{0, 0, 0};
constexpr Colour grey{0.55, 0.55, 0.55};
constexpr Colour light_grey{0.88, 0.88, 0.88};
constexpr Colour warning_shade{1.0, 0.86, 0.82};
constexpr Colour band_colour{0.55, 0.7, 0.95};
constexpr Colour warning_text_colour{0.75, 0.1, 0.05};
// Curves pick their colour modulo the length of this array, so a seventh impedance starts again
// with the first colour.
const Colour series_colours[] = {{0.12, 0.35, 0.75}, {0.85, 0.4, 0.05}, {0.15, 0.6, 0.2},
                                 {0.6, 0.2, 0.65},   {0.45, 0.3, 0.15}, {0.1, 0.6, 0.65}};
// Lowest, middle, highest, worst.
const Colour polar_colours[] = {
    {0.12, 0.35, 0.75}, {0.15, 0.6, 0.2}, {0.85, 0.4, 0.05}, {0.85, 0.1, 0.1}};

void set(cairo_t* cr, Colour c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// y is the baseline. align is the share of the text's width that lies left of x: 0 starts at x,
// 0.5 centres on it, 1 ends there. cairo's current point is left at the end of the text, which
// matters to a path begun afterwards.
void text_at(cairo_t* cr, double x, double y, const std::string& s, double size, double align = 0,
             bool bold = false) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    cairo_move_to(cr, x - align * ext.x_advance, y);
    cairo_show_text(cr, s.c_str());
}

// Moves the origin to the spot and turns it a quarter anticlockwise, so the text reads upwards,
// centred on y. The restore keeps the turn from everything drawn later.
void vertical_text(cairo_t* cr, double x, double y, const std::string& s, double size) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -pi / 2);
    text_at(cr, 0, 0, s, size, 0.5);
    cairo_restore(cr);
}

std::string tick_text(double v, double step) {
    // A step of 0.5 needs one decimal and 0.05 two. The 1e-9 stops a rounding error in the
    // logarithm of 0.1 from adding another.
    const int decimals = step >= 1 ? 0 : int(std::ceil(-std::log10(step) - 1e-9));
    return fixed(v, decimals);
}

// The smallest of 1, 2, 5 or 10 times a power of ten that covers the span in about the wanted
// number of steps: 23 over 5 is 4.6, which gives 5. The span must be above 0 for the logarithm to
// be finite.
double nice_step(double span, int wanted) {
    const double raw = span / wanted;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= raw) return m * power;
    }
    return 10 * power;
}

// x and y run in parallel; a y that is not finite makes a gap in the curve.
struct Series {
    std::string label;
    std::vector<double> x, y;
    Colour colour;
    bool dashed = false;
    bool right = false;  // on the axis at the right
};

struct Axis {
    double lo, hi;
};

// An axis around the finite values, with both ends on multiples of its step. Values from 3.2 to 11
// span 7.8, which gives a step of 2 and an axis from 2 to 12.
Axis data_range(const std::vector<Series>& series, double floor_at, double cap) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const Series& s : series) {
        for (double v : s.y) {
            if (!std::isfinite(v)) continue;
            lo = std::min(lo, v);
            // Just the upper end is capped, so one huge value cannot flatten the rest of the
            // curve.
            hi = std::max(hi, std::min(v, cap));
        }
    }
    // Without a finite value both ends are still infinite, and no step could be worked out.
    if (!std::isfinite(lo)) lo = 0, hi = 1;
    lo = std::max(lo, floor_at);
    // Covers a constant curve, and also values that all lie above the cap, which leave hi below
    // lo.
    if (hi - lo < 1e-9) hi = lo + 1;
    const double step = nice_step(hi - lo, 5);
    return {std::floor(lo / step) * step, std::ceil(hi / step) * step};
}

// The frequency ranges of the warnings, each widened half way to the
// neighbouring points so that a single point shows.
std::vector<Axis> shaded_ranges(const PlotSheet& sheet) {
    std::vector<Axis> ranges;
    const auto& pts = sheet.sweep->points;
    for (const Warning& w : sheet.summary->warnings) {
        double lo = w.from, hi = w.to;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            // The exact comparison finds a warning's end when it is the very frequency of a point;
            // otherwise the end stays as given. With points at 14.0, 14.1 and 14.2, a warning at
            // 14.1 is shaded from 14.05 to 14.15. At the first or last point there is no neighbour
            // to widen towards.
            if (pts[i].mhz == w.from && i > 0) lo = (pts[i - 1].mhz + pts[i].mhz) / 2;
            if (pts[i].mhz == w.to && i + 1 < pts.size()) hi = (pts[i].mhz + pts[i + 1].mhz) / 2;
        }
        ranges.push_back({lo, hi});
    }
    return ranges;
}

void frame_panel(cairo_t* cr, const Box& b, const std::string& title) {
    set(cr, black);
    text_at(cr, b.x + b.w / 2, b.y + 16, title, 15, 0.5, true);
}

struct Scale {
    Axis range;
    std::string label;
};

void y_ticks(cairo_t* cr, const Box& plot, const Scale& scale, bool right) {
    const Axis y = scale.range;
    const double ys = nice_step(y.hi - y.lo, 5);
    // The small slack keeps the top tick when the added steps overshoot the end by a rounding
    // error.
    for (double v = y.lo; v <= y.hi + ys * 1e-6; v += ys) {
        // cairo's y grows downwards, so the low end of the axis lies at the bottom edge of the
        // plot.
        const double py = plot.y + plot.h - (v - y.lo) / (y.hi - y.lo) * plot.h;
        // Grid lines come from the left scale alone; those of a second scale could fall at other
        // heights and clutter the panel.
        if (!right) {
            set(cr, light_grey);
            cairo_move_to(cr, plot.x, py);
            cairo_line_to(cr, plot.x + plot.w, py);
            cairo_stroke(cr);
        }
        set(cr, black);
        if (right) {
            text_at(cr, plot.x + plot.w + 6, py + 4, tick_text(v, ys), 11, 0);
        } else {
            text_at(cr, plot.x - 6, py + 4, tick_text(v, ys), 11, 1);
        }
    }
    vertical_text(cr, right ? plot.x + plot.w + 46 : plot.x - 48, plot.y + plot.h / 2, scale.label,
                  12);
}

// What is drawn later covers what came before: warning shades, grid, design band, curves, frame,
// legend. The sweep must hold at least one point, since the frequency axis is taken from the first
// and the last.
void xy_panel(cairo_t* cr, const PlotSheet& sheet, const Box& box, const std::string& title,
              const std::vector<Series>& series, const Scale& left,
              const std::optional<Scale>& right = std::nullopt) {
    frame_panel(cr, box, title);
    // A second scale needs as much room at the right as the first has at the left, 62 each.
    const Box plot{box.x + 62, box.y + 30, box.w - (right ? 124 : 80), box.h - 78};
    const Axis y = left.range;
    const Axis y2 = right ? right->range : left.range;
    const auto& pts = sheet.sweep->points;
    // A single frequency is given an axis 1 MHz wide, or px would divide by zero.
    const Axis x{pts.front().mhz,
                 pts.back().mhz > pts.front().mhz ? pts.back().mhz : pts.front().mhz + 1};
    auto px = [&](double f) { return plot.x + (f - x.lo) / (x.hi - x.lo) * plot.w; };

    for (const Axis& r : shaded_ranges(sheet)) {
        set(cr, warning_shade);
        const double a = std::clamp(px(r.lo), plot.x, plot.x + plot.w);
        const double b = std::clamp(px(r.hi), plot.x, plot.x + plot.w);
        // At least 2 units wide, so that a very narrow range can still be seen.
        cairo_rectangle(cr, a, plot.y, std::max(b - a, 2.0), plot.h);
        cairo_fill(cr);
    }

    // Grid and ticks.
    cairo_set_line_width(cr, 1);
    y_ticks(cr, plot, left, false);
    if (right) y_ticks(cr, plot, *right, true);
    const double xs = nice_step(x.hi - x.lo, 6);
    // Starts at the first multiple of the step inside the axis: 14 to 30 MHz has a step of 5 and
    // ticks at 15, 20, 25 and 30. The 1e-9 keeps a tick that falls on the low end itself.
    for (double f = std::ceil(x.lo / xs - 1e-9) * xs; f <= x.hi + xs * 1e-6; f += xs) {
        set(cr, light_grey);
        cairo_move_to(cr, px(f), plot.y);
        cairo_line_to(cr, px(f), plot.y + plot.h);
        cairo_stroke(cr);
        set(cr, black);
        text_at(cr, px(f), plot.y + plot.h + 15, tick_text(f, xs), 11, 0.5);
    }
    text_at(cr, plot.x + plot.w / 2, plot.y + plot.h + 34, "Frequency (MHz)", 12, 0.5);

    if (sheet.band) {
        // The design band: a bar along the top and its two edges.
        set(cr, band_colour);
        // A band edge outside the sweep is drawn at the border of the plot.
        const double a = std::clamp(px(sheet.band->from), plot.x, plot.x + plot.w);
        const double b = std::clamp(px(sheet.band->to), plot.x, plot.x + plot.w);
        cairo_rectangle(cr, a, plot.y, b - a, 6);
        cairo_fill(cr);
        const double dash[] = {4, 4};
        cairo_set_dash(cr, dash, 2, 0);
        for (double e : {a, b}) {
            cairo_move_to(cr, e, plot.y);
            cairo_line_to(cr, e, plot.y + plot.h);
        }
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        text_at(cr, a + 4, plot.y + 18, "design band", 10);
    }

    // The clip cuts curves off at the plot's border. It has to be undone before the frame and the
    // legend are drawn.
    cairo_save(cr);
    cairo_rectangle(cr, plot.x, plot.y, plot.w, plot.h);
    cairo_clip(cr);
    cairo_set_line_width(cr, 2);
    for (const Series& s : series) {
        set(cr, s.colour);
        if (s.dashed) {
            const double dash[] = {8, 5};
            cairo_set_dash(cr, dash, 2, 0);
        }
        const Axis a = s.right ? y2 : y;
        auto to_y = [&](double v) {
            // Values stop one axis height beyond either end: on an axis from 1 to 10 that is -8
            // and 19. The line still leaves the plot, while a huge value does not become a
            // coordinate beyond cairo's range.
            v = std::clamp(v, a.lo - (a.hi - a.lo), a.hi + (a.hi - a.lo));
            return plot.y + plot.h - (v - a.lo) / (a.hi - a.lo) * plot.h;
        };
        bool pen = false;
        for (std::size_t i = 0; i < s.x.size(); ++i) {
            // Lifts the pen, so the next finite value starts a new stretch instead of a line
            // across the gap.
            if (!std::isfinite(s.y[i])) {
                pen = false;
                continue;
            }
            if (pen) {
                cairo_line_to(cr, px(s.x[i]), to_y(s.y[i]));
            } else {
                cairo_move_to(cr, px(s.x[i]), to_y(s.y[i]));
            }
            pen = true;
        }
        cairo_stroke(cr);
        // The dash belongs to the context and would carry over to the next curve.
        cairo_set_dash(cr, nullptr, 0, 0);
    }
    cairo_restore(cr);

    set(cr, black);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, plot.x, plot.y, plot.w, plot.h);
    cairo_stroke(cr);

    // The legend, top right inside the plot.
    double ly = plot.y + 20;
    for (const Series& s : series) {
        set(cr, s.colour);
        cairo_set_line_width(cr, 2);
        if (s.dashed) {
            const double dash[] = {8, 5};
            cairo_set_dash(cr, dash, 2, 0);
        }
        cairo_move_to(cr, plot.x + plot.w - 150, ly - 4);
        cairo_line_to(cr, plot.x + plot.w - 122, ly - 4);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        set(cr, black);
        text_at(cr, plot.x + plot.w - 116, ly, s.label, 11);
        ly += 16;
    }
}

// The position of a direction round a cut, t in degrees.
double t_on(const Cut& cut, Direction d) {
    // Compares directions as unit vectors, because one direction can be written with different
    // angles, such as phi 0 and 360. The largest dot product marks the smallest angle between
    // them.
    const Vec v = unit(d);
    std::size_t best = 0;
    // Below any dot product of unit vectors, so the first sample replaces it.
    double best_dot = -2;
    for (std::size_t i = 0; i < cut.samples.size(); ++i) {
        const Vec s = unit({cut.samples[i].theta, cut.samples[i].phi});
        const double dp = s.x * v.x + s.y * v.y + s.z * v.z;
        if (dp > best_dot) best_dot = dp, best = i;
    }
    return cut.t.empty() ? 0 : cut.t[best];
}

void polar_panel(cairo_t* cr, const PlotSheet& sheet, const Box& box, const std::string& title,
                 bool e_plane) {
    frame_panel(cr, box, title);
    const auto& pts = sheet.sweep->points;
    const std::vector<std::size_t> shown = polar_points(*sheet.sweep);
    double top = -std::numeric_limits<double>::infinity();
    // Taken over all the points shown and from their overall gain, so the E and H panels share one
    // scale.
    for (std::size_t i : shown) top = std::max(top, pts[i].figures.gain);
    const double range = 40;
    // A top of 12.3 dBi puts the outer ring at 15 and the centre at -25; a gain of -5 then lies at
    // half the radius. Anything under the centre's value is drawn at the centre.
    const double outer = std::ceil(top / 5) * 5;
    const double cx = box.x + box.w * 0.36, cy = box.y + box.h / 2 + 10;
    const double radius = std::min(box.w * 0.31, box.h / 2 - 40);
    auto r_of = [&](double g) { return std::max(0.0, g - (outer - range)) / range * radius; };

    cairo_set_line_width(cr, 1);
    for (int ring = 0; ring <= 4; ++ring) {
        const double g = outer - ring * 10;
        set(cr, light_grey);
        cairo_new_path(cr);  // no line from where the last label ended
        cairo_arc(cr, cx, cy, r_of(g), 0, 2 * pi);
        cairo_stroke(cr);
        // Along the spoke at 105 degrees, where the lobes of a beam seldom are.
        set(cr, grey);
        // Angles run clockwise from straight up, hence sine for x and minus cosine for y, here and
        // in the spokes and curves below.
        const double a = 105 * pi / 180;
        text_at(cr, cx + r_of(g) * std::sin(a) + 2, cy - r_of(g) * std::cos(a) + 10, fixed(g, 0),
                10);
    }
    set(cr, grey);
    text_at(cr, cx + (radius + 6) * std::sin(105 * pi / 180) + 2,
            cy - (radius + 6) * std::cos(105 * pi / 180) + 24, "dBi", 10);
    for (int spoke = 0; spoke < 12; ++spoke) {
        const double a = spoke * pi / 6;
        set(cr, light_grey);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + radius * std::sin(a), cy - radius * std::cos(a));
        cairo_stroke(cr);
        set(cr, grey);
        text_at(cr, cx + (radius + 14) * std::sin(a), cy - (radius + 14) * std::cos(a) + 4,
                std::to_string(spoke * 30), 10, 0.5);
    }

    // The beam direction of the sweep's start is straight up on every curve.
    cairo_set_line_width(cr, 2);
    // Labels, colours and the dashed fourth curve rely on the order in which polar_points returns
    // its indices.
    const char* names[] = {"lowest", "middle", "highest", "worst F/B"};
    double ly = box.y + 44;
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const Point& p = pts[shown[k]];
        const Cut& cut = e_plane ? p.e : p.h;
        // An empty cut would make the modulo below divide by zero.
        if (cut.t.empty()) continue;
        // The same reference direction is used at each frequency, so a beam that moves across the
        // sweep shows as a lobe turned away from the top.
        const double zero = t_on(cut, sheet.sweep->reference);
        set(cr, polar_colours[k]);
        // The worst point can be one of the other three; dashes let the curve underneath show
        // through.
        if (k == 3) {
            const double dash[] = {6, 4};
            cairo_set_dash(cr, dash, 2, 0);
        }
        // One step more than there are samples, back to the first, closes the curve.
        for (std::size_t i = 0; i <= cut.t.size(); ++i) {
            const std::size_t j = i % cut.t.size();
            const double a = (cut.t[j] - zero) * pi / 180;
            const double r = r_of(cut.gain[j]);
            if (i == 0) {
                cairo_move_to(cr, cx + r * std::sin(a), cy - r * std::cos(a));
            } else {
                cairo_line_to(cr, cx + r * std::sin(a), cy - r * std::cos(a));
            }
        }
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        text_at(cr, box.x + box.w - 8, ly, std::string(names[k]) + " " + mhz_text(p.mhz) + " MHz",
                11, 1);
        cairo_move_to(cr, box.x + box.w - 8, ly + 5);
        cairo_line_to(cr, box.x + box.w - 60, ly + 5);
        cairo_stroke(cr);
        ly += 26;
    }
    set(cr, black);
    text_at(cr, box.x + box.w - 8, box.y + box.h - 8,
            "degrees from the beam at " + mhz_text(pts.front().mhz) + " MHz", 10, 1);
}

void summary_panel(cairo_t* cr, const PlotSheet& sheet, const Box& box) {
    frame_panel(cr, box, "Summary");
    double y = box.y + 44;
    for (const std::string& line : summary_lines(*sheet.summary, sheet.z0, sheet.design)) {
        // The colour hangs on how the line begins, and wrapped pieces keep the colour of their
        // line.
        const bool warning = line.rfind("warning", 0) == 0;
        set(cr, warning ? warning_text_colour : black);
        // Long lines wrap at a blank.
        std::string rest = line;
        while (!rest.empty()) {
            std::string piece = rest;
            const std::size_t limit = 62;
            if (piece.size() > limit) {
                // Looks backwards for a blank from position 62, so a piece holds at most 62
                // characters; the blank itself is skipped when rest is cut.
                const std::size_t cut = piece.rfind(' ', limit);
                piece = piece.substr(0, cut == std::string::npos ? limit : cut);
            }
            text_at(cr, box.x + 10, y, piece, 12);
            y += 17;
            rest = rest.substr(std::min(rest.size(), piece.size() + 1));
            // Once the box is full the remaining lines are left out, so they do not run over the
            // sheet's edge.
            if (y > box.y + box.h - 8) return;
        }
        y += 3;
    }
}

void draw_sheet(cairo_t* cr, const PlotSheet& sheet) {
    set(cr, {1, 1, 1});
    // The whole surface is painted white first; a fresh RGB24 image is black.
    cairo_paint(cr);
    set(cr, black);
    text_at(cr, sheet_width / 2.0, 30, sheet.title, 18, 0.5, true);

    const auto& pts = sheet.sweep->points;
    const std::vector<Box> boxes = panel_boxes();
    std::vector<double> f;
    for (const Point& p : pts) f.push_back(p.mhz);
    // One figure from each point, in the order of f, so that x and y stay parallel.
    auto column = [&](auto get) {
        std::vector<double> v;
        for (const Point& p : pts) v.push_back(get(p));
        return v;
    };

    std::vector<Series> swr;
    for (std::size_t k = 0; k < sheet.z0.size(); ++k) {
        swr.push_back({"Z0 " + z0_text(sheet.z0[k]) + " ohm", f,
                       column([k](const Point& p) { return p.swr[k]; }),
                       series_colours[k % std::size(series_colours)]});
    }
    // The cap of 10 lets the SWR peaks off resonance run out of the top. The panel's own axis
    // starts at 1, the lowest possible SWR, and reaches at least 2.
    const Axis swr_axis = data_range(swr, 1, 10);
    xy_panel(cr, sheet, boxes[0], "SWR", swr, {{1, std::max(2.0, swr_axis.hi)}, "SWR"});

    const std::vector<Series> rx{
        {"R", f, column([](const Point& p) { return p.z.real(); }), series_colours[0]},
        {"X", f, column([](const Point& p) { return p.z.imag(); }), series_colours[1]}};
    xy_panel(cr, sheet, boxes[1], "Input impedance", rx, {data_range(rx, -1e9, 1e9), "ohm"});

    // Gain on the left, F/B on the right: each on a scale of its own, so
    // that a tenth of a dB of gain still shows beside a 30 dB swing of F/B.
    std::vector<Series> gain{
        {"gain dBi", f, column([](const Point& p) { return p.figures.gain; }), series_colours[0]}};
    if (sheet.summary->estimate) {
        // A single number drawn as a level line across the sweep, in the gain's colour but dashed.
        gain.push_back({"table estimate dBi", f,
                        std::vector<double>(f.size(), *sheet.summary->estimate), series_colours[0],
                        true});
    }
    const std::vector<Series> fb{{"F/B dB", f, column([](const Point& p) { return p.figures.fb; }),
                                  series_colours[1], false, true}};
    Axis gain_axis = data_range(gain, -60, 80);
    // A nearly flat gain gets 1 dB more on both sides, so that tiny ripples do not fill the panel.
    if (gain_axis.hi - gain_axis.lo < 2) gain_axis = {gain_axis.lo - 1, gain_axis.hi + 1};
    std::vector<Series> both = gain;
    both.push_back(fb[0]);
    xy_panel(cr, sheet, boxes[2], "Gain and front-to-back", both, {gain_axis, "gain (dBi)"},
             Scale{data_range(fb, -60, 80), "F/B (dB)"});

    polar_panel(cr, sheet, boxes[3], "E plane", true);
    polar_panel(cr, sheet, boxes[4], "H plane", false);
    summary_panel(cr, sheet, boxes[5]);
}

void check(cairo_status_t status) {
    // cairo reports errors through a status instead of exceptions; this turns a bad one into a
    // PlotError.
    if (status != CAIRO_STATUS_SUCCESS) throw PlotError(cairo_status_to_string(status));
}

// cairo hands the file's bytes here, to be written by the caller.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Three columns in two rows, top row first; draw_sheet picks its panels by these positions.
std::vector<Box> panel_boxes() {
    const double w = sheet_width / 3.0;
    return {{0, 50, w, 450},  {w, 50, w, 450},  {2 * w, 50, w, 450},
            {0, 520, w, 470}, {w, 520, w, 470}, {2 * w, 520, w, 470}};
}

// Indices may repeat: a sweep of one point returns 0 four times. Among points of equal F/B the
// first counts as the worst, and of two equally near the middle the lower index wins.
std::vector<std::size_t> polar_points(const SweepResult& sweep) {
    const std::size_t n = sweep.points.size();
    if (n == 0) return {};
    std::size_t worst = 0;
    for (std::size_t i = 1; i < n; ++i) {
        if (sweep.points[i].figures.fb < sweep.points[worst].figures.fb) worst = i;
    }
    // The middle is the point nearest the middle frequency.
    const double middle_mhz = (sweep.points.front().mhz + sweep.points.back().mhz) / 2;
    std::size_t middle = 0;
    for (std::size_t i = 1; i < n; ++i) {
        if (std::abs(sweep.points[i].mhz - middle_mhz) <
            std::abs(sweep.points[middle].mhz - middle_mhz)) {
            middle = i;
        }
    }
    return {0, middle, n - 1, worst};
}

std::string plot_bytes(const PlotSheet& sheet, PlotFormat format) {
    using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
    SurfacePtr surface(nullptr, cairo_surface_destroy);
    std::string bytes;
    double scale = 1;
    switch (format) {
        case PlotFormat::Png:
            surface.reset(
                cairo_image_surface_create(CAIRO_FORMAT_RGB24, sheet_width, sheet_height));
            break;
        case PlotFormat::Svg:
            surface.reset(cairo_svg_surface_create_for_stream(append_bytes, &bytes, sheet_width,
                                                              sheet_height));
            break;
        case PlotFormat::Pdf:
            // A PDF is measured in points of 1/72 inch, so the page is made half the sheet's size
            // and the same scale is set on the context below; drawing code keeps the sheet's
            // coordinates.
            scale = 0.5;
            surface.reset(cairo_pdf_surface_create_for_stream(
                append_bytes, &bytes, sheet_width * scale, sheet_height * scale));
            break;
    }
    check(cairo_surface_status(surface.get()));
    cairo_t* cr = cairo_create(surface.get());
    cairo_scale(cr, scale, scale);
    draw_sheet(cr, sheet);
    // An error stays in the context, so one look after all the drawing is enough. It is read
    // before the context is destroyed and checked after, so that a throw does not leak the
    // context.
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    check(drawn);
    if (format == PlotFormat::Png) {
        check(cairo_surface_write_to_png_stream(surface.get(), append_bytes, &bytes));
    }
    // SVG and PDF write their last bytes when the surface is finished, so bytes is not complete
    // before this, and a failure there shows in the status that follows.
    cairo_surface_finish(surface.get());
    const cairo_status_t finished = cairo_surface_status(surface.get());
    // The surface has to be gone before cairo's static data is reset, since it may still hold on
    // to cached fonts.
    surface.reset();
    // The sheet is drawn once a run: cairo's and fontconfig's font caches
    // go with it, so that nothing of the fonts outlives the drawing.
    cairo_debug_reset_static_data();
    FcFini();
    check(finished);
    return bytes;
}

}  // namespace analysis
