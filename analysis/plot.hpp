// The plot sheet: SWR, R and X, gain and F/B against frequency, polar E-
// and H-plane cuts at the lowest, middle, highest and worst frequency, and
// the summary.  One drawing path on cairo for PNG, SVG and PDF.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/deck.hpp"
#include "analysis/options.hpp"
#include "analysis/summary.hpp"

namespace analysis {

struct PlotSheet {
    std::string title;
    const SweepResult* sweep = nullptr;
    const Summary* summary = nullptr;
    std::vector<double> z0;
    std::optional<FrequencyRange> band;  // a design's F1 to FH
    bool design = false;
};

// The sheet in pixels (PNG, SVG); a PDF page holds it at 0.5 pt a pixel.
constexpr int sheet_width = 1500;
constexpr int sheet_height = 1000;

// The panels' rectangles on the sheet, in the order they are drawn:
// SWR, R and X, gain and F/B, E plane, H plane, summary.
struct Box {
    double x, y, w, h;
};
std::vector<Box> panel_boxes();

// The frequencies the polar panels show: lowest, middle, highest, worst
// (the lowest F/B), as indexes of the sweep's points.
std::vector<std::size_t> polar_points(const SweepResult& sweep);

// cairo could not draw the sheet; what() is its reason.
class PlotError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The sheet as the bytes of a file of that format (the caller's choice,
// not the name's).  Raises PlotError.
std::string plot_bytes(const PlotSheet& sheet, PlotFormat format);

}  // namespace analysis
