// The structure as nec2c segmented it, each segment coloured by its
// current at one frequency, in a plan and an oblique view; and a design's
// active-region map, which shows which elements carry the current at each
// frequency, and so where the array radiates.
#include <algorithm>
#include <cmath>
#include <map>

#include "analysis/summary.hpp"
#include "analysis/sweep_plan.hpp"
#include "sheet/plot_panels.hpp"

namespace analysis {

using namespace draw;

// An explicit frequency comes first, then the worst finite front-to-back figure if the sweep has a
// beam, then the middle of the range. The result is 0 for an empty sweep too, so a caller must
// check before using it as an index.
std::size_t currents_point(const SweepResult& sweep, std::optional<double> at) {
    const auto& pts = sweep.points;
    if (pts.empty()) return 0;
    auto nearest = [&](double mhz) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < pts.size(); ++i) {
            // Strictly nearer, so of two points equally far the earlier one is taken.
            if (std::abs(pts[i].mhz - mhz) < std::abs(pts[best].mhz - mhz)) best = i;
        }
        return best;
    };
    if (at) return nearest(*at);
    if (sweep.beam) {
        std::optional<std::size_t> worst;
        for (std::size_t i = 0; i < pts.size(); ++i) {
            if (std::isfinite(pts[i].figures.fb) &&
                (!worst || pts[i].figures.fb < pts[*worst].figures.fb)) {
                worst = i;
            }
        }
        if (worst) return *worst;
    }
    // The middle in frequency, not in the list: a sweep from 14 to 30 MHz looks for the point
    // nearest 22, however the points are spaced.
    return nearest((pts.front().mhz + pts.back().mhz) / 2);
}

// Keeps the order of the sweep's structure. The share is NaN when the point is out of range, has
// no current for that segment, or has only zero currents; draw_structure reads this as having no
// current to show.
std::vector<DrawnSegment> structure_segments(const SweepResult& sweep, std::size_t point) {
    const std::vector<std::complex<double>>* currents =
        point < sweep.points.size() && !sweep.points[point].currents.empty()
            ? &sweep.points[point].currents
            : nullptr;
    double largest = 0;
    if (currents) {
        for (const auto& i : *currents) largest = std::max(largest, std::abs(i));
    }
    std::vector<DrawnSegment> out;
    for (std::size_t k = 0; k < sweep.structure.size(); ++k) {
        const Segment& s = sweep.structure[k];
        const Vec d = segment_direction(s.alpha, s.beta);
        // The segment is stored by its centre, so the ends lie half a length either way: a centre
        // at x = 1 and a length of 0.5 along x give 0.75 and 1.25.
        const double h = s.length / 2;
        DrawnSegment drawn{{s.x - h * d.x, s.y - h * d.y, s.z - h * d.z},
                           {s.x + h * d.x, s.y + h * d.y, s.z + h * d.z},
                           s.tag,
                           std::numeric_limits<double>::quiet_NaN()};
        if (currents && k < currents->size() && largest > 0) {
            // Magnitude only, against the strongest segment at this point: 0.02 A where the
            // largest is 0.05 gives 0.4.
            drawn.share = std::abs((*currents)[k]) / largest;
        }
        out.push_back(drawn);
    }
    return out;
}

// The vectors run in parallel: tags, lengths and the columns of share follow one element order,
// and share has one row for each sweep point. The drawing functions index them on that basis.
ActiveRegion active_region(const SweepResult& sweep) {
    ActiveRegion a;
    std::map<int, std::vector<std::size_t>> by_tag;  // segment indexes
    // The map sorts by tag, so the order in which tags first appear in the structure is kept
    // separately.
    std::vector<int> order;
    for (std::size_t k = 0; k < sweep.structure.size(); ++k) {
        const int tag = sweep.structure[k].tag;
        if (!by_tag.count(tag)) order.push_back(tag);
        by_tag[tag].push_back(k);
    }
    std::vector<std::size_t> feed;
    for (int tag : order) {
        const auto& segments = by_tag[tag];
        double length = 0;
        for (std::size_t k : segments) length += sweep.structure[k].length;
        a.tags.push_back(tag);
        a.lengths.push_back(length);
        // Takes the middle segment in list order as the feed point: index 10 of 21 segments, and
        // also of 20.
        feed.push_back(segments[segments.size() / 2]);
    }
    for (const Point& p : sweep.points) {
        std::vector<double> at(feed.size(), std::numeric_limits<double>::quiet_NaN());
        double largest = 0;
        for (std::size_t e = 0; e < feed.size(); ++e) {
            if (feed[e] < p.currents.size()) {
                at[e] = std::abs(p.currents[feed[e]]);
                largest = std::max(largest, at[e]);
            }
        }
        // Scaled within one frequency, so each column of the map reaches 1 at its strongest
        // element, and levels of different frequencies cannot be compared. A missing current stays
        // NaN, and so does a whole row without any current.
        for (double& v : at)
            v = largest > 0 ? v / largest : std::numeric_limits<double>::quiet_NaN();
        a.share.push_back(at);
    }
    return a;
}

namespace {

struct Flat {
    double u, v;
};

// How the view lays the deck's axes on the page.
struct Projection {
    View view;
    int across = 0, up = 1;  // the plan's axes: the two the structure spreads most along
    Flat of(const Vec& p) const {
        if (view == View::Plan) {
            // Takes the coordinates by axis number, as chosen by projection.
            const double c[] = {p.x, p.y, p.z};
            return {c[across], c[up]};
        }
        // From 35 degrees round from x and 25 above the xy plane.
        const double az = 35 * pi / 180, el = 25 * pi / 180;
        // A parallel projection, without perspective: a unit along z becomes 0.91 straight up, and
        // a unit along x becomes 0.57 to the left and 0.35 down.
        return {-std::sin(az) * p.x + std::cos(az) * p.y, -std::cos(az) * std::sin(el) * p.x -
                                                              std::sin(az) * std::sin(el) * p.y +
                                                              std::cos(el) * p.z};
    }
};

// Finds the structure's extent on each deck axis and picks the two widest for the plan. The
// oblique view does not use them.
Projection projection(const std::vector<DrawnSegment>& segments, View view) {
    Projection pr{view};
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (const DrawnSegment& s : segments) {
        for (const Vec& p : {s.a, s.b}) {
            const double c[] = {p.x, p.y, p.z};
            for (int k = 0; k < 3; ++k)
                lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
        }
    }
    int axes[] = {0, 1, 2};
    // The sort is stable and ignores differences up to 1e-12, so rounding noise does not swap axes
    // of equal spread; x then comes before y, and y before z.
    std::stable_sort(std::begin(axes), std::end(axes),
                     [&](int a, int b) { return hi[a] - lo[a] > hi[b] - lo[b] + 1e-12; });
    // The lower axis always goes across. Spreads of 2, 10 and 0 sort as y, x, z, yet x still runs
    // across and y up.
    pr.across = std::min(axes[0], axes[1]);
    pr.up = std::max(axes[0], axes[1]);
    return pr;
}

// The pixels of a flat point, the drawing fitted to the area at one scale.
struct Fit {
    double scale, cx, cy, u0, v0;
    double x(Flat f) const { return cx + (f.u - u0) * scale; }
    double y(Flat f) const { return cy - (f.v - v0) * scale; }
};

// One scale for both directions keeps the proportions, and the tighter one decides: 10 by 5 metres
// in 400 by 300 pixels gives min(40, 60) = 40 pixels a metre. The middle of the extent goes to the
// middle of the area.
Fit fit(const std::vector<DrawnSegment>& segments, const Projection& pr, const Box& area) {
    double ulo = 1e300, uhi = -1e300, vlo = 1e300, vhi = -1e300;
    for (const DrawnSegment& s : segments) {
        for (const Vec& p : {s.a, s.b}) {
            const Flat f = pr.of(p);
            ulo = std::min(ulo, f.u), uhi = std::max(uhi, f.u);
            vlo = std::min(vlo, f.v), vhi = std::max(vhi, f.v);
        }
    }
    // A straight wire can have no extent in one direction; the floor avoids a division by zero and
    // leaves the scale to the other direction.
    const double su = std::max(uhi - ulo, 1e-9), sv = std::max(vhi - vlo, 1e-9);
    const double scale = std::min(area.w / su, area.h / sv);
    return {scale, area.x + area.w / 2, area.y + area.h / 2, (ulo + uhi) / 2, (vlo + vhi) / 2};
}

void arrow(cairo_t* cr, double x0, double y0, double x1, double y1, const std::string& label) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
    // The angle is taken in page coordinates, as are the points, so the head fits without turning
    // y round. Its sides are 7 pixels long, 0.4 radians either side of the shaft.
    const double a = std::atan2(y1 - y0, x1 - x0);
    cairo_move_to(cr, x1, y1);
    cairo_line_to(cr, x1 - 7 * std::cos(a - 0.4), y1 - 7 * std::sin(a - 0.4));
    cairo_line_to(cr, x1 - 7 * std::cos(a + 0.4), y1 - 7 * std::sin(a + 0.4));
    cairo_close_path(cr);
    cairo_fill(cr);
    text_at(cr, x1 + 6 * std::cos(a) - 3, y1 + 6 * std::sin(a) + 4, label, 11);
}

// The deck's axes as they lie in the view, at a corner.
void axes_key(cairo_t* cr, const Projection& pr, double x, double y) {
    set(cr, grey);
    cairo_set_line_width(cr, 1.5);
    const char* names[] = {"x", "y", "z"};
    const Vec units[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int k = 0; k < 3; ++k) {
        if (pr.view == View::Plan && k != pr.across && k != pr.up) continue;
        const Flat f = pr.of(units[k]);
        // In the oblique view the shortest axis, x, still measures 0.67, so at the present angles
        // this drops none.
        if (std::hypot(f.u, f.v) < 0.2) continue;  // along the line of sight
        arrow(cr, x, y, x + 28 * f.u, y - 28 * f.v, names[k]);
    }
}

// A bar of a round length under the plan, for its scale.
void scale_bar(cairo_t* cr, const Fit& f, double x, double y) {
    // Asks for a round length near 80 pixels: at 40 pixels a metre the target is 2 metres. The bar
    // is then drawn from the rounded length, so it agrees with its label.
    const double target = 80 / f.scale;  // metres in 80 pixels
    const double metres = nice_step(target, 1);
    set(cr, black);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + metres * f.scale, y);
    cairo_stroke(cr);
    text_at(cr, x + metres * f.scale + 6, y + 4, fixed(metres, metres < 1 ? 2 : 0) + " m", 11);
}

}  // namespace

void draw_structure(cairo_t* cr, const PlotSheet& sheet, const Box& box, View view) {
    const SweepResult& sweep = *sheet.sweep;
    const std::size_t point = currents_point(sweep, sheet.at);
    std::vector<DrawnSegment> segments = structure_segments(sweep, point);
    panel_title(cr, box, view == View::Plan ? "Structure, plan" : "Structure, oblique");
    // The title is already drawn, so an empty panel still says what it is. The check on points
    // also protects the indexing by point below.
    if (segments.empty() || sweep.points.empty()) return;
    const Projection pr = projection(segments, view);
    const Box area{box.x + 20, box.y + 52, box.w - 40, box.h - 52 - 64};
    const Fit f = fit(segments, pr, area);

    set(cr, black);
    // Read before the sort, which moves any segment without a share to the front.
    const bool currents = std::isfinite(segments.front().share);
    text_at(cr, box.x + box.w / 2, box.y + 38,
            currents ? "nec2c's segments, currents at " + mhz_label(sweep, sweep.points[point].mhz)
                     : "nec2c's segments",
            11, 0.5);
    // The strongest currents last, on top.
    auto key = [](const DrawnSegment& s) { return std::isnan(s.share) ? -1.0 : s.share; };
    std::stable_sort(segments.begin(), segments.end(),
                     [&](const auto& a, const auto& b) { return key(a) < key(b); });
    // Round ends close the notches where segments meet at an angle. The cap is put back afterwards
    // because no guard restores it here.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 3);
    for (const DrawnSegment& s : segments) {
        set(cr, heat(s.share));
        const Flat a = pr.of(s.a), b = pr.of(s.b);
        cairo_move_to(cr, f.x(a), f.y(a));
        cairo_line_to(cr, f.x(b), f.y(b));
        cairo_stroke(cr);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // The feed point.
    const int fed = sweep.points[point].source_segment;
    // Source segments count from 1, so segment 1 is index 0. The position comes from the sweep's
    // structure because the local list has been reordered by current.
    if (fed >= 1 && std::size_t(fed) <= sweep.structure.size()) {
        const Segment& s = sweep.structure[std::size_t(fed) - 1];
        const Flat c = pr.of({s.x, s.y, s.z});
        set(cr, black);
        cairo_set_line_width(cr, 1.5);
        cairo_arc(cr, f.x(c), f.y(c), 6, 0, 2 * pi);
        cairo_stroke(cr);
    }
    axes_key(cr, pr, box.x + 30, box.y + box.h - 30);
    // Only the plan gets a bar, since the oblique view shortens lengths differently by direction.
    if (view == View::Plan) scale_bar(cr, f, box.x + box.w - 170, box.y + box.h - 26);
    if (currents) heat_bar(cr, box.x + 90, box.y + box.h - 52, box.w - 180, "|I|");
}

namespace {

// The map's frame: frequency across, the elements up, one band each.
struct MapFrame {
    Box f;
    Axis x;
    std::size_t elements;
    double px(double mhz) const { return f.x + x.share(mhz) * f.w; }
    // Element 0 lies at the bottom. With 10 elements in 200 pixels its centre is 10 pixels above
    // the lower edge, and py(0.5) gives the top of its band, 20 above.
    double py(double element) const { return f.y + f.h - (element + 0.5) / double(elements) * f.h; }
};

// Whether two frequencies lie in one band of the sweep (a cell or a line
// never reaches across the gap between two bands).
bool one_band(const SweepResult& sweep, double a, double b) {
    return band_of(sweep.bands, a) == band_of(sweep.bands, b);
}

void map_cells(cairo_t* cr, const MapFrame& m, const ActiveRegion& a, const SweepResult& sweep) {
    const std::vector<Point>& pts = sweep.points;
    // Laid down first; the cells then cover the bands and leave the grey showing in the gaps.
    if (sweep.bands.size() > 1) {  // between the bands: nothing computed
        set(cr, grey, 0.35);
        cairo_rectangle(cr, m.f.x, m.f.y, m.f.w, m.f.h);
        cairo_fill(cr);
    }
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const double f = pts[i].mhz;
        const bool before = i && one_band(sweep, pts[i - 1].mhz, f);
        const bool after = i + 1 < pts.size() && one_band(sweep, f, pts[i + 1].mhz);
        // A cell reaches half way to each neighbour in its band: for 14.0, 14.1 and 14.2 MHz the
        // middle one covers 14.05 to 14.15. At a band's edge it stops at its own frequency.
        const double lo = before ? (pts[i - 1].mhz + f) / 2 : f;
        const double hi = after ? (f + pts[i + 1].mhz) / 2 : f;
        // At least one pixel wide, so that a point without neighbours in its band still shows.
        const double x0 = m.px(lo), x1 = std::max(m.px(hi), x0 + 1);
        for (std::size_t e = 0; e < m.elements; ++e) {
            set(cr, heat(a.share[i][e]));
            // Starts at the upper edge of the element's band. The extra half pixel makes
            // neighbouring cells overlap and hides the seams between them.
            cairo_rectangle(cr, x0, m.py(double(e) + 0.5), x1 - x0 + 0.5,
                            m.f.h / double(m.elements) + 0.5);
            cairo_fill(cr);
        }
    }
}

// Where an element is half a wavelength long: where the array should
// radiate from.
void half_wave_line(cairo_t* cr, const MapFrame& m, const ActiveRegion& a,
                    const SweepResult& sweep) {
    set(cr, white);
    cairo_set_line_width(cr, 2);
    // Must outlive the stroke at the end, since cairo applies the dash pattern when it strokes,
    // not when the path is built.
    const Dashed dashed(cr, 6, 4);
    bool pen = false;
    std::optional<double> last;
    for (const Point& p : sweep.points) {
        if (last && !one_band(sweep, *last, p.mhz)) pen = false;
        last = p.mhz;
        // Wavelength in metres is 299.792458 over the frequency in MHz, so 30 MHz gives a half
        // wave of about 5.00 metres.
        const double half = 299.792458 / p.mhz / 2;
        std::optional<double> at;
        for (std::size_t e = 0; e + 1 < m.elements && !at; ++e) {
            const double l0 = a.lengths[e], l1 = a.lengths[e + 1];
            // The product is zero or negative when the half wave lies between the two lengths,
            // whichever is longer. Between 5.5 and 4.5 metres, a half wave of 5 falls at 0.5, half
            // way from one element to the next. Equal lengths are left out, as they would divide
            // by zero, and the first pair that fits wins.
            if ((half - l0) * (half - l1) <= 0 && l0 != l1)
                at = double(e) + (half - l0) / (l1 - l0);
        }
        if (!at) {
            // No pair brackets this frequency, so the line breaks here and starts afresh at the
            // next one that fits.
            pen = false;
            continue;
        }
        pen ? cairo_line_to(cr, m.px(p.mhz), m.py(*at)) : cairo_move_to(cr, m.px(p.mhz), m.py(*at));
        pen = true;
    }
    cairo_stroke(cr);
}

void map_axes(cairo_t* cr, const MapFrame& m, const ActiveRegion& a) {
    const Box& f = m.f;
    set(cr, black);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, f.x, f.y, f.w, f.h);
    cairo_stroke(cr);
    for (double v : ticks(m.x)) text_at(cr, m.px(v), f.y + f.h + 15, tick_label(m.x, v), 11, 0.5);
    text_at(cr, f.x + f.w / 2, f.y + f.h + 32, "Frequency (MHz)", 12, 0.5);
    // Thins the labels on a large array: 30 elements are labelled at every second one, and fewer
    // than 24 at each.
    const std::size_t every = std::max<std::size_t>(1, m.elements / 12);
    for (std::size_t e = 0; e < m.elements; e += every) {
        // The label is the deck's tag, which need not equal the element's position in the map.
        text_at(cr, f.x - 6, m.py(double(e)) + 4, std::to_string(a.tags[e]), 11, 1);
    }
    vertical_text(cr, f.x - 44, f.y + f.h / 2, "element (tag)", 12);
}

}  // namespace

void draw_active_region(cairo_t* cr, const PlotSheet& sheet, const Box& box) {
    const auto& pts = sheet.sweep->points;
    const ActiveRegion a = active_region(*sheet.sweep);
    panel_title(cr, box, "Active region: the current at each element's feed point");
    // The frame needs a first and a last point, and at least one element to divide its height by.
    if (a.tags.empty() || pts.empty()) return;
    const MapFrame m{{box.x + 70, box.y + 40, box.w - 100, box.h - 40 - 76},
                     frequency_axis(pts.front().mhz, pts.back().mhz),
                     a.tags.size()};
    // The cells fill the whole frame, so the half-wave line and the axes have to come after them.
    map_cells(cr, m, a, *sheet.sweep);
    half_wave_line(cr, m, a, *sheet.sweep);
    map_axes(cr, m, a);
    heat_bar(cr, m.f.x, box.y + box.h - 30, m.f.w * 0.6, "|I| at the feed point, each frequency");
    legend(cr, m.f.x + m.f.w * 0.65, box.y + box.h - 22, m.f.w * 0.35,
           {{"half a wavelength long", grey, true}});
}

}  // namespace analysis
