// The panels of the plot sheet other than those against frequency, each
// drawn in its box: the polar cuts, the Smith chart, the structure's two
// views, the active-region map and the summary.  Only plot.cpp calls them.
#pragma once

#include <cairo.h>

#include "sheet/plot.hpp"
#include "sheet/plot_axes.hpp"

namespace analysis {

void draw_polar(cairo_t* cr, const PlotSheet& sheet, const Box& box, bool e_plane);
void draw_smith(cairo_t* cr, const PlotSheet& sheet, const Box& box);

enum class View { Plan, Oblique };
void draw_structure(cairo_t* cr, const PlotSheet& sheet, const Box& box, View view);
void draw_active_region(cairo_t* cr, const PlotSheet& sheet, const Box& box);

void draw_summary(cairo_t* cr, const PlotSheet& sheet, const Box& box);

// Over ground: the elevation cut as a half plane above the ground line,
// the azimuth cut at the take-off angle, the take-off angle against
// frequency.
struct HalfPlane {
    double cx, cy, radius;  // cy: the ground line
};
HalfPlane elevation_half_plane(const Box& panel);
void draw_elevation_cut(cairo_t* cr, const PlotSheet& sheet, const Box& box);
void draw_azimuth_at_takeoff(cairo_t* cr, const PlotSheet& sheet, const Box& box);
void draw_takeoff_panel(cairo_t* cr, const PlotSheet& sheet, const Box& box);

// A frequency with as few decimals as show it, "17.1563 MHz".
std::string mhz_label(const SweepResult& sweep, double mhz);

// The warnings' ranges on the sweep's frequencies, each widened half way
// to the neighbouring points so that a single point shows.
std::vector<Shade> warning_shades(const PlotSheet& sheet);

}  // namespace analysis
