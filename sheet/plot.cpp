// The sheet: its title and the warnings' key along the top, then three
// rows of panels (against frequency and the Smith chart; the polar cuts
// and the structure; a design's active-region map and the summary).
// Every panel draws on the sheet's own pixels; a PDF page scales the
// whole sheet once, to its paper.
#include "sheet/plot.hpp"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <limits>
#include <memory>
#include <string_view>

#include "analysis/sweep_plan.hpp"
#include "sheet/plot_panels.hpp"
#include "system/output_file.hpp"

namespace analysis {

using namespace draw;

SheetLayout sheet_layout(bool design) {
    constexpr double w = sheet_width / 4.0;
    constexpr double top = 72, row = 432, gap = 8;
    constexpr double second = top + row + gap, third = second + row + gap;
    const double last = sheet_height - third - 8;
    SheetLayout l{{0, top, w, row},        {w, top, w, row},        {2 * w, top, w, row},
                  {3 * w, top, w, row},    {0, second, w, row},     {w, second, w, row},
                  {2 * w, second, w, row}, {3 * w, second, w, row}, std::nullopt,
                  {0, third, 4 * w, last}};
    if (design) {
        l.active = Box{0, third, 2 * w, last};
        l.summary = {2 * w, third, 2 * w, last};
    }
    return l;
}

std::vector<Box> panel_boxes(bool design) {
    const SheetLayout l = sheet_layout(design);
    std::vector<Box> boxes{l.swr,     l.impedance, l.gain, l.smith,
                           l.e_plane, l.h_plane,   l.plan, l.oblique};
    if (l.active) boxes.push_back(*l.active);
    boxes.push_back(l.summary);
    return boxes;
}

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

std::string mhz_label(const SweepResult& sweep, double mhz) {
    return mhz_text(mhz, std::max(1, shown_decimals({mhz}, frequency_decimals(sweep.points)))) +
           " MHz";
}

std::vector<Shade> warning_shades(const PlotSheet& sheet) {
    std::vector<Shade> shades;
    const auto& pts = sheet.sweep->points;
    for (const Warning& w : sheet.summary->warnings) {
        double lo = w.from, hi = w.to;
        // Halfway to the neighbours, within the band.
        auto one_band = [&](std::size_t i, std::size_t j) {
            return band_of(sheet.sweep->bands, pts[i].mhz) ==
                   band_of(sheet.sweep->bands, pts[j].mhz);
        };
        for (std::size_t i = 0; i < pts.size(); ++i) {
            if (pts[i].mhz == w.from && i > 0 && one_band(i - 1, i)) {
                lo = (pts[i - 1].mhz + pts[i].mhz) / 2;
            }
            if (pts[i].mhz == w.to && i + 1 < pts.size() && one_band(i, i + 1)) {
                hi = (pts[i].mhz + pts[i + 1].mhz) / 2;
            }
        }
        shades.push_back({w.kind, lo, hi});
    }
    return shades;
}

namespace {

// A figure at every point, and between two bands a gap (NaN, at the
// gap's middle) where each curve lifts its pen.
template <typename Get>
std::vector<double> column(const SweepResult& sweep, Get get) {
    std::vector<double> v;
    const std::vector<Point>& pts = sweep.points;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (i > 0 && band_of(sweep.bands, pts[i].mhz) != band_of(sweep.bands, pts[i - 1].mhz)) {
            v.push_back(std::numeric_limits<double>::quiet_NaN());
        }
        v.push_back(get(pts[i]));
    }
    return v;
}

// The frequencies of the column, the gaps at their middles.
std::vector<double> frequencies(const SweepResult& sweep) {
    std::vector<double> f = column(sweep, [](const Point& p) { return p.mhz; });
    for (std::size_t i = 1; i + 1 < f.size(); ++i) {
        if (std::isnan(f[i])) f[i] = (f[i - 1] + f[i + 1]) / 2;
    }
    return f;
}

// What lies between the bands, and beyond them on the axis.
std::vector<FrequencyRange> outside_bands(const SweepResult& sweep, const Axis& x) {
    std::vector<FrequencyRange> outside;
    const std::vector<FrequencyRange>& b = sweep.bands;
    if (b.size() < 2) return outside;
    outside.push_back({std::min(x.lo, b.front().from), b.front().from});
    for (std::size_t i = 1; i < b.size(); ++i) outside.push_back({b[i - 1].to, b[i].from});
    outside.push_back({b.back().to, std::max(x.hi, b.back().to)});
    return outside;
}

XYPanel panel(const std::string& title, const Axis& x, const std::string& label,
              const SweepResult& sweep) {
    XYPanel p;
    p.title = title;
    p.x = x;
    p.left_label = label;
    p.outside = outside_bands(sweep, x);
    return p;
}

AxisLimits limits(double lowest, double highest, double least_span = 1e-9) {
    AxisLimits l;
    l.lowest = lowest;
    l.highest = highest;
    l.least_span = least_span;
    return l;
}

// SWR from 1, sensible up to 10; beyond that at the top edge, marked.
XYPanel swr_panel(const PlotSheet& sheet, const Axis& x, const std::vector<double>& f) {
    XYPanel swr = panel("SWR", x, "SWR", *sheet.sweep);
    std::vector<double> all{2.2};  // the 2:1 line always shows
    for (std::size_t k = 0; k < sheet.z0.size(); ++k) {
        const auto y = column(*sheet.sweep, [k](const Point& p) { return p.swr[k]; });
        swr.series.push_back({"Z0 " + z0_text(sheet.z0[k]) + " ohm", f, y,
                              series_colours[k % std::size(series_colours)]});
        all.insert(all.end(), y.begin(), y.end());
    }
    AxisLimits l = limits(1, 10);
    l.fixed_lo = 1;
    swr.left = value_axis(all, l);
    swr.lines = {2};
    swr.extra_legend = {{"2:1", black, true}};
    return swr;
}

// R and X, through 0 so that the sign of X reads at a glance.
XYPanel impedance_panel(const PlotSheet& sheet, const Axis& x, const std::vector<double>& f) {
    XYPanel rx = panel("Input impedance", x, "ohm", *sheet.sweep);
    rx.series = {{"R", f, column(*sheet.sweep, [](const Point& p) { return p.z.real(); }),
                  series_colours[0]},
                 {"X", f, column(*sheet.sweep, [](const Point& p) { return p.z.imag(); }),
                  series_colours[1]}};
    std::vector<double> both = rx.series[0].y;
    both.insert(both.end(), rx.series[1].y.begin(), rx.series[1].y.end());
    const double z0 = sheet.z0.empty() ? 50 : sheet.z0[0];
    AxisLimits l = limits(-20 * z0, 20 * z0);
    l.zero = true;
    rx.left = value_axis(both, l);
    return rx;
}

// Gain on the left, F/B on the right: each on a scale of its own, so that
// a tenth of a dB of gain still shows beside a 30 dB swing of F/B.
XYPanel gain_panel(const PlotSheet& sheet, const Axis& x, const std::vector<double>& f) {
    XYPanel gain = panel("Gain and front-to-back", x, "gain (dBi)", *sheet.sweep);
    gain.series.push_back({"gain dBi", f,
                           column(*sheet.sweep, [](const Point& p) { return p.figures.gain; }),
                           series_colours[0]});
    std::vector<double> gains = gain.series[0].y;
    if (sheet.summary->estimate) {
        gain.series.push_back(
            {"table estimate dBi", f,
             column(*sheet.sweep, [&](const Point&) { return *sheet.summary->estimate; }),
             series_colours[0], true});
        gains.push_back(*sheet.summary->estimate);
    }
    gain.left = value_axis(gains, limits(-60, 80, 2));
    const auto fb = column(*sheet.sweep, [](const Point& p) { return p.figures.fb; });
    gain.series.push_back({"F/B dB", f, fb, series_colours[1], false, true});
    gain.right = value_axis(fb, limits(-30, 40, 10));
    gain.right_label = "F/B (dB)";
    return gain;
}

void frequency_panels(cairo_t* cr, const PlotSheet& sheet, const SheetLayout& l) {
    const std::vector<Shade> shades = warning_shades(sheet);
    const std::vector<double> f = frequencies(*sheet.sweep);
    const Axis x = frequency_axis(f.front(), f.back());
    draw_xy(cr, l.swr, swr_panel(sheet, x, f), shades, sheet.band);
    draw_xy(cr, l.impedance, impedance_panel(sheet, x, f), shades, sheet.band);
    draw_xy(cr, l.gain, gain_panel(sheet, x, f), shades, sheet.band);
}

// A line of words wrapped at `width`, never between a number and its unit.
std::vector<std::string> wrapped(cairo_t* cr, const std::string& text, double width, double size) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        const bool unit = word == "MHz" || word == "MHz)" || word == "MHz," || word == "dB" ||
                          word == "dB)" || word == "dBi" || word == "dBi:" || word == "degrees" ||
                          word == "degrees)" || word == "ohm" || word == "dB:";
        if (unit && !words.empty()) {
            words.back() += " " + word;
        } else {
            words.push_back(word);
        }
        at = end + 1;
    }
    std::vector<std::string> lines{""};
    for (const std::string& w : words) {
        const std::string joined = lines.back().empty() ? w : lines.back() + " " + w;
        if (!lines.back().empty() && text_width(cr, joined, size) > width) {
            lines.push_back(w);
        } else {
            lines.back() = joined;
        }
    }
    return lines;
}

}  // namespace

namespace {

constexpr double summary_size = 12, summary_line = 17;

// The label, then its items in turn, a new line at an item that does not
// fit: an item is never broken.  The baseline after the row.
double figure_row(cairo_t* cr, const SummaryRow& row, double x0, double right, double y) {
    constexpr double indent = 28;
    set(cr, black);
    const std::string label = row.label + ":";
    text_at(cr, x0, y, label, summary_size, 0, true);
    double x = x0 + text_width(cr, label, summary_size, true) + 8;
    for (std::size_t i = 0; i < row.items.size(); ++i) {
        const std::string item = row.items[i] + (i + 1 < row.items.size() ? "," : "");
        const double w = text_width(cr, item, summary_size);
        if (x + w > right && x > x0 + indent) {
            y += summary_line;
            x = x0 + indent;
        }
        text_at(cr, x, y, item, summary_size);
        x += w + 8;
    }
    return y + summary_line + 3;
}

// A note in grey, a warning in its kind's colours beside its shading.
double note_row(cairo_t* cr, const SummaryRow& row, std::optional<Warning::Kind> kind, double x0,
                double right, double y) {
    if (kind) {
        set(cr, warning_shade(*kind));
        cairo_rectangle(cr, x0, y - 11, 12, 12);
        cairo_fill(cr);
    }
    set(cr, kind ? warning_ink(*kind) : grey);
    for (const std::string& piece : wrapped(cr, row.text(), right - x0 - 20, summary_size)) {
        text_at(cr, x0 + 20, y, piece, summary_size);
        y += summary_line;
    }
    return y + 3;
}

}  // namespace

void draw_summary(cairo_t* cr, const PlotSheet& sheet, const Box& box) {
    panel_title(cr, box, "Summary");
    const double x0 = box.x + 14, right = box.x + box.w - 14;
    const Saved saved(cr);
    cairo_rectangle(cr, box.x, box.y, box.w, box.h);
    cairo_clip(cr);
    double y = box.y + 44;
    std::size_t warning = 0;
    const auto& warnings = sheet.summary->warnings;
    for (const SummaryRow& row : summary_rows(*sheet.summary, sheet.z0, sheet.design)) {
        if (row.kind == SummaryRow::Figure) {
            y = figure_row(cr, row, x0, right, y);
        } else {
            std::optional<Warning::Kind> kind;
            if (row.kind == SummaryRow::Warning && warning < warnings.size()) {
                kind = warnings[warning++].kind;
            }
            y = note_row(cr, row, kind, x0, right, y);
        }
    }
}

namespace {

void draw_sheet(cairo_t* cr, const PlotSheet& sheet) {
    set(cr, white);
    cairo_paint(cr);
    set(cr, black);
    text_at(cr, sheet_width / 2.0, 32, sheet.title, 20, 0.5, true);
    if (!sheet.sweep || sheet.sweep->points.empty()) return;

    // The key to the shading, each kind once.
    std::vector<LegendEntry> kinds;
    for (const Warning& w : sheet.summary->warnings) {
        const std::string name = warning_name(w.kind);
        if (std::none_of(kinds.begin(), kinds.end(),
                         [&](const LegendEntry& e) { return e.label == name; })) {
            kinds.push_back({name, warning_shade(w.kind), false, true});
        }
    }
    if (!kinds.empty()) {
        set(cr, black);
        text_at(cr, 20, 60, "Shaded where:", 11);
        legend(cr, 110, 60, sheet_width - 130, kinds);
    }

    const SheetLayout l = sheet_layout(sheet.design);
    frequency_panels(cr, sheet, l);
    draw_smith(cr, sheet, l.smith);
    draw_structure(cr, sheet, l.plan, View::Plan);
    if (sheet.sweep->over_ground) {
        draw_elevation_cut(cr, sheet, l.e_plane);
        draw_azimuth_at_takeoff(cr, sheet, l.h_plane);
        draw_takeoff_panel(cr, sheet, l.oblique);
    } else {
        draw_polar(cr, sheet, l.e_plane, true);
        draw_polar(cr, sheet, l.h_plane, false);
        draw_structure(cr, sheet, l.oblique, View::Oblique);
    }
    if (l.active) draw_active_region(cr, sheet, *l.active);
    draw_summary(cr, sheet, l.summary);
}

PdfPage page_for(Paper paper, double width, double height) {
    // Landscape, with a quarter of an inch of margin for a printer.
    double w = 842, h = 595;  // A4
    if (paper == Paper::Letter) w = 792, h = 612;
    if (paper == Paper::Sheet) return {width / 2, height / 2, 0.5, 0, 0};
    const double margin = 18;
    const double scale = std::min((w - 2 * margin) / width, (h - 2 * margin) / height);
    return {w, h, scale, (w - width * scale) / 2, (h - height * scale) / 2};
}

struct DestroyContext {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct DestroySurface {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Context = std::unique_ptr<cairo_t, DestroyContext>;
using Surface = std::unique_ptr<cairo_surface_t, DestroySurface>;

using ByteSink = std::function<void(std::string_view)>;
using Draw = std::function<void(cairo_t*)>;

// The way from cairo to the sink.  What the sink throws (a file's
// FileError, a bad_alloc) may not pass through cairo's C frames: the first
// exception is kept, cairo is told of a write error, and the exception is
// thrown again, as it was, once cairo has returned.
class Stream {
public:
    explicit Stream(const ByteSink& sink) : sink_(sink) {}
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    static cairo_status_t write(void* closure, const unsigned char* data,
                                unsigned int length) noexcept {
        auto& stream = *static_cast<Stream*>(closure);
        if (stream.error_ || stream.closed_) return CAIRO_STATUS_WRITE_ERROR;
        try {
            stream.sink_(std::string_view(reinterpret_cast<const char*>(data), length));
            return CAIRO_STATUS_SUCCESS;
        } catch (...) {
            stream.error_ = std::current_exception();
            return CAIRO_STATUS_WRITE_ERROR;
        }
    }

    // The sink's own exception first: cairo's status then only says that
    // a write failed.
    void check(cairo_status_t status) const {
        if (error_) std::rethrow_exception(error_);
        if (status != CAIRO_STATUS_SUCCESS) throw PlotError(cairo_status_to_string(status));
    }

    // Nothing more reaches the sink: a surface destroyed on the way out of
    // a failed drawing would write the rest of its file.
    void close() { closed_ = true; }

private:
    const ByteSink& sink_;
    std::exception_ptr error_;
    bool closed_ = false;
};

// cairo and fontconfig keep their font caches until the process ends; a
// leak checker, which looks at the end, would count them.  Under one they
// are emptied then, once, when every drawing is done: emptied after each
// drawing, they would be taken from under another drawing or a later one.
#if defined(__SANITIZE_ADDRESS__)
#define KORVA_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVA_LEAK_CHECKED 1
#endif
#endif

#ifdef KORVA_LEAK_CHECKED
void empty_font_caches() {
    cairo_debug_reset_static_data();
    FcFini();
}

// Registered after the checker's own handler, and so run before it.
void empty_font_caches_at_exit() {
    static const int registered = std::atexit(empty_font_caches);
    (void)registered;
}
#else
void empty_font_caches_at_exit() {}
#endif

Surface surface_for(PlotFormat format, const PdfPage& page, Stream& stream) {
    if (format == PlotFormat::Svg) {
        return Surface(
            cairo_svg_surface_create_for_stream(Stream::write, &stream, page.width, page.height));
    }
    if (format == PlotFormat::Pdf) {
        return Surface(
            cairo_pdf_surface_create_for_stream(Stream::write, &stream, page.width, page.height));
    }
    return Surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(page.width), int(page.height)));
}

// The drawing on the sheet's own pixels, placed on the page.
void paint(cairo_surface_t* surface, PlotFormat format, const PdfPage& page, const Draw& draw,
           const Stream& stream) {
    const Context cr(cairo_create(surface));
    if (format == PlotFormat::Pdf) {
        cairo_set_source_rgb(cr.get(), 1, 1, 1);
        cairo_paint(cr.get());
    }
    cairo_translate(cr.get(), page.x, page.y);
    cairo_scale(cr.get(), page.scale, page.scale);
    draw(cr.get());
    stream.check(cairo_status(cr.get()));
}

void draw_into(const ByteSink& sink, int width, int height, PlotFormat format, Paper paper,
               const Draw& draw) {
    empty_font_caches_at_exit();
    const PdfPage page = format == PlotFormat::Pdf
                             ? page_for(paper, width, height)
                             : PdfPage{double(width), double(height), 1, 0, 0};
    Stream stream(sink);
    const Surface surface = surface_for(format, page, stream);
    try {
        stream.check(cairo_surface_status(surface.get()));
        paint(surface.get(), format, page, draw, stream);
        if (format == PlotFormat::Png) {
            stream.check(cairo_surface_write_to_png_stream(surface.get(), Stream::write, &stream));
        }
        cairo_surface_finish(surface.get());
        stream.check(cairo_surface_status(surface.get()));
    } catch (...) {
        stream.close();
        throw;
    }
}

}  // namespace

PdfPage pdf_page(Paper paper) { return page_for(paper, sheet_width, sheet_height); }

std::string drawing_bytes(int width, int height, PlotFormat format, Paper paper, const Draw& draw) {
    std::string bytes;
    draw_into([&](std::string_view b) { bytes.append(b); }, width, height, format, paper, draw);
    return bytes;
}

void drawing_to(sys::OutputFile& file, int width, int height, PlotFormat format, Paper paper,
                const Draw& draw) {
    draw_into([&](std::string_view b) { file.write(b); }, width, height, format, paper, draw);
}

std::string plot_bytes(const PlotSheet& sheet, PlotFormat format, Paper paper) {
    return drawing_bytes(sheet_width, sheet_height, format, paper,
                         [&](cairo_t* cr) { draw_sheet(cr, sheet); });
}

void plot_to(sys::OutputFile& file, const PlotSheet& sheet, PlotFormat format, Paper paper) {
    drawing_to(file, sheet_width, sheet_height, format, paper,
               [&](cairo_t* cr) { draw_sheet(cr, sheet); });
}

}  // namespace analysis
