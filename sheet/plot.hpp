// The plot sheet: SWR, R and X, gain and F/B against frequency, a Smith
// chart, polar E- and H-plane cuts at the lowest, middle, highest and
// worst frequency, the structure as nec2c segments it in two views with
// its currents, a design's active-region map, and the summary.  One
// drawing path on cairo for PNG, SVG and PDF.
#pragma once

#include <cairo.h>

#include <complex>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/option_values.hpp"
#include "analysis/summary.hpp"
#include "nec/deck.hpp"

namespace sys {
class OutputFile;
}

namespace analysis {

struct PlotSheet {
    std::string title;
    const SweepResult* sweep = nullptr;
    const Summary* summary = nullptr;
    std::vector<double> z0;
    std::optional<FrequencyRange> band;  // a design's F1 to FH
    bool design = false;
    std::optional<double> at;  // MHz: the currents drawn on the structure
};

// The sheet in pixels (PNG, SVG), the proportions of A4; a PDF page holds
// it scaled to the paper.
constexpr int sheet_width = 1980;
constexpr int sheet_height = 1400;

struct Box {
    double x, y, w, h;
};

// Where each panel lies on the sheet.  A design has its active-region map
// beside the summary; a deck's summary takes the whole row.
struct SheetLayout {
    Box swr, impedance, gain, smith;
    Box e_plane, h_plane, plan, oblique;
    std::optional<Box> active;
    Box summary;
};
SheetLayout sheet_layout(bool design);

// The panels' rectangles in the order they are drawn.
std::vector<Box> panel_boxes(bool design = false);

// The frequencies the polar panels show: lowest, middle, highest, worst
// (the lowest F/B), as indexes of the sweep's points.
std::vector<std::size_t> polar_points(const SweepResult& sweep);

// The Smith chart's circle in its panel, and the reflection coefficients
// of its locus against z0, point by point: the picture's geometry, so
// that where the locus is drawn can be worked out from R and X.
struct SmithChart {
    double cx, cy, radius;
};
SmithChart smith_chart(const Box& panel);
std::vector<std::complex<double>> smith_locus(const SweepResult& sweep, double z0);

// The point whose currents the structure shows: the one nearest --at;
// else the lowest F/B where there is a beam, the middle where there is not.
std::size_t currents_point(const SweepResult& sweep, std::optional<double> at);

// Each of nec2c's segments as drawn, in the deck's own axes: its two
// ends, and its current against the largest (NaN without currents).
struct DrawnSegment {
    Vec a, b;
    int tag = 0;
    double share = 0;
};
std::vector<DrawnSegment> structure_segments(const SweepResult& sweep, std::size_t point);

// The active-region map: the elements (tags, in the deck's order) and, at
// every point, the current at each element's feed point (its middle
// segment) against the largest at that frequency.
struct ActiveRegion {
    std::vector<int> tags;
    std::vector<double> lengths;             // metres
    std::vector<std::vector<double>> share;  // [point][element]
};
ActiveRegion active_region(const SweepResult& sweep);

// A PDF page: its size in points and where the sheet lies on it.
struct PdfPage {
    double width, height;  // points, landscape
    double scale;          // points a pixel
    double x, y;           // the sheet's corner
};
PdfPage pdf_page(Paper paper);

// cairo could not draw the sheet; what() is its reason.
class PlotError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The sheet as the bytes of a file of that format (the caller's choice,
// not the name's).  Raises PlotError.
std::string plot_bytes(const PlotSheet& sheet, PlotFormat format, Paper paper = Paper::A4);

// The sheet written into the file as cairo makes it; the file is the
// caller's to commit or drop.  Raises PlotError, or the file's own
// FileError (its name and the system's reason).
void plot_to(sys::OutputFile& file, const PlotSheet& sheet, PlotFormat format,
             Paper paper = Paper::A4);

// A drawing of `width` by `height` pixels as the bytes of a file of that
// format, a PDF on a page of the paper (`Sheet`: the drawing's own size at
// half a point a pixel).  Raises PlotError, or what `draw` throws; the
// cairo objects go either way.
std::string drawing_bytes(int width, int height, PlotFormat format, Paper paper,
                          const std::function<void(cairo_t*)>& draw);
void drawing_to(sys::OutputFile& file, int width, int height, PlotFormat format, Paper paper,
                const std::function<void(cairo_t*)>& draw);

}  // namespace analysis
