/*
 * Turns the points of a finished sweep into what is reported of them. summarise reduces the points
 * to a Summary: spreads of gain and F/B, SWR maxima, 2:1 ranges and warnings. summary_rows words
 * that Summary row by row, summary_lines flattens the rows to text, and table_text prints the
 * points themselves. The points must come in rising frequency, since the means, crossings and
 * warning runs all work on neighbours. A missing figure travels as NaN: the spreads skip it and
 * the text shows "-". summarise does not set the model's name, the wire warnings or the comparison
 * at twice the segments, so they must be put in the Summary before its rows are made.
 */
#include "analysis/summary.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "analysis/sweep_plan.hpp"

namespace analysis {

namespace {

// Marks a figure that is not there. It fails every ordered comparison, which the negated tests
// below rely on, and fixed() prints it as "-".
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A figure at a frequency between points, linear between the two beside it.
template <typename Get>
double at_frequency(const std::vector<Point>& points, double mhz, Get get) {
    // Needs at least one point. With points at 144 and 146 MHz, 144.5 gives w = 0.25, so three
    // quarters of the value at 144 plus one quarter of the value at 146.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Point& a = points[i];
        const Point& b = points[i + 1];
        // An exact hit returns before any blending: a weight of 0 times an infinite or missing
        // neighbour is NaN and would spoil a good value.
        if (mhz == a.mhz) return get(a);
        if (mhz == b.mhz) return get(b);
        if (mhz > a.mhz && mhz < b.mhz) {
            const double w = (mhz - a.mhz) / (b.mhz - a.mhz);
            return get(a) * (1 - w) + get(b) * w;
        }
    }
    // Reached with a single point or a frequency outside the points. mean_over_frequency asks only
    // for frequencies inside an interval, so it does not end here.
    return get(points.front());
}

// The mean over frequency from `from` to `to` of a value sampled at uneven
// frequencies; intervals with the value missing at an end are left out.
// Between two bands nothing was swept: the mean is over the bands alone.
template <typename Get>
double mean_over_frequency(const std::vector<Point>& points, double from, double to, Get get,
                           const std::vector<FrequencyRange>& bands = {}) {
    // One point makes no interval, so its own value stands for the mean.
    if (points.size() == 1) return get(points[0]);
    double area = 0, span = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        // Two neighbours in different bands span a gap, and a straight line across it would count
        // gain nobody computed.
        if (!bands.empty() && band_of(bands, points[i].mhz) != band_of(bands, points[i + 1].mhz)) {
            continue;
        }
        // Each interval is clipped to the range asked, so from and to need not fall on points.
        const double a = std::max(points[i].mhz, from), b = std::min(points[i + 1].mhz, to);
        if (b <= a) continue;
        const double va = at_frequency(points, a, get), vb = at_frequency(points, b, get);
        if (!std::isfinite(va) || !std::isfinite(vb)) continue;
        // Trapezoids, weighted by width because a refined sweep has uneven steps. Values 10, 12,
        // 12 at 144, 146, 147 MHz, averaged from 145: the first interval gives 11.5 over 1 MHz,
        // the second 12 over 1 MHz, so the mean is 23.5 / 2 = 11.75.
        area += (va + vb) / 2 * (b - a);
        // Only intervals that were counted widen the span, so one left out does not pull the mean
        // towards zero.
        span += b - a;
    }
    return span > 0 ? area / span : nan;
}

template <typename Get>
Spread spread(const std::vector<Point>& points, Get get,
              const std::vector<FrequencyRange>& bands = {}) {
    // Stays all NaN when no point has a finite value, which the text then shows as "-".
    Spread s{{nan, 0}, {nan, 0}, nan};
    for (const Point& p : points) {
        const double v = get(p);
        if (!std::isfinite(v)) continue;
        // Written as a negation so that the first finite value replaces the NaN start; a plain v <
        // NaN would never be true. A tie keeps the earlier point, so the lowest frequency is the
        // one reported.
        if (!(v >= s.min.value)) s.min = {v, p.mhz};
        if (!(v <= s.max.value)) s.max = {v, p.mhz};
    }
    // Takes the first and last point, so callers turn away an empty list before they come here.
    s.mean = mean_over_frequency(points, points.front().mhz, points.back().mhz, get, bands);
    return s;
}

// The ranges where the SWR is at most 2, each end where the SWR crosses 2
// between two points (the point itself when the other's SWR is infinite).
std::vector<FrequencyRange> two_to_one(const std::vector<Point>& points, std::size_t k) {
    // A NaN SWR compares false and so counts as outside the range.
    auto ok = [&](const Point& p) { return p.swr[k] <= 2; };
    auto crossing = [&](const Point& in, const Point& out) {
        if (!std::isfinite(out.swr[k])) return in.mhz;
        // The inner SWR is at most 2 and the outer one above it, so the divisor is positive. SWR
        // 1.8 at 144.0 and 2.3 at 144.5 MHz cross at 144 + 0.5 * 0.2 / 0.5 = 144.2 MHz.
        return in.mhz + (out.mhz - in.mhz) * (2 - in.swr[k]) / (out.swr[k] - in.swr[k]);
    };
    std::vector<FrequencyRange> ranges;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!ok(points[i])) continue;
        // The point before, if there is one, is outside the range: the inner loop below has
        // already used up each run of good points, so a new range cannot begin in the middle of
        // one. A range already good at the first point starts there.
        FrequencyRange r{i > 0 ? crossing(points[i], points[i - 1]) : points[i].mhz, 0};
        while (i + 1 < points.size() && ok(points[i + 1])) ++i;
        // A range still open at the last point ends on that point, since nothing beyond it was
        // swept.
        r.to = i + 1 < points.size() ? crossing(points[i], points[i + 1]) : points[i].mhz;
        ranges.push_back(r);
    }
    return ranges;
}

// Each band's ranges on its own: a range never runs across a gap.
std::vector<FrequencyRange> two_to_one(const std::vector<Point>& points, std::size_t k,
                                       const std::vector<FrequencyRange>& bands) {
    if (bands.size() < 2) return two_to_one(points, k);
    std::vector<FrequencyRange> ranges;
    for (std::size_t b = 0; b < bands.size(); ++b) {
        // Each band is handed on as a sweep of its own, so its first and last points have no
        // neighbour across the gap to interpolate towards. Points in no band match no index and
        // drop out.
        std::vector<Point> inside;
        for (const Point& p : points) {
            if (band_of(bands, p.mhz) == b) inside.push_back(p);
        }
        for (const FrequencyRange& r : two_to_one(inside, k)) ranges.push_back(r);
    }
    return ranges;
}

// Finds the band's points by the index band_of gives its lower end, so the band must be one of
// those in bands. The SWR kept is the one against the first reference impedance.
BandFigures band_figures(const std::vector<Point>& points, const FrequencyRange& band,
                         const std::vector<FrequencyRange>& bands) {
    std::vector<Point> inside;
    for (const Point& p : points) {
        if (band_of(bands, p.mhz) == band_of(bands, band.from)) inside.push_back(p);
    }
    // A band that got no points keeps these NaN figures; its row shows "-" for gain and F/B and
    // leaves the SWR out.
    BandFigures f{band, {{nan, 0}, {nan, 0}, nan}, {{nan, 0}, {nan, 0}, nan}, nan};
    if (inside.empty()) return f;
    f.gain = spread(inside, [](const Point& p) { return p.figures.gain; });
    f.fb = spread(inside, [](const Point& p) { return p.figures.fb; });
    for (const Point& p : inside) {
        // The negation lets the first SWR replace the NaN start.
        if (!p.swr.empty() && !(p.swr[0] <= f.swr_max)) f.swr_max = p.swr[0];
    }
    return f;
}

std::string pad_left(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// Each condition over runs of neighbouring points; the worst value is the
// lowest F/B, the largest offset, the highest SWR.
std::vector<Warning> warnings_of(const SweepResult& sweep, bool beam, int decimals) {
    struct Test {
        Warning::Kind kind;
        double (*value)(const Point&, Direction);
        bool (*bad)(double);
        bool lowest_is_worst;
    };
    // One row per condition: how to get its value from a point, when it is bad, and which way is
    // worse. Without a reference impedance the SWR reads 0, which never warns. A NaN value fails
    // the test too, so a point without an F/B ends a run and does not extend it.
    const Test tests[] = {
        {Warning::LowFrontToBack, [](const Point& p, Direction) { return p.figures.fb; },
         [](double v) { return v < 10; }, true},
        {Warning::BeamOff, [](const Point& p, Direction r) { return beam_offset(p, r); },
         [](double v) { return v > 10; }, false},
        {Warning::HighSwr, [](const Point& p, Direction) { return p.swr.empty() ? 0.0 : p.swr[0]; },
         [](double v) { return v > 2; }, false},
    };
    std::vector<Warning> warnings;
    for (const Test& t : tests) {
        // Front-to-back and beam direction mean nothing for an antenna without a beam; only its
        // SWR is judged.
        if (!beam && t.kind != Warning::HighSwr) continue;
        std::optional<Warning> open;
        std::optional<std::size_t> last_band;
        for (const Point& p : sweep.points) {
            const double v = t.value(p, sweep.reference);
            const std::optional<std::size_t> band = band_of(sweep.bands, p.mhz);
            // Closes the run before this point is judged, so a warning never claims the unswept
            // gap between two bands, even when both sides of it are bad.
            if (open && band != last_band) {
                warnings.push_back(*open);
                open.reset();
            }
            last_band = band;
            if (t.bad(v)) {
                // A run starts as a single point and grows. F/B of 9.5, 8.7 and 9.1 dB at 144,
                // 144.5 and 145 MHz, then 11, gives one warning from 144 to 145 with the worst,
                // 8.7, at 144.5.
                if (!open) open = Warning{t.kind, p.mhz, p.mhz, v, p.mhz, decimals};
                open->to = p.mhz;
                if (t.lowest_is_worst ? v < open->worst : v > open->worst) {
                    open->worst = v;
                    open->worst_mhz = p.mhz;
                }
            } else if (open) {
                warnings.push_back(*open);
                open.reset();
            }
        }
        // A run that lasts to the final point has no good point after it to close it.
        if (open) warnings.push_back(*open);
    }
    // The warnings were gathered condition by condition; this puts them in order of frequency.
    // Being stable, it keeps the table's order, F/B, beam, SWR, for those that start at the same
    // point.
    std::stable_sort(warnings.begin(), warnings.end(),
                     [](const Warning& a, const Warning& b) { return a.from < b.from; });
    return warnings;
}

}  // namespace

// Uses the fewest decimals, one to four, that show the value exactly: 144 gives "144.0", and
// 144.25 fails at one decimal (1442.5 is not whole) and gives "144.25". Past four decimals the
// value is rounded. The tolerance absorbs the binary error of the multiplication.
std::string mhz_text(double mhz) {
    int d = 1;
    while (d < 4 &&
           std::abs(mhz * std::pow(10.0, d) - std::round(mhz * std::pow(10.0, d))) > 1e-6) {
        ++d;
    }
    return fixed(mhz, d);
}

std::string mhz_text(double mhz, int decimals) { return fixed(mhz, decimals); }

std::string db_text(double db) { return fixed(db, 2); }
std::string ohm_text(double ohms) { return fixed(ohms, 1); }
std::string degree_text(double degrees) { return fixed(degrees, 1); }
std::string swr_text(double swr) { return fixed(swr, 2); }

std::string fixed(double value, int decimals) {
    if (std::isnan(value)) return "-";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    // Room for the largest double written out in full, 309 digits with sign and point, and some 89
    // decimals after it. The result of to_chars is not checked, so decimals must stay well below
    // that.
    char buffer[400];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string s(buffer, r.ptr);
    // A small negative value rounds to a signed zero: -0.004 at two decimals is "-0.00" and
    // becomes "0.00". Text with any other digit keeps its sign.
    if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);
    return s;
}

// Without a format to_chars writes the shortest text that reads back as the same number: 50 is
// "50", 37.5 is "37.5". Elevations and whole band ends are written with it too.
std::string z0_text(double z0) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, z0);
    return std::string(buffer, r.ptr);
}

double beam_offset(const Point& p, Direction reference) {
    // Over ground the elevation of the beam moves with frequency, as it
    // must: only its azimuth is judged.
    if (p.elevation) {
        // Azimuth wraps, so the shorter way round counts: 350 and 10 degrees differ by 340, and
        // 360 - 340 = 20 is the offset.
        const double d = std::fmod(std::abs(p.figures.beam.phi - reference.phi), 360.0);
        return std::min(d, 360 - d);
    }
    // In free space the whole direction counts, as the angle between the two unit vectors.
    return angle_between(unit(p.figures.beam), unit(reference));
}

// One count of decimals for all points. The table and the summary both take theirs from here, so a
// frequency reads the same in each.
int frequency_decimals(const std::vector<Point>& points) {
    std::vector<double> mhz;
    for (const Point& p : points) mhz.push_back(p.mhz);
    return shown_decimals(mhz, most_decimals);
}

namespace {

GroundSpreads ground_spreads(const SweepResult& sweep) {
    const std::vector<Point>& pts = sweep.points;
    // The figure is chosen by pointer to member, so one lambda serves all four. Points without
    // elevation figures give NaN and are skipped by spread.
    auto of = [&](double ElevationFigures::*figure) {
        return spread(
            pts, [figure](const Point& p) { return p.elevation ? (*p.elevation).*figure : nan; });
    };
    GroundSpreads g;
    g.takeoff = of(&ElevationFigures::takeoff);
    g.gain = of(&ElevationFigures::gain);
    g.fb = of(&ElevationFigures::fb);
    g.beamwidth = of(&ElevationFigures::beamwidth);
    g.elevations = sweep.elevations;
    for (std::size_t k = 0; k < sweep.elevations.size(); ++k) {
        // gain_at[k] stays paired with elevations[k]; the rows read the two by the same index.
        g.gain_at.push_back(spread(pts, [k](const Point& p) {
            return p.elevation && k < p.elevation->gain_at.size() ? p.elevation->gain_at[k] : nan;
        }));
    }
    for (const Point& p : pts) {
        if (!p.elevation || !p.elevation->high_lobe) continue;
        // The range runs from the first to the last point with such a lobe, and points between
        // them without one fall inside it.
        if (!g.high_lobe) g.high_lobe = FrequencyRange{p.mhz, p.mhz};
        g.high_lobe->to = p.mhz;
        g.high_lobe_elevation = std::max(g.high_lobe_elevation, p.elevation->high_lobe->elevation);
    }
    return g;
}

}  // namespace

Summary summarise(const SweepResult& sweep, std::optional<double> estimate,
                  std::optional<FrequencyRange> band) {
    Summary s;
    const std::vector<Point>& pts = sweep.points;
    s.estimate = estimate;
    s.beam = sweep.beam;
    s.capped = sweep.capped;
    s.cap = sweep.cap;
    s.asked = sweep.asked;
    // Everything below reads the first or last point, so an empty sweep returns with only the
    // fields copied above.
    if (pts.empty()) return s;
    s.decimals = frequency_decimals(pts);
    const std::vector<FrequencyRange>& bands = sweep.bands;
    s.gain = spread(
        pts, [](const Point& p) { return p.figures.gain; }, bands);
    s.fb = spread(
        pts, [](const Point& p) { return p.figures.fb; }, bands);
    // With a single band these lines would only repeat the overall figures.
    if (bands.size() > 1) {
        for (const FrequencyRange& b : bands) s.bands.push_back(band_figures(pts, b, bands));
    }
    // The first point sets how many reference impedances there are, and every point must carry as
    // many SWRs, as the loop indexes them unchecked. The net gains may be fewer, and a missing one
    // becomes NaN.
    const std::size_t z0s = pts[0].swr.size();
    for (std::size_t k = 0; k < z0s; ++k) {
        s.net.push_back(spread(
            pts, [k](const Point& p) { return k < p.net.size() ? p.net[k] : nan; }, bands));
        // Unlike spread, this keeps an infinite SWR, which is then the worst. A tie stays with the
        // lower frequency.
        Extreme worst{pts[0].swr[k], pts[0].mhz};
        for (const Point& p : pts) {
            if (p.swr[k] > worst.value) worst = {p.swr[k], p.mhz};
        }
        s.swr_max.push_back(worst);
        s.two_to_one.push_back(two_to_one(pts, k, bands));
    }
    // The designer's table is of free space: over ground the ground's own
    // reflection adds to the gain, and the two do not compare.
    if (sweep.over_ground) s.estimate.reset();
    if (s.estimate) {
        const FrequencyRange swept{pts.front().mhz, pts.back().mhz};
        // The estimate is compared only where design band and sweep overlap: a band of 144 to 146
        // in a sweep of 145 to 148 MHz is compared from 145 to 146.
        const FrequencyRange over =
            band ? FrequencyRange{std::max(band->from, swept.from), std::min(band->to, swept.to)}
                 : swept;
        if (over.to >= over.from) {
            s.estimate_mean = mean_over_frequency(
                pts, over.from, over.to, [](const Point& p) { return p.figures.gain; }, bands);
            // Kept only when the comparison covers less than the sweep, so that the row names the
            // part it is for.
            if (over.from != swept.from || over.to != swept.to) s.estimate_range = over;
        } else {
            s.estimate.reset();  // no point of the sweep lies in the design band
        }
    }
    // Needs the beam flag and the decimals set above; each warning carries the decimals along for
    // its own text.
    s.warnings = warnings_of(sweep, s.beam, s.decimals);
    if (sweep.over_ground) s.over_ground = ground_spreads(sweep);
    return s;
}

bool any_warning(const Summary& s) { return !s.warnings.empty() || !s.wire_warnings.empty(); }

std::vector<std::string> wire_warnings(const std::vector<WireCheck>& checks, bool elements,
                                       bool deck_extended) {
    std::vector<std::string> lines;
    for (const WireCheck& c : checks) {
        const bool broken = c.fit == WireFit::Broken;
        // A broken wire is always reported. One that needs the extended kernel is reported only
        // when the deck does not ask for it.
        if (!broken && !(c.fit == WireFit::Extended && !deck_extended)) continue;
        std::string line =
            (elements ? "element " : "wire of tag ") + std::to_string(c.element) + ": " + c.reason;
        if (!broken) line += ", and the deck has no EK card";
        lines.push_back(line);
    }
    return lines;
}

RecordFigures record_figures(const SweepResult& sweep, const Summary& s, double reference_ohm) {
    RecordFigures f;
    f.gain_min_dbi = s.gain.min.value;
    f.gain_mean_dbi = s.gain.mean;
    f.gain_max_dbi = s.gain.max.value;
    f.fb_min_db = s.fb.min.value;
    // Worked out again from the impedance against the record's own reference, because the SWRs
    // stored in the points are against the impedances the sweep was given.
    for (const Point& p : sweep.points) f.swr_max = std::max(f.swr_max, swr(p.z, reference_ohm));
    f.points = int(sweep.points.size());
    return f;
}

// Differences are twice minus once, so a positive figure rose with the finer segments: weakest
// gain 9.80 then 9.75 dBi gives -0.05. The SWR is against the first reference impedance and is
// left alone when either run has none.
Convergence convergence(const Summary& once, const Summary& twice) {
    Convergence c;
    c.gain_min_db = twice.gain.min.value - once.gain.min.value;
    if (!once.swr_max.empty() && !twice.swr_max.empty()) {
        c.swr_max = twice.swr_max[0].value - once.swr_max[0].value;
    }
    c.fb_min_db = twice.fb.min.value - once.fb.min.value;
    return c;
}

std::string warning_text(const Warning& w, const std::vector<double>& z0, bool design) {
    auto mhz = [&](double f) { return mhz_text(f, w.decimals); };
    // A run of one point reads "at" its frequency, and the bracket then closes without repeating
    // it; a longer run gives its range and where the worst value lies.
    const std::string range = w.from == w.to ? "at " + mhz(w.from) + " MHz"
                                             : "from " + mhz(w.from) + " to " + mhz(w.to) + " MHz";
    const std::string at = " at " + mhz(w.worst_mhz) + " MHz)";
    switch (w.kind) {
        case Warning::LowFrontToBack:
            return "warning: F/B under 10 dB " + range + " (lowest " + db_text(w.worst) + " dB" +
                   (w.from == w.to ? ")" : at);
        case Warning::BeamOff:
            return std::string("warning: beam more than 10 degrees off ") +
                   (design ? "the boom axis " : "its direction at the lowest frequency ") + range +
                   " (up to " + degree_text(w.worst) + " degrees" + (w.from == w.to ? ")" : at);
        case Warning::HighSwr:
            // The SWR tested in warnings_of is the first one, so the first reference impedance is
            // the one to name.
            return "warning: SWR against " + z0_text(z0.empty() ? 50 : z0[0]) + " ohm above 2 " +
                   range + " (up to " + swr_text(w.worst) + (w.from == w.to ? ")" : at);
    }
    return "";
}

namespace {

// A band's end as the user would write it: 144, 430.5.
std::string band_end(double mhz) { return mhz == std::round(mhz) ? z0_text(mhz) : mhz_text(mhz); }

// The F/B is given only for an antenna with a beam, and the SWR only when one was found.
SummaryRow band_row(const BandFigures& b, bool beam) {
    SummaryRow row{
        SummaryRow::Figure,
        "Band " + band_end(b.band.from) + "-" + band_end(b.band.to) + " MHz",
        {"gain " + db_text(b.gain.min.value) + " to " + db_text(b.gain.max.value) + " dBi"}};
    if (beam) row.items.push_back("F/B at least " + db_text(b.fb.min.value) + " dB");
    if (!std::isnan(b.swr_max)) row.items.push_back("SWR at most " + swr_text(b.swr_max));
    return row;
}

}  // namespace

std::string band_line(const BandFigures& b, bool beam) { return band_row(b, beam).text(); }

// A row without items is its label alone, with no colon; notes and warnings put their whole
// sentence in the label for this reason.
std::string SummaryRow::text() const {
    std::string t = label + (items.empty() ? "" : ": ");
    for (std::size_t i = 0; i < items.size(); ++i) t += (i ? ", " : "") + items[i];
    return t;
}

namespace {

// The rows of the summary, a step each, every frequency in the sweep's
// decimals.
class SummaryRows {
public:
    SummaryRows(const Summary& s, const std::vector<double>& z0) : s_(s), z0_(z0) {}

    void gain() {
        add("Gain dBi", spread_items(s_.gain, true));
        // Bounded by both lists, so a net gain without a reference impedance to name it is not
        // shown.
        for (std::size_t k = 0; k < s_.net.size() && k < z0_.size(); ++k) {
            add("Net gain dBi against " + z0_text(z0_[k]) + " ohm", spread_items(s_.net[k], true));
        }
    }

    // Each band's own line, after the figures over them all.
    void bands() {
        for (const BandFigures& b : s_.bands) rows_.push_back(band_row(b, s_.beam));
    }

    void front_to_back() {
        if (s_.beam) {
            add("F/B dB", spread_items(s_.fb, false));
        } else {
            // Without a beam a small F/B is the good result, so the largest one is shown, as the
            // measure of how far from round the pattern gets.
            add("Pattern", {"omnidirectional", "F/B at most " + db_text(s_.fb.max.value) + " dB"});
        }
    }

    void over_ground() {
        if (!s_.over_ground) return;
        const GroundSpreads& g = *s_.over_ground;
        // The formatter is passed in because angles take one decimal and gains two.
        auto range = [&](const Spread& x, std::string (*form)(double)) {
            return std::vector<std::string>{"min " + form(x.min.value) + " at " + mhz(x.min.mhz),
                                            "max " + form(x.max.value) + " at " + mhz(x.max.mhz)};
        };
        add("Take-off angle deg", range(g.takeoff, degree_text));
        add("Gain at the take-off angle dBi", range(g.gain, db_text));
        for (std::size_t k = 0; k < g.gain_at.size(); ++k) {
            add("Gain at " + z0_text(g.elevations[k]) + " deg elevation dBi",
                range(g.gain_at[k], db_text));
        }
        add("F/B at the take-off angle dB", range(g.fb, db_text));
        add("Azimuth beamwidth at the take-off angle deg", range(g.beamwidth, degree_text));
    }

    void high_lobe() {
        if (!s_.over_ground || !s_.over_ground->high_lobe) return;
        const GroundSpreads& g = *s_.over_ground;
        const std::string where = g.high_lobe->from == g.high_lobe->to
                                      ? "at " + mhz(g.high_lobe->from)
                                      : "from " + mhz_text(g.high_lobe->from, s_.decimals) +
                                            " to " + mhz(g.high_lobe->to);
        rows_.push_back({SummaryRow::Note,
                         "note: a lobe above the main one comes within 3 dB of it " + where +
                             " (up to " + degree_text(g.high_lobe_elevation) +
                             " degrees elevation)",
                         {}});
    }

    void swr() {
        for (std::size_t k = 0; k < s_.swr_max.size() && k < z0_.size(); ++k) {
            const std::string against = "against " + z0_text(z0_[k]) + " ohm";
            add("SWR " + against,
                {"max " + swr_text(s_.swr_max[k].value) + " at " + mhz(s_.swr_max[k].mhz)});
            std::vector<std::string> items;
            double width = 0;
            // summarise adds to two_to_one and swr_max in the same pass, so k means the same
            // impedance in both.
            for (const FrequencyRange& r : s_.two_to_one[k]) {
                items.push_back(mhz_text(r.from, s_.decimals) + " to " + mhz(r.to));
                width += r.to - r.from;
            }
            // The test for empty runs before the push. Ranges of 144.0 to 144.6 and 145.0 to 145.4
            // MHz end with "1.0 MHz in all".
            items.push_back(items.empty() ? "nowhere in the band" : mhz(width) + " in all");
            add("SWR 2:1 " + against, items);
        }
    }

    void estimate() {
        if (!s_.estimate) return;
        // Positive when the designer's table promises more than NEC finds: 12.5 against a mean of
        // 12.1 dBi shows "+0.40 dB". Only the plus is added by hand, as db_text writes the minus.
        const double diff = *s_.estimate - s_.estimate_mean;
        std::string against = "against the NEC mean " + db_text(s_.estimate_mean) + " dBi";
        if (s_.estimate_range) {
            against += " over " + mhz_text(s_.estimate_range->from, s_.decimals) + " to " +
                       mhz(s_.estimate_range->to);
        }
        add("Table estimate " + db_text(*s_.estimate) + " dBi " + against,
            {std::string(diff >= 0 ? "+" : "") + db_text(diff) + " dB"});
    }

    void model() {
        if (!s_.model.empty()) add("Model", {s_.model});
        if (!s_.twice) return;
        auto signed_text = [](double v, const std::string& text) {
            return std::string(v >= 0 ? "+" : "") + text;
        };
        const Convergence& c = *s_.twice;
        add("At twice the segments",
            {"weakest gain " + signed_text(c.gain_min_db, db_text(c.gain_min_db)) + " dB",
             "worst SWR" + (z0_.empty() ? "" : " against " + z0_text(z0_[0]) + " ohm") + " " +
                 signed_text(c.swr_max, swr_text(c.swr_max)),
             "weakest F/B " + signed_text(c.fb_min_db, db_text(c.fb_min_db)) + " dB"});
    }

    void notes_and_warnings(bool design) {
        if (s_.capped) {
            rows_.push_back({SummaryRow::Note,
                             "note: the refinement stopped at " + std::to_string(s_.cap) +
                                 " points, four times the " + std::to_string(s_.asked) +
                                 " asked (--points more)",
                             {}});
        }
        for (const Warning& w : s_.warnings) {
            rows_.push_back({SummaryRow::Warning, warning_text(w, z0_, design), {}});
        }
        for (const std::string& w : s_.wire_warnings) {
            rows_.push_back({SummaryRow::Warning, "warning: " + w, {}});
        }
    }

    // Callable only on an object being given up, since it moves the rows out and leaves the
    // builder spent.
    std::vector<SummaryRow> rows() && { return std::move(rows_); }

private:
    std::string mhz(double f) const { return mhz_text(f, s_.decimals) + " MHz"; }

    std::vector<std::string> spread_items(const Spread& x, bool with_max) const {
        std::vector<std::string> items{"min " + db_text(x.min.value) + " at " + mhz(x.min.mhz),
                                       "mean " + db_text(x.mean)};
        if (with_max) items.push_back("max " + db_text(x.max.value) + " at " + mhz(x.max.mhz));
        return items;
    }

    void add(std::string label, std::vector<std::string> items) {
        rows_.push_back({SummaryRow::Figure, std::move(label), std::move(items)});
    }

    // Held by reference: the summary and the impedances must outlive this object, which
    // summary_rows ensures by keeping it local.
    const Summary& s_;
    const std::vector<double>& z0_;
    std::vector<SummaryRow> rows_;
};

}  // namespace

std::vector<SummaryRow> summary_rows(const Summary& s, const std::vector<double>& z0, bool design) {
    // The order of these calls is the order in which the rows are shown.
    SummaryRows rows(s, z0);
    rows.gain();
    rows.front_to_back();
    rows.over_ground();
    rows.swr();
    rows.bands();
    rows.estimate();
    rows.model();
    rows.notes_and_warnings(design);
    rows.high_lobe();
    return std::move(rows).rows();
}

std::vector<std::string> summary_lines(const Summary& s, const std::vector<double>& z0,
                                       bool design) {
    std::vector<std::string> lines;
    for (const SummaryRow& row : summary_rows(s, z0, design)) lines.push_back(row.text());
    return lines;
}

std::vector<std::string> elevation_cells(const Point& p, const std::vector<double>& elevations) {
    // An infinite figure shows as "-" here, where fixed() alone would print "inf".
    auto shown = [](double v, std::string (*form)(double)) {
        return std::isfinite(v) ? form(v) : std::string("-");
    };
    std::vector<std::string> cells;
    // The count of cells is always four plus one per elevation, with or without figures, so they
    // line up with the heads in table_text.
    if (!p.elevation) return std::vector<std::string>(4 + elevations.size(), "-");
    const ElevationFigures& e = *p.elevation;
    cells = {shown(e.takeoff, degree_text), shown(e.gain, db_text), shown(e.fb, db_text),
             shown(e.beamwidth, degree_text)};
    for (std::size_t k = 0; k < elevations.size(); ++k) {
        cells.push_back(k < e.gain_at.size() ? shown(e.gain_at[k], db_text) : "-");
    }
    return cells;
}

std::string table_text(const SweepResult& sweep, const std::vector<double>& z0) {
    const int decimals = frequency_decimals(sweep.points);
    // Heads and cells are built apart and matched by position alone: a column added here needs its
    // cell at the same place in every row below, or the widths are read from the wrong cells.
    std::vector<std::string> heads{"MHz", "R ohm", "X ohm"};
    for (double z : z0) heads.push_back("SWR " + z0_text(z));
    heads.push_back("Gain dBi");
    for (double z : z0) heads.push_back("Net " + z0_text(z));
    for (const char* h : {"F/B dB", "F/R dB", "Phi", "Theta", "BW E", "BW H"}) heads.push_back(h);
    if (sweep.over_ground) {
        for (const char* h : {"TO deg", "G@TO", "F/B@TO", "BW@TO"}) heads.push_back(h);
        for (double e : sweep.elevations) heads.push_back("G@" + z0_text(e));
    }
    std::vector<std::vector<std::string>> rows;
    for (const Point& p : sweep.points) {
        std::vector<std::string> row{mhz_text(p.mhz, decimals), ohm_text(p.z.real()),
                                     ohm_text(p.z.imag())};
        const Figures& f = p.figures;
        for (std::size_t k = 0; k < z0.size(); ++k) {
            row.push_back(k < p.swr.size() ? swr_text(p.swr[k]) : "-");
        }
        row.push_back(db_text(f.gain));
        for (std::size_t k = 0; k < z0.size(); ++k) {
            row.push_back(k < p.net.size() ? db_text(p.net[k]) : "-");
        }
        for (std::string cell :
             {db_text(f.fb), db_text(f.fr), degree_text(f.beam.phi), degree_text(f.beam.theta),
              degree_text(f.bw_e), degree_text(f.bw_h)}) {
            row.push_back(cell);
        }
        if (sweep.over_ground) {
            for (std::string& cell : elevation_cells(p, sweep.elevations)) row.push_back(cell);
        }
        rows.push_back(row);
    }
    // Widths can be set only once all rows are made: each column is as wide as its head or its
    // longest cell.
    std::vector<std::size_t> width(heads.size());
    for (std::size_t c = 0; c < heads.size(); ++c) {
        width[c] = heads[c].size();
        for (const auto& row : rows) width[c] = std::max(width[c], row[c].size());
    }
    std::string text;
    auto line = [&](const std::vector<std::string>& cells) {
        std::string l;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            l += (c ? "  " : "") + pad_left(cells[c], width[c]);
        }
        text += l + "\n";
    };
    line(heads);
    for (const auto& row : rows) line(row);
    return text;
}

}  // namespace analysis
