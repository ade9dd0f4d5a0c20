// The panels of an antenna over ground: the elevation cut as a half plane
// above the ground line, the azimuth cut at the take-off angle, and the
// take-off angle against frequency.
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

// One colour for each index that shown_points can return, at most three. Both cuts colour by the
// same position in that list, so a frequency looks alike in the two panels.
const Colour ground_colours[] = {{0.12, 0.35, 0.75}, {0.15, 0.6, 0.2}, {0.85, 0.4, 0.05}};
const Colour earth{0.45, 0.3, 0.15};

// Lowest, middle, highest.
std::vector<std::size_t> shown_points(const SweepResult& sweep) {
    // The sweep must hold at least one point, since n - 1 has to be a valid index.
    const std::size_t n = sweep.points.size();
    std::vector<std::size_t> shown{0, n / 2, n - 1};
    // A short sweep repeats indexes: two points give 0, 1, 1 and a single one gives 0, 0, 0. The
    // list is already ascending, so equal values are neighbours and unique finds them.
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    return shown;
}

// The gain at the rim (the strongest shown, up to 5 dB) and 40 dB below
// it at the centre.
struct Scale {
    double cx, cy, radius, outer;
    // Linear in dB and held within the circle. With outer at 10 dBi, a gain of 10 lands on the
    // rim, -10 half way in, and -30 or less at the centre.
    double r_of(double g) const { return std::clamp(g - (outer - 40), 0.0, 40.0) / 40 * radius; }
    // a: degrees anticlockwise from the right (elevation toward the front).
    double x(double r, double a) const { return cx + r * std::cos(a * pi / 180); }
    // Page y grows downward, so the sine is subtracted to put 90 degrees at the top.
    double y(double r, double a) const { return cy - r * std::sin(a * pi / 180); }
};

// A NaN gain loses the comparison in max and leaves top as it was. A strongest gain of 7.2 gives a
// rim of 10 dBi; if top is not finite the rim is 0. Both cuts call this, so their rings stand for
// the same gains.
double outer_gain(const SweepResult& sweep) {
    double top = -std::numeric_limits<double>::infinity();
    for (std::size_t i : shown_points(sweep)) top = std::max(top, sweep.points[i].figures.gain);
    return std::isfinite(top) ? std::ceil(top / 5) * 5 : 0;
}

// The vertical cut among a point's patterns: 182 samples toward the front
// and the back; the cone nearest the take-off angle: 360 at one theta.
const Pattern* vertical_cut(const Point& p) {
    // The sample count alone identifies the cut. The pointer looks into the point and is good only
    // while its patterns stay unchanged; it is null when no pattern has that size.
    for (const Pattern& pattern : p.patterns) {
        if (pattern.size() == 182) return &pattern;
    }
    return nullptr;
}

// Theta counts from the vertical, so a take-off angle of 25 degrees seeks the cone at theta 65. At
// equal distance the earlier cone stays. The result is null without a finite take-off angle or a
// pattern of 360 samples.
const Pattern* cone_at_takeoff(const Point& p) {
    const Pattern* best = nullptr;
    if (!p.elevation || !std::isfinite(p.elevation->takeoff)) return best;
    const double theta = 90 - p.elevation->takeoff;
    for (const Pattern& pattern : p.patterns) {
        if (pattern.size() != 360) continue;
        if (!best || std::abs(pattern[0].theta - theta) < std::abs((*best)[0].theta - theta)) {
            best = &pattern;
        }
    }
    return best;
}

// Cairo's angles grow clockwise on the page, so the degrees are negated and the arc runs in the
// negative sense: 0 to 180 passes over the top, 0 to 360 closes the circle.
void rings(cairo_t* cr, const Scale& s, double from, double to) {
    cairo_set_line_width(cr, 1);
    for (int ring = 0; ring <= 4; ++ring) {
        const double g = s.outer - ring * 10;
        set(cr, light_grey);
        // Drops the current point, from which cairo would otherwise draw a line to the arc's
        // start.
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, s.cx, s.cy, s.r_of(g), -from * pi / 180, -to * pi / 180);
        cairo_stroke(cr);
        set(cr, grey);
        text_at(cr, s.x(s.r_of(g), 97) + 2, s.y(s.r_of(g), 97) - 2,
                fixed(g, 0) + (ring == 0 ? " dBi" : ""), 10);
    }
}

void elevation_grid(cairo_t* cr, const Scale& s, const std::vector<double>& marks) {
    rings(cr, s, 0, 180);
    for (int a = 0; a <= 180; a += 15) {
        set(cr, light_grey);
        cairo_move_to(cr, s.cx, s.cy);
        cairo_line_to(cr, s.x(s.radius, a), s.y(s.radius, a));
        cairo_stroke(cr);
        set(cr, grey);
        // Each side reads as elevation above its own horizon: the spoke at 150 degrees is labelled
        // 30.
        text_at(cr, s.x(s.radius + 14, a), s.y(s.radius + 14, a) + 4,
                std::to_string(a <= 90 ? a : 180 - a), 10, 0.5);
    }
    {
        // The block ends the dashes before the ground is drawn in solid lines.
        const Dashed dashed(cr, 4, 3);
        set(cr, black);
        cairo_set_line_width(cr, 1.5);
        for (double e : marks) {
            cairo_move_to(cr, s.cx, s.cy);
            cairo_line_to(cr, s.x(s.radius, e), s.y(s.radius, e));
            cairo_stroke(cr);
            // At 30 pixels beyond the rim, outside the spokes' own labels at 14.
            text_at(cr, s.x(s.radius + 30, e), s.y(s.radius + 30, e) + 4, z0_text(e) + " deg", 9,
                    0.5);
        }
    }
    // The ground, and the horizon at 0 degrees along it.
    set(cr, earth);
    cairo_set_line_width(cr, 3);
    cairo_move_to(cr, s.cx - s.radius - 20, s.cy);
    cairo_line_to(cr, s.cx + s.radius + 20, s.cy);
    cairo_stroke(cr);
    for (double x = s.cx - s.radius - 14; x < s.cx + s.radius + 20; x += 12) {
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, x, s.cy);
        cairo_line_to(cr, x - 8, s.cy + 8);
        cairo_stroke(cr);
    }
}

// A point's vertical cut: toward the front from the right, toward the
// back from the left; and a mark at its take-off angle.
void elevation_line(cairo_t* cr, const Scale& s, const Point& p, double azimuth) {
    const Pattern* cut = vertical_cut(p);
    if (!cut) return;
    std::vector<std::pair<double, double>> at;  // angle, gain
    for (const Sample& x : *cut) {
        // Folds the difference in azimuth into the shorter way round: phi 10 against azimuth 350
        // gives 340, which is 20 the other way, so the sample is in front.
        const double d = std::fmod(std::abs(x.phi - azimuth) + 360, 360);
        const bool front = std::min(d, 360 - d) < 90;
        // A sample without field gets a gain so low that r_of puts it at the centre.
        const double g = has_field(x) ? x.gain : -1e9;
        at.push_back({front ? 90 - x.theta : 90 + x.theta, g});
    }
    // One angle now spans the half plane, theta 60 being 30 in front and 150 behind. Sorting by it
    // makes a single stroke from the front horizon over the zenith to the back.
    std::sort(at.begin(), at.end());
    cairo_set_line_width(cr, 2);
    for (std::size_t i = 0; i < at.size(); ++i) {
        const double r = s.r_of(at[i].second);
        i == 0 ? cairo_move_to(cr, s.x(r, at[i].first), s.y(r, at[i].first))
               : cairo_line_to(cr, s.x(r, at[i].first), s.y(r, at[i].first));
    }
    cairo_stroke(cr);
    if (!p.elevation || !std::isfinite(p.elevation->takeoff)) return;
    // The dot takes the gain from the elevation figures, not from the cut's samples, and the
    // colour the caller has set.
    const double e = p.elevation->takeoff, r = s.r_of(p.elevation->gain);
    cairo_arc(cr, s.x(r, e), s.y(r, e), 5, 0, 2 * pi);
    cairo_fill(cr);
    cairo_move_to(cr, s.x(s.radius, e), s.y(s.radius, e));
    cairo_line_to(cr, s.x(s.radius + 10, e), s.y(s.radius + 10, e));
    cairo_stroke(cr);
}

}  // namespace

HalfPlane elevation_half_plane(const Box& panel) {
    // Keeps 45 pixels on either side for the labels outside the rim, and 80 below the ground line
    // when the height decides. A panel 400 by 300 gives min(155, 168) = 155, with the centre 200
    // across and 207 down.
    const double radius = std::min((panel.w - 90) / 2, panel.h - 62 - 70);
    return {panel.x + panel.w / 2, panel.y + 52 + radius, radius};
}

void draw_elevation_cut(cairo_t* cr, const PlotSheet& sheet, const Box& box) {
    panel_title(cr, box, "Elevation over ground");
    const SweepResult& sweep = *sheet.sweep;
    const HalfPlane half = elevation_half_plane(box);
    const Scale s{half.cx, half.cy, half.radius, outer_gain(sweep)};
    set(cr, black);
    text_at(cr, box.x + box.w / 2, box.y + 36, "front to the right; dots: the take-off angle", 10,
            0.5);
    // The grid goes first so that the curves lie over it.
    elevation_grid(cr, s, sweep.elevations);
    std::vector<LegendEntry> entries;
    const std::vector<std::size_t> shown = shown_points(sweep);
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const Point& p = sweep.points[shown[k]];
        set(cr, ground_colours[k]);
        elevation_line(cr, s, p, sweep.reference.phi);
        std::string label = mhz_label(sweep, p.mhz);
        if (p.elevation && std::isfinite(p.elevation->takeoff)) {
            label += ", " + degree_text(p.elevation->takeoff) + " deg";
        }
        entries.push_back({label, ground_colours[k]});
    }
    legend(cr, box.x + 16, box.y + box.h - 30, box.w - 32, entries);
}

void draw_azimuth_at_takeoff(cairo_t* cr, const PlotSheet& sheet, const Box& box) {
    panel_title(cr, box, "Azimuth at the take-off angle");
    const SweepResult& sweep = *sheet.sweep;
    const double radius = std::min((box.w - 70) / 2, (box.h - 62 - 74) / 2);
    const Scale s{box.x + box.w / 2, box.y + 62 + radius, radius, outer_gain(sweep)};
    set(cr, black);
    text_at(cr, box.x + box.w / 2, box.y + 36, "the beam's azimuth at the top", 10, 0.5);
    rings(cr, s, 0, 360);
    std::vector<LegendEntry> entries;
    const std::vector<std::size_t> shown = shown_points(sweep);
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const Point& p = sweep.points[shown[k]];
        const Pattern* cone = cone_at_takeoff(p);
        if (!cone) continue;
        set(cr, ground_colours[k]);
        cairo_set_line_width(cr, 2);
        // One step past the end returns to the first sample and closes the curve.
        for (std::size_t i = 0; i <= cone->size(); ++i) {
            const Sample& x = (*cone)[i % cone->size()];
            // Puts the reference azimuth at the top, with phi growing clockwise: 90 degrees beyond
            // the reference gives a = 0, the right-hand side.
            const double a = 90 - (x.phi - sweep.reference.phi);
            const double r = s.r_of(has_field(x) ? x.gain : -1e9);
            i == 0 ? cairo_move_to(cr, s.x(r, a), s.y(r, a))
                   : cairo_line_to(cr, s.x(r, a), s.y(r, a));
        }
        cairo_stroke(cr);
        entries.push_back(
            {mhz_label(sweep, p.mhz) + " at " + degree_text(90 - (*cone)[0].theta) + " deg",
             ground_colours[k]});
    }
    legend(cr, box.x + 16, box.y + box.h - 30, box.w - 32, entries);
}

void draw_takeoff_panel(cairo_t* cr, const PlotSheet& sheet, const Box& box) {
    const SweepResult& sweep = *sheet.sweep;
    std::vector<double> f, e;
    for (const Point& p : sweep.points) {
        f.push_back(p.mhz);
        // NaN keeps the two lists equally long where a point has no elevation figures.
        e.push_back(p.elevation ? p.elevation->takeoff : std::numeric_limits<double>::quiet_NaN());
    }
    XYPanel panel;
    panel.title = "Take-off angle";
    panel.x = frequency_axis(f.front(), f.back());
    panel.left_label = "elevation (deg)";
    panel.series.push_back({"take-off angle", f, e, series_colours[0]});
    AxisLimits l;
    l.lowest = 0;
    l.highest = 90;
    l.least_span = 5;
    l.fixed_lo = 0;
    panel.left = value_axis(e, l);
    draw_xy(cr, box, panel, warning_shades(sheet), sheet.band);
}

}  // namespace analysis
