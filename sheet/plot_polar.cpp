// The round panels: the E- and H-plane cuts as polar plots, and the Smith
// chart of the input impedance across the band.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "sheet/plot_panels.hpp"

namespace analysis {

using namespace draw;

namespace {

// Lowest, middle, highest, worst.
const Colour polar_colours[] = {
    {0.12, 0.35, 0.75}, {0.15, 0.6, 0.2}, {0.85, 0.4, 0.05}, {0.85, 0.1, 0.1}};

// The position of a direction round a cut, t in degrees.
double t_on(const Cut& cut, Direction d) {
    // Compares directions as unit vectors, so the wrap of phi and the poles need no special case.
    // The largest dot product marks the smallest angle between them, and the first sample wins a
    // tie.
    const Vec v = unit(d);
    std::size_t best = 0;
    // Below any dot product of unit vectors, so the first sample is taken to begin with.
    double best_dot = -2;
    for (std::size_t i = 0; i < cut.samples.size(); ++i) {
        const Vec s = unit({cut.samples[i].theta, cut.samples[i].phi});
        const double dp = s.x * v.x + s.y * v.y + s.z * v.z;
        if (dp > best_dot) best_dot = dp, best = i;
    }
    // t runs parallel to samples, so the index found in one serves the other.
    return cut.t.empty() ? 0 : cut.t[best];
}

}  // namespace

namespace {

// A polar panel's circle: the strongest gain shown, rounded up to 5 dB,
// at the rim, and 40 dB below it at the centre.
struct PolarScale {
    double cx, cy, radius, outer;
    static constexpr double range = 40;
    // Only the lower end is held: a gain above outer would fall outside the rim. With outer at 10,
    // a gain of -10 gives half the radius and anything under -30 the centre.
    double r_of(double g) const { return std::max(0.0, g - (outer - range)) / range * radius; }
    // The point at r from the centre, a radians round from the top.
    double x(double r, double a) const { return cx + r * std::sin(a); }
    // With sine across and cosine up, angles grow clockwise from the top: a quarter turn points
    // right.
    double y(double r, double a) const { return cy - r * std::cos(a); }
};

// Takes the peak from the points that polar_points selects, for the E and H panels alike, so both
// get the same rim. A peak of 7.2 gives 10 dBi, and 0 is used if no gain is finite. The radius
// leaves room for the title above, the legend below and the spoke labels at the sides; a box 370
// by 436 gives 150.
PolarScale polar_scale(const SweepResult& sweep, const Box& box) {
    double top = -std::numeric_limits<double>::infinity();
    for (std::size_t i : polar_points(sweep)) {
        const double g = sweep.points[i].figures.gain;
        if (std::isfinite(g)) top = std::max(top, g);
    }
    if (!std::isfinite(top)) top = 0;
    const double radius = std::min((box.w - 70) / 2, (box.h - 62 - 74) / 2);
    return {box.x + box.w / 2, box.y + 62 + radius, radius, std::ceil(top / 5) * 5};
}

// Rings every 10 dB and spokes every 30 degrees, with their labels.
void polar_grid(cairo_t* cr, const PolarScale& s) {
    cairo_set_line_width(cr, 1);
    // The fifth ring has radius 0 and serves only to label the centre, 40 dB under the rim.
    for (int ring = 0; ring <= 4; ++ring) {
        const double g = s.outer - ring * 10;
        set(cr, light_grey);
        cairo_arc(cr, s.cx, s.cy, s.r_of(g), 0, 2 * pi);
        cairo_stroke(cr);
        // Along the spoke at 105 degrees, where the lobes of a beam seldom are.
        set(cr, grey);
        const double a = 105 * pi / 180;
        text_at(cr, s.x(s.r_of(g), a) + 2, s.y(s.r_of(g), a) + 10,
                fixed(g, 0) + (ring == 0 ? " dBi" : ""), 10);
    }
    for (int spoke = 0; spoke < 12; ++spoke) {
        const double a = spoke * pi / 6;
        set(cr, light_grey);
        cairo_move_to(cr, s.cx, s.cy);
        cairo_line_to(cr, s.x(s.radius, a), s.y(s.radius, a));
        cairo_stroke(cr);
        set(cr, grey);
        // Centred 14 pixels outside the rim; the extra 4 lowers the baseline so that the figures
        // sit level with the spoke's end.
        text_at(cr, s.x(s.radius + 14, a), s.y(s.radius + 14, a) + 4, std::to_string(spoke * 30),
                10, 0.5);
    }
}

// A cut round the circle, its `zero` (degrees of t) at the top.
void cut_line(cairo_t* cr, const PolarScale& s, const Cut& cut, double zero) {
    // Runs one step past the end so that the last point joins the first. The cut must not be
    // empty, because its size is the divisor here; polar_cuts skips empty ones.
    for (std::size_t i = 0; i <= cut.t.size(); ++i) {
        const std::size_t j = i % cut.t.size();
        const double a = (cut.t[j] - zero) * pi / 180;
        const double r = s.r_of(cut.gain[j]);
        if (i == 0) {
            cairo_move_to(cr, s.x(r, a), s.y(r, a));
        } else {
            cairo_line_to(cr, s.x(r, a), s.y(r, a));
        }
    }
    cairo_stroke(cr);
}

// The cut of each frequency shown; their legend's entries.
std::vector<LegendEntry> polar_cuts(cairo_t* cr, const SweepResult& sweep, const PolarScale& s,
                                    bool e_plane) {
    const char* names[] = {"lowest", "middle", "highest", "worst F/B"};
    // The position k picks the name, the colour and the dashes, so this list must keep the order
    // lowest, middle, highest, worst and hold no more than four.
    const std::vector<std::size_t> shown = polar_points(sweep);
    std::vector<LegendEntry> entries;
    cairo_set_line_width(cr, 2);
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const Point& p = sweep.points[shown[k]];
        const Cut& cut = e_plane ? p.e : p.h;
        if (cut.t.empty()) continue;
        if (k == 3 && !sweep.beam) continue;  // no worst F/B without a beam
        set(cr, polar_colours[k]);
        // The guard lives for one pass of the loop, so the dashes end with the curve that needs
        // them. The optional lets the other curves go without a guard.
        std::optional<Dashed> dashed;
        if (k == 3) dashed.emplace(cr, 6, 4);
        // The zero is looked up for each cut, since the same direction may fall at a different t
        // in another one.
        cut_line(cr, s, cut, t_on(cut, sweep.reference));
        entries.push_back(
            {std::string(names[k]) + " " + mhz_label(sweep, p.mhz), polar_colours[k], k == 3});
    }
    return entries;
}

}  // namespace

void draw_polar(cairo_t* cr, const PlotSheet& sheet, const Box& box, bool e_plane) {
    panel_title(cr, box, e_plane ? "E plane" : "H plane");
    const SweepResult& sweep = *sheet.sweep;
    const PolarScale scale = polar_scale(sweep, box);
    set(cr, black);
    text_at(cr, box.x + box.w / 2, box.y + 36,
            "0 degrees: the beam at " + mhz_label(sweep, sweep.points.front().mhz), 10, 0.5);
    polar_grid(cr, scale);
    // The curves are drawn while this call's arguments are worked out: polar_cuts strokes them
    // over the grid and returns the entries, and only then does the legend appear.
    legend(cr, box.x + 16, box.y + box.h - 30, box.w - 32, polar_cuts(cr, sweep, scale, e_plane));
}

// The 80 pixels of width and 116 of height hold the title, the reactance labels outside the rim
// and the legend. A panel 380 by 416 gives a radius of 150, with the centre 190 across and 198
// down.
SmithChart smith_chart(const Box& panel) {
    const double radius = std::min(panel.w - 80, panel.h - 30 - 86) / 2;
    return {panel.x + panel.w / 2, panel.y + 40 + radius + 8, radius};
}

// One reflection coefficient for each point, in the sweep's order; locus_marks relies on the
// shared index. With z0 at 50, an impedance of 50 gives 0, the chart's centre, and 100 gives 1/3.
std::vector<std::complex<double>> smith_locus(const SweepResult& sweep, double z0) {
    std::vector<std::complex<double>> out;
    for (const Point& p : sweep.points) out.push_back((p.z - z0) / (p.z + z0));
    return out;
}

namespace {

// A circle of the chart, in reflection-coefficient units, clipped to the
// unit circle.
void chart_circle(cairo_t* cr, const SmithChart& c, double u, double v, double r) {
    // The imaginary part points up, hence the minus. Nothing is clipped here: the clip is in force
    // only where the caller has set one, as grid does.
    cairo_arc(cr, c.cx + u * c.radius, c.cy - v * c.radius, r * c.radius, 0, 2 * pi);
    cairo_stroke(cr);
}

void grid(cairo_t* cr, const SmithChart& c) {
    // Declared before the clip, so that on return the whole panel can be drawn on again; the
    // reactance labels lie outside the circle.
    const Saved saved(cr);
    cairo_arc(cr, c.cx, c.cy, c.radius, 0, 2 * pi);
    cairo_clip(cr);
    set(cr, light_grey);
    cairo_set_line_width(cr, 1);
    // Constant resistance: r = 1 is centred at 0.5 with radius 0.5, so it runs from the chart's
    // centre to the right-hand end of the axis.
    for (double r : {0.2, 0.5, 1.0, 2.0, 5.0}) chart_circle(cr, c, r / (1 + r), 0, 1 / (1 + r));
    for (double x : {0.2, 0.5, 1.0, 2.0, 5.0}) {
        // Constant reactance: x = 0.5 is centred at (1, 2) with radius 2, mostly outside the
        // chart, which is why the clip is needed. The sign gives the mirror image below the axis.
        for (double sign : {1.0, -1.0}) chart_circle(cr, c, 1, sign / x, 1 / x);
    }
    cairo_move_to(cr, c.cx - c.radius, c.cy);
    cairo_line_to(cr, c.cx + c.radius, c.cy);
    cairo_stroke(cr);
}

void grid_labels(cairo_t* cr, const SmithChart& c) {
    set(cr, grey);
    for (double r : {0.2, 0.5, 1.0, 2.0, 5.0}) {
        const double u = (r - 1) / (r + 1);  // where the r circle crosses the real axis
        text_at(cr, c.cx + u * c.radius + 2, c.cy - 3, fixed(r, r < 1 ? 1 : 0), 9);
    }
    for (double x : {0.5, 1.0, 2.0}) {
        for (double sign : {1.0, -1.0}) {
            // A pure reactance reflects with magnitude 1, so the label belongs on the rim: x = 1
            // gives j, the top, and x = 0.5 gives -0.6 + 0.8j. It is then set 12 pixels further
            // out.
            const std::complex<double> g = (std::complex<double>(0, sign * x) - 1.0) /
                                           (std::complex<double>(0, sign * x) + 1.0);
            text_at(cr, c.cx + g.real() * (c.radius + 12), c.cy - g.imag() * (c.radius + 12) + 4,
                    (sign > 0 ? "+j" : "-j") + fixed(x, x < 1 ? 1 : 0), 9, 0.5);
        }
    }
}

}  // namespace

namespace {

void locus_line(cairo_t* cr, const SmithChart& c, const std::vector<std::complex<double>>& locus) {
    set(cr, series_colours[0]);
    cairo_set_line_width(cr, 2);
    bool pen = false;
    for (const auto& g : locus) {
        const double x = c.cx + g.real() * c.radius, y = c.cy - g.imag() * c.radius;
        // A point that is not finite, as when z is -z0, lifts the pen; the line resumes at the
        // next good point instead of bridging the gap.
        if (!std::isfinite(x) || !std::isfinite(y)) {
            pen = false;
            continue;
        }
        pen ? cairo_line_to(cr, x, y) : cairo_move_to(cr, x, y);
        pen = true;
    }
    cairo_stroke(cr);
}

// The warnings' points in their kind's ink, then the band's ends: a
// square at the lowest frequency, a triangle at the highest.
void locus_marks(cairo_t* cr, const PlotSheet& sheet, const SmithChart& c,
                 const std::vector<std::complex<double>>& locus) {
    auto px = [&](std::complex<double> g) { return c.cx + g.real() * c.radius; };
    auto py = [&](std::complex<double> g) { return c.cy - g.imag() * c.radius; };
    const auto& pts = sheet.sweep->points;
    for (const Warning& w : sheet.summary->warnings) {
        set(cr, warning_ink(w.kind));
        // A range includes both its ends. Where ranges overlap, the later warning's dot covers the
        // earlier one.
        for (std::size_t i = 0; i < pts.size(); ++i) {
            if (pts[i].mhz < w.from || pts[i].mhz > w.to) continue;
            cairo_arc(cr, px(locus[i]), py(locus[i]), 3, 0, 2 * pi);
            cairo_fill(cr);
        }
    }
    // The marks below take the first and last elements, which an empty locus does not have.
    if (locus.empty()) return;
    set(cr, black);
    const double x0 = px(locus.front()), y0 = py(locus.front());
    cairo_rectangle(cr, x0 - 5, y0 - 5, 10, 10);
    cairo_fill(cr);
    const double x1 = px(locus.back()), y1 = py(locus.back());
    cairo_move_to(cr, x1, y1 - 6);
    cairo_line_to(cr, x1 - 6, y1 + 5);
    cairo_line_to(cr, x1 + 6, y1 + 5);
    cairo_close_path(cr);
    cairo_fill(cr);
}

}  // namespace

void draw_smith(cairo_t* cr, const PlotSheet& sheet, const Box& box) {
    // The first reference impedance in the sheet serves the chart, and 50 ohm stands in when there
    // is none.
    const double z0 = sheet.z0.empty() ? 50 : sheet.z0[0];
    panel_title(cr, box, "Smith chart, Z0 " + z0_text(z0) + " ohm");
    const SmithChart c = smith_chart(box);
    grid(cr, c);
    grid_labels(cr, c);
    set(cr, black);
    cairo_set_line_width(cr, 1);
    // Drawn after the grid's clip has gone, so the rim keeps its full line width.
    chart_circle(cr, c, 0, 0, 1);
    {
        // SWR 2: |gamma| = 1/3.
        const Dashed dashed(cr, 5, 4);
        set(cr, series_colours[2]);
        cairo_set_line_width(cr, 1.5);
        chart_circle(cr, c, 0, 0, 1.0 / 3);
    }
    // Worked out once, so that the line and the marks use the same points.
    const std::vector<std::complex<double>> locus = smith_locus(*sheet.sweep, z0);
    locus_line(cr, c, locus);
    locus_marks(cr, sheet, c, locus);
    const auto& pts = sheet.sweep->points;
    legend(cr, box.x + 16, box.y + box.h - 30, box.w - 32,
           {{"impedance " + mhz_label(*sheet.sweep, pts.front().mhz) + " (square) to " +
                 mhz_label(*sheet.sweep, pts.back().mhz) + " (triangle)",
             series_colours[0]},
            {"SWR 2", series_colours[2], true}});
}

}  // namespace analysis
