/*
 * Supplies the colours and the small cairo steps that panels are built from: text, dashes, legends
 * and heat bars. Text goes through text_width, which sets the font as well as measuring, so a
 * label is placed by the font it is shown in. Cairo keeps its state between calls: text_at clears
 * the path and Dashed ends its pattern, while a colour stays until the next one is set.
 */
#include "sheet/plot_draw.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace analysis::draw {

const Colour series_colours[6] = {{0.12, 0.35, 0.75}, {0.85, 0.4, 0.05}, {0.15, 0.6, 0.2},
                                  {0.6, 0.2, 0.65},   {0.45, 0.3, 0.15}, {0.1, 0.6, 0.65}};

Colour warning_shade(Warning::Kind kind) {
    switch (kind) {
        case Warning::LowFrontToBack: return {1.0, 0.84, 0.80};
        case Warning::BeamOff: return {0.88, 0.84, 1.0};
        case Warning::HighSwr: return {1.0, 0.93, 0.72};
    }
    return light_grey;
}

Colour warning_ink(Warning::Kind kind) {
    switch (kind) {
        case Warning::LowFrontToBack: return {0.75, 0.1, 0.05};
        case Warning::BeamOff: return {0.4, 0.2, 0.7};
        case Warning::HighSwr: return {0.6, 0.4, 0.0};
    }
    return black;
}

std::string warning_name(Warning::Kind kind) {
    switch (kind) {
        case Warning::LowFrontToBack: return "F/B under 10 dB";
        case Warning::BeamOff: return "beam off its direction";
        case Warning::HighSwr: return "SWR above 2";
    }
    return "";
}

// Five stops make four intervals: a share of 0.6 gives 2.4, which is 0.4 of the way from the third
// stop to the fourth. A share that is not finite is grey, which is not a colour of the scale.
Colour heat(double share) {
    if (!std::isfinite(share)) return grey;
    const double s = std::clamp(share, 0.0, 1.0);
    const Colour stops[] = {
        {0.1, 0.15, 0.45}, {0.1, 0.55, 0.75}, {0.3, 0.7, 0.3}, {0.95, 0.8, 0.1}, {0.85, 0.15, 0.1}};
    const double at = s * 4;
    // The cap keeps a share of 1 in the last interval, with w at 1; otherwise i would be 4 and
    // stops[i + 1] past the end.
    const int i = std::min(3, int(at));
    const double w = at - i;
    const Colour a = stops[i], b = stops[i + 1];
    return {a.r + (b.r - a.r) * w, a.g + (b.g - a.g) * w, a.b + (b.b - a.b) * w};
}

void set(cairo_t* cr, Colour c, double alpha) {
    if (alpha >= 1) {
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
    } else {
        cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
    }
}

namespace {

void font(cairo_t* cr, double size, bool bold) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

}  // namespace

double text_width(cairo_t* cr, const std::string& s, double size, bool bold) {
    font(cr, size, bold);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    return ext.x_advance;
}

// Align 0, 0.5 or 1 makes x the left end, middle or right end: text 40 wide at x 100 with align 1
// starts at 60. The baseline is at y.
void text_at(cairo_t* cr, double x, double y, const std::string& s, double size, double align,
             bool bold) {
    const double w = text_width(cr, s, size, bold);
    cairo_move_to(cr, x - align * w, y);
    cairo_show_text(cr, s.c_str());
    cairo_new_path(cr);  // no line from where the text ended
}

void vertical_text(cairo_t* cr, double x, double y, const std::string& s, double size) {
    const Saved saved(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -pi / 2);
    text_at(cr, 0, 0, s, size, 0.5);
}

Dashed::Dashed(cairo_t* cr, double on, double off) : cr_(cr) {
    const double dash[] = {on, off};
    cairo_set_dash(cr_, dash, 2, 0);
}

// Sets a solid line, not the pattern in force before, so one Dashed inside another would leave the
// outer one solid.
Dashed::~Dashed() { cairo_set_dash(cr_, nullptr, 0, 0); }

void panel_title(cairo_t* cr, const Box& box, const std::string& title) {
    set(cr, black);
    text_at(cr, box.x + box.w / 2, box.y + 18, title, 15, 0.5, true);
}

double legend(cairo_t* cr, double x, double y, double width, const std::vector<LegendEntry>& e) {
    constexpr double size = 11, row = 16, sample = 24, gap = 18;
    double at = x, line = y;
    for (const LegendEntry& entry : e) {
        const double w = sample + 6 + text_width(cr, entry.label, size);
        // Wraps an entry that would pass the width, but never the first in a row, so an overlong
        // label leaves no empty row. In a width of 200, labels 60 wide start at 0 and 108, and the
        // third wraps.
        if (at > x && at + w > x + width) {
            at = x;
            line += row;
        }
        if (entry.swatch) {
            set(cr, entry.colour);
            cairo_rectangle(cr, at, line - 9, sample, 10);
            cairo_fill(cr);
        } else {
            set(cr, entry.colour);
            cairo_set_line_width(cr, 2);
            std::optional<Dashed> dashed;
            if (entry.dashed) dashed.emplace(cr, 7, 4);
            cairo_move_to(cr, at, line - 4);
            cairo_line_to(cr, at + sample, line - 4);
            cairo_stroke(cr);
        }
        set(cr, black);
        text_at(cr, at + sample + 6, line, entry.label, size);
        at += w + gap;
    }
    // The height used: 16 for one row or an empty list, 32 for two.
    return line - y + row;
}

void heat_bar(cairo_t* cr, double x, double y, double width, const std::string& caption) {
    constexpr int steps = 40;
    for (int i = 0; i < steps; ++i) {
        set(cr, heat((i + 0.5) / steps));
        // Each slice is half a pixel too wide, so that it overlaps the next and no seam shows
        // between them.
        cairo_rectangle(cr, x + width * i / steps, y, width / steps + 0.5, 8);
        cairo_fill(cr);
    }
    set(cr, black);
    text_at(cr, x, y + 20, "0", 10, 0);
    text_at(cr, x + width, y + 20, "largest", 10, 1);
    text_at(cr, x + width / 2, y + 20, caption, 10, 0.5);
}

}  // namespace analysis::draw
