/*
 * Draws a front as a chart of weakest gain against boom length and returns the picture as PNG, SVG
 * or PDF bytes. front_plot chooses the cairo surface for the format, and draw paints the same 900
 * by 600 layout on whichever it gets. The bytes reach the result through append, which cairo calls
 * as it writes, so the string is complete only once the surface is finished.
 */
#include "analysis/optimise/front_plot.hpp"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "analysis/summary.hpp"
#include "designer/units.hpp"

namespace optimise {

namespace {

constexpr double width = 900, height = 600;
// Margins around the plotted area, which is left 790 wide and 490 high.
constexpr double left = 80, right = 30, top = 50, bottom = 60;

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// Round steps for an axis from lo to hi.
double tick_step(double span) {
    // Aims at about six steps and rounds up to 1, 2, 5 or 10 times a power of ten: a span of 9
    // gives 1.5, so 2; a span of 4.5 gives 0.75, so 1. The span must be above 0 for the logarithm.
    const double raw = span / 6;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0}) {
        if (raw <= m * p) return m * p;
    }
    return 10 * p;
}

// align is the share of the text's width that lies left of x: 0 starts there, 0.5 centres, 1 ends
// there.
void text_at(cairo_t* cr, double x, double y, const std::string& s, double align) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_move_to(cr, x - align * e.width, y);
    cairo_show_text(cr, s.c_str());
}

void draw(cairo_t* cr, const std::string& title, const std::vector<FrontPoint>& front) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_font_size(cr, 16);
    text_at(cr, width / 2, 28, title, 0.5);

    double b0 = 1e300, b1 = -1e300, g0 = 1e300, g1 = -1e300;
    for (const FrontPoint& p : front) {
        const double boom = p.design.BL / designer::inches_per_metre;
        b0 = std::min(b0, boom), b1 = std::max(b1, boom);
        g0 = std::min(g0, p.check.figures.gain_min), g1 = std::max(g1, p.check.figures.gain_min);
    }
    // Without points the starting extremes would remain as the range.
    if (front.empty()) b0 = 0, b1 = 1, g0 = 0, g1 = 1;
    // The least span of 0.1 serves a single point or equal values, which would give tick_step a
    // zero.
    const double bs = tick_step(std::max(b1 - b0, 0.1)), gs = tick_step(std::max(g1 - g0, 0.1));
    // Widened to whole steps and one more on either side, so points stay off the frame and the
    // divisions in X and Y are not by zero. Booms of 2.3 to 6.8 m have a step of 1 and an axis
    // from 1 to 8.
    b0 = std::floor(b0 / bs) * bs - bs, b1 = std::ceil(b1 / bs) * bs + bs;
    g0 = std::floor(g0 / gs) * gs - gs, g1 = std::ceil(g1 / gs) * gs + gs;
    auto X = [&](double b) { return left + (b - b0) / (b1 - b0) * (width - left - right); };
    // Cairo's y grows downwards, so g0 lies at 540 and g1 at 50.
    auto Y = [&](double g) {
        return height - bottom - (g - g0) / (g1 - g0) * (height - top - bottom);
    };

    cairo_set_font_size(cr, 12);
    cairo_set_line_width(cr, 1);
    // The half step of allowance keeps the last line when repeated addition lands slightly above
    // b1.
    for (double b = b0; b <= b1 + bs / 2; b += bs) {
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        cairo_move_to(cr, X(b), Y(g0));
        cairo_line_to(cr, X(b), Y(g1));
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        text_at(cr, X(b), height - bottom + 18, analysis::fixed(b, bs < 1 ? 1 : 0), 0.5);
    }
    for (double g = g0; g <= g1 + gs / 2; g += gs) {
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        cairo_move_to(cr, X(b0), Y(g));
        cairo_line_to(cr, X(b1), Y(g));
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        text_at(cr, left - 8, Y(g) + 4, analysis::fixed(g, gs < 1 ? 1 : 0), 1);
    }
    cairo_rectangle(cr, X(b0), Y(g1), X(b1) - X(b0), Y(g0) - Y(g1));
    cairo_stroke(cr);
    text_at(cr, width / 2, height - 18, "boom, m", 0.5);
    // The saved state confines the turn to this label, which reads upwards.
    cairo_save(cr);
    cairo_translate(cr, 24, height / 2);
    cairo_rotate(cr, -M_PI / 2);
    text_at(cr, 0, 0, "weakest gain over the band, dBi", 0.5);
    cairo_restore(cr);

    cairo_set_source_rgb(cr, 0.1, 0.3, 0.8);
    for (const FrontPoint& p : front) {
        const double x = X(p.design.BL / designer::inches_per_metre);
        const double y = Y(p.check.figures.gain_min);
        cairo_arc(cr, x, y, 5, 0, 2 * M_PI);
        cairo_fill(cr);
        text_at(cr, x + 8, y - 6, std::to_string(int(p.design.N)) + " el.", 0);
    }
}

}  // namespace

std::string front_plot(const std::string& title, const std::vector<FrontPoint>& front,
                       analysis::PlotFormat format) {
    std::string bytes;
    cairo_surface_t* surface = nullptr;
    if (format == analysis::PlotFormat::Png) {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(width), int(height));
    } else if (format == analysis::PlotFormat::Svg) {
        surface = cairo_svg_surface_create_for_stream(append, &bytes, width, height);
    } else {
        // A PDF surface is measured in points; the page is 450 by 300, and the scale of 0.5 below
        // fits draw's coordinates to it.
        surface = cairo_pdf_surface_create_for_stream(append, &bytes, width / 2, height / 2);
    }
    cairo_t* cr = cairo_create(surface);
    if (format == analysis::PlotFormat::Pdf) cairo_scale(cr, 0.5, 0.5);
    draw(cr, title, front);
    cairo_destroy(cr);
    // An image surface writes nothing by itself, and it must be written before it is finished.
    if (format == analysis::PlotFormat::Png)
        cairo_surface_write_to_png_stream(surface, append, &bytes);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return bytes;
}

}  // namespace optimise
