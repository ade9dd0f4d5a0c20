// The build sheet's PDF page: the array seen from above, to scale, with
// its dimensions, the feed point and the front; an end view of the two
// booms and one element's halves; the sheet's lines under them.
#include <algorithm>
#include <cmath>

#include "analysis/summary.hpp"
#include "sheet/build_parts.hpp"
#include "sheet/plot_draw.hpp"

namespace analysis::build {

namespace {

using draw::Colour;
using draw::set;
using draw::text_at;

constexpr Colour boom_a_colour{0.12, 0.35, 0.75};
constexpr Colour boom_b_colour{0.85, 0.4, 0.05};
constexpr Colour feed_colour{0.8, 0.1, 0.1};
constexpr Colour dimension_colour{0.3, 0.3, 0.3};

Colour boom_colour(Boom b) { return b == Boom::A ? boom_a_colour : boom_b_colour; }

// Text turned to read upwards from (x, y): align 0 starts there, 1 ends
// there; centred across x.
void up_text(cairo_t* cr, double x, double y, const std::string& s, double size, double align = 0) {
    const draw::Saved saved(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -draw::pi / 2);
    text_at(cr, 0, size * 0.35, s, size, align);
}

void line(cairo_t* cr, double x0, double y0, double x1, double y1, double width) {
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
}

void arrow_head(cairo_t* cr, double x, double y, double dx, double dy) {
    const double n = std::hypot(dx, dy), ux = dx / n, uy = dy / n, l = 12, w = 5;
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x - ux * l - uy * w, y - uy * l + ux * w);
    cairo_line_to(cr, x - ux * l + uy * w, y - uy * l - ux * w);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A dimension line with arrows at both ends.
void dimension(cairo_t* cr, double x0, double y0, double x1, double y1) {
    set(cr, dimension_colour);
    line(cr, x0, y0, x1, y1, 1.2);
    arrow_head(cr, x0, y0, x0 - x1, y0 - y1);
    arrow_head(cr, x1, y1, x1 - x0, y1 - y0);
}

// Where the array lies on the page: x along the boom from the rear
// element, y across it, metres to pixels alike.
struct Frame {
    double left, centre_y, scale;
    double x(double m) const { return left + m * scale; }
    double y(double m) const { return centre_y - m * scale; }
};

Frame frame_for(const BuildPlan& p, const Box& box) {
    const double boom = p.rows.back().x_m, longest = p.rows.front().length_m;
    const double scale = boom > 0 ? std::min(box.w / boom, box.h / longest) : box.h / longest;
    return {box.x + (box.w - boom * scale) / 2, box.y + box.h / 2, scale};
}

constexpr double label_gap = 19;  // a rotated label and a number, side by side

std::vector<double> marks_of(const BuildPlan& p, const Frame& f) {
    std::vector<double> marks;
    for (const ElementRow& r : p.rows) marks.push_back(f.x(r.x_m));
    return marks;
}

// Which elements a row labels where they crowd: from the rear, each one a
// label's width clear of the last labelled and, above the tips, `clear`
// of its neighbour behind, whose line runs up past its label.
std::vector<bool> labelled(const std::vector<double>& marks, double clear) {
    std::vector<bool> on(marks.size(), false);
    double last = -1e300;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (marks[i] - last >= label_gap && (i == 0 || marks[i] - marks[i - 1] >= clear)) {
            on[i] = true;
            last = marks[i];
        }
    }
    return on;
}

// True where every element has its labels.
bool draw_elements(cairo_t* cr, const BuildPlan& p, const Frame& f) {
    set(cr, draw::grey);
    line(cr, f.x(0) - 20, f.y(0), f.x(p.rows.back().x_m) + 20, f.y(0), 7);
    const std::vector<bool> on = labelled(marks_of(p, f), 10);
    for (std::size_t k = 0; k < p.rows.size(); ++k) {
        const ElementRow& r = p.rows[k];
        const double x = f.x(r.x_m), top = f.y(r.half_m), bottom = f.y(-r.half_m);
        set(cr, boom_colour(r.left));
        line(cr, x, f.y(0), x, top, 3);
        set(cr, boom_colour(r.right));
        line(cr, x, f.y(0), x, bottom, 3);
        if (on[k]) {
            set(cr, draw::black);
            text_at(cr, x, top - 8, std::to_string(r.number), 15, 0.5, true);
            up_text(cr, x, top - 28, length_text(r.length_m, p.units), 14);
        }
        set(cr, dimension_colour);
        const draw::Dashed dashed(cr, 3, 3);
        line(cr, x, bottom + 4, x, f.y(-p.rows.front().half_m) + 28, 0.8);
    }
    return std::count(on.begin(), on.end(), true) == std::ptrdiff_t(on.size());
}

// The positions from the rear element along a line under the array, and
// the boom's whole length under them.
void draw_positions(cairo_t* cr, const BuildPlan& p, const Frame& f) {
    const double y = f.y(-p.rows.front().half_m) + 28;
    const double x0 = f.x(0), x1 = f.x(p.rows.back().x_m);
    set(cr, dimension_colour);
    line(cr, x0, y, x1, y, 1.2);
    const std::vector<double> marks = marks_of(p, f);
    std::vector<bool> on = labelled(marks, 0);
    // The front element's position is the boom's length: it is labelled
    // before its neighbour.
    on.back() = true;
    for (std::size_t k = 0; k + 1 < marks.size(); ++k) {
        if (marks.back() - marks[k] < label_gap) on[k] = false;
    }
    for (std::size_t k = 0; k < p.rows.size(); ++k) {
        set(cr, dimension_colour);
        line(cr, marks[k], y - 5, marks[k], y + 5, 1.2);
        if (!on[k]) continue;
        set(cr, draw::black);
        up_text(cr, marks[k], y + 10, length_text(p.rows[k].x_m, p.units), 14, 1);
    }
    if (p.rows.size() < 2) return;
    const double by = y + 110;
    dimension(cr, x0, by, x1, by);
    set(cr, draw::black);
    text_at(cr, (x0 + x1) / 2, by - 6,
            "boom " + length_text(p.rows.back().x_m, p.units) + " " + unit_name(p.units) +
                ", rear element to front element",
            14, 0.5);
}

// The rear element's length as a dimension beside it, the rear and the
// front named, and the feed point at the front element's middle.
void draw_ends(cairo_t* cr, const AntennaRecord& r, const BuildPlan& p, const Frame& f) {
    const ElementRow& rear = p.rows.front();
    const double dx = f.x(0) - 40;
    dimension(cr, dx, f.y(rear.half_m), dx, f.y(-rear.half_m));
    set(cr, draw::black);
    up_text(cr, dx - 12, f.y(0), "length " + length_text(rear.length_m, p.units), 14, 0.5);
    text_at(cr, dx - 30, f.y(0) - 14, "REAR", 18, 1, true);
    text_at(cr, dx - 30, f.y(rear.half_m) + 14, "left", 13, 1);
    text_at(cr, dx - 30, f.y(-rear.half_m), "right", 13, 1);

    const double fx = f.x(p.rows.back().x_m), fy = f.y(0);
    set(cr, feed_colour);
    cairo_arc(cr, fx, fy, 7, 0, 2 * draw::pi);
    cairo_fill(cr);
    line(cr, fx + 8, fy - 8, fx + 60, fy - 60, 1.5);
    const std::string balun =
        r.balun_ratio == 1
            ? "no balun: the " + z0_text(r.z0_ohm) + " ohm line across the booms"
            : "balun " + z0_text(r.balun_ratio) + ":1 (" + z0_text(r.z0_ohm * r.balun_ratio) +
                  " to " + z0_text(r.z0_ohm) + " ohm)";
    text_at(cr, fx + 64, fy - 76, "FEED POINT", 15, 0, true);
    set(cr, draw::black);
    text_at(cr, fx + 64, fy - 58, balun, 13);
    text_at(cr, fx + 64, fy - 42, "between booms A and B", 13);
    set(cr, draw::black);
    line(cr, fx + 40, fy + 40, fx + 150, fy + 40, 2);
    arrow_head(cr, fx + 160, fy + 40, 1, 0);
    text_at(cr, fx + 40, fy + 64, "FRONT: the beam", 18, 0, true);
}

// The two booms seen from the rear, one element's halves leaving them,
// and what "half" and "cut" measure.
void draw_end_view(cairo_t* cr, const BuildPlan& p, const Box& box) {
    set(cr, draw::black);
    text_at(cr, box.x, box.y + 14, "End view from the rear: element 1, 3, ...", 14, 0, true);
    text_at(cr, box.x, box.y + 32, "(2, 4, ... the other way round)", 13);
    const double cx = box.x + box.w / 2, ya = box.y + 80, yb = box.y + 130, r = 12;
    const double tip = 150;
    set(cr, boom_a_colour);
    line(cr, cx - r, ya, cx - tip, ya, 3);
    set(cr, boom_b_colour);
    line(cr, cx + r, yb, cx + tip, yb, 3);
    for (const auto& [y, name] : {std::pair{ya, "A"}, std::pair{yb, "B"}}) {
        set(cr, draw::grey);
        cairo_arc(cr, cx, y, r, 0, 2 * draw::pi);
        cairo_fill(cr);
        set(cr, draw::white);
        text_at(cr, cx, y + 5, name, 13, 0.5, true);
    }
    set(cr, draw::black);
    text_at(cr, cx - tip, ya - 8, "left half", 12);
    text_at(cr, cx + tip, yb - 8, "right half", 12, 1);
    set(cr, dimension_colour);
    {
        const draw::Dashed dashed(cr, 4, 3);
        line(cr, cx, ya - 30, cx, yb + 60, 0.8);
    }
    dimension(cr, cx, yb + 30, cx + tip, yb + 30);
    dimension(cr, cx + r, yb + 52, cx + tip, yb + 52);
    dimension(cr, cx + tip + 20, ya, cx + tip + 20, yb);
    set(cr, draw::black);
    text_at(cr, cx + tip / 2, yb + 25, "half", 12, 0.5);
    text_at(cr, cx + tip / 2 + r / 2, yb + 70, "cut", 12, 0.5);
    const std::string spacing =
        p.booms.spacing_m ? length_text(*p.booms.spacing_m, p.units) + " " + unit_name(p.units)
                          : "S";
    text_at(cr, cx + tip + 28, (ya + yb) / 2 - 2, spacing, 12);
    text_at(cr, cx + tip + 28, (ya + yb) / 2 + 13, "centre to centre", 11);
}

void draw_legend(cairo_t* cr, double x, double y) {
    const std::pair<Colour, const char*> entries[] = {
        {boom_a_colour, "half on boom A (upper)"},
        {boom_b_colour, "half on boom B (lower)"},
        {draw::grey, "the booms, seen from above; drawn to scale"}};
    for (const auto& [colour, label] : entries) {
        set(cr, colour);
        line(cr, x, y - 5, x + 30, y - 5, colour.r == draw::grey.r ? 7 : 3);
        set(cr, draw::black);
        text_at(cr, x + 38, y, label, 15);
        x += 38 + draw::text_width(cr, label, 15) + 30;
    }
}

// Lines of monospaced text from (x, y) down, at the size given.
void text_block(cairo_t* cr, double x, double y, const std::vector<std::string>& lines,
                double size) {
    set(cr, draw::black);
    cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    for (const std::string& l : lines) {
        y += size * 1.25;
        cairo_move_to(cr, x, y);
        cairo_show_text(cr, l.c_str());
    }
    cairo_new_path(cr);
}

// The size at which `lines` fit `box`: 0.6 of the size a character across.
double fitting_size(const std::vector<std::string>& lines, const Box& box) {
    std::size_t widest = 1;
    for (const std::string& l : lines) widest = std::max(widest, l.size());
    return std::min({20.0, box.w / (0.61 * double(widest)), box.h / (1.25 * double(lines.size()))});
}

}  // namespace

void draw_build_page(cairo_t* cr, const AntennaRecord& record, const BuildPlan& plan,
                     const SheetLines& lines, double width, double height) {
    set(cr, draw::white);
    cairo_paint(cr);
    set(cr, draw::black);
    text_at(cr, 40, 44, lines.heading.front(), 26, 0, true);
    draw_legend(cr, 40, 80);
    const std::string key[] = {"Above each element:", "its number, full length.",
                               "Below: its position from", "the rear element.",
                               "Lengths in " + unit_words(plan.units) + "."};
    for (int i = 0; i < 5; ++i) text_at(cr, 40, 140 + 19 * i, key[i], 14);
    const double drawing_bottom = height * 0.55;
    const Box array{230, 190, width - 230 - 640, drawing_bottom - 190 - 150};
    const Frame frame = frame_for(plan, array);
    if (!draw_elements(cr, plan, frame)) {
        text_at(cr, 40, 140 + 19 * 5.5, "Elements crowd: only some", 14, 0, true);
        text_at(cr, 40, 140 + 19 * 6.5, "are labelled; the table", 14, 0, true);
        text_at(cr, 40, 140 + 19 * 7.5, "has them all.", 14, 0, true);
    }
    draw_positions(cr, plan, frame);
    draw_ends(cr, record, plan, frame);
    draw_end_view(cr, plan, {width - 490, 60, 380, 240});

    std::vector<std::string> left(lines.heading.begin() + 1, lines.heading.end());
    left.push_back("");
    left.insert(left.end(), lines.closing.begin(), lines.closing.end());
    const Box left_box{40, drawing_bottom + 10, width / 2 - 60, height - drawing_bottom - 40};
    const Box right_box{width / 2 + 20, drawing_bottom + 10, width / 2 - 60, left_box.h};
    // Each column at the size it fits: a long table need not shrink the
    // heading.
    text_block(cr, left_box.x, left_box.y, left, fitting_size(left, left_box));
    text_block(cr, right_box.x, right_box.y, lines.table, fitting_size(lines.table, right_box));
}

}  // namespace analysis::build
