/*
 * Plans the pattern cuts that pass through a beam, writes the nec2c cards for them, and measures
 * the beam's figures on the results. plan_cuts picks two cut lines and, in free space, perhaps a
 * turn of the structure; the card methods and grid_card put these into card text. Samples that
 * come back from a turned structure pass through Rotation::back, in turned_back or make_cut, so
 * analyse compares all directions in the deck's own axes. A Cut keeps its t values in the turned
 * axes and its samples in the deck's. NaN stands for a figure that cannot be measured.
 */
#include "nec/pattern.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

#include "nec/deck.hpp"

namespace analysis {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
double rad(double deg) { return deg * pi / 180; }
double deg(double rad) { return rad * 180 / pi; }

double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec cross(Vec a, Vec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double norm(Vec a) { return std::sqrt(dot(a, a)); }

// fmod keeps the sign of its argument, so -30 stays -30 and becomes 330 here. A tiny negative
// angle can round to exactly 360 in the addition.
double wrap360(double a) {
    a = std::fmod(a, 360.0);
    return a < 0 ? a + 360 : a;
}

// Cut samples one degree apart; a wider gap (a ground plane's missing
// half, or the end of a meridian) stops a walk round the cut.
constexpr double widest_step = 1.5;

// The neighbour of sample i in the direction (+1 or -1) and the distance
// to it, or nullopt at a gap.
std::optional<std::pair<std::size_t, double>> neighbour(const Cut& c, std::size_t i, int dir) {
    // The cut must hold at least one sample. With just one, the neighbour is the sample itself at
    // a gap of 360, which counts as a gap and gives nullopt.
    const std::size_t n = c.t.size();
    std::size_t j;
    double gap;
    if (dir > 0) {
        j = i + 1 == n ? 0 : i + 1;
        // Past the last sample the walk goes on at the first: from t = 359 to t = 0 the gap is 0 +
        // 360 - 359 = 1.
        gap = j == 0 ? c.t[0] + 360 - c.t[i] : c.t[j] - c.t[i];
    } else {
        j = i == 0 ? n - 1 : i - 1;
        gap = i == 0 ? c.t[0] + 360 - c.t[j] : c.t[i] - c.t[j];
    }
    if (gap > widest_step) return std::nullopt;
    return std::pair{j, gap};
}

// From the top, the distance along the cut to where the gain falls below
// `level`, or NaN when it never does before a gap or all the way round.
double walk_down(const Cut& c, std::size_t top, int dir, double level) {
    // Each step either crosses the level or adds its whole gap. With level 7, a step of 1 degree
    // from 7.5 to 6.5 dBi crosses at 0.5 / 1, half a degree on. The step count is bounded by the
    // samples, so a cut that never falls ends after one round.
    double distance = 0;
    std::size_t k = top;
    for (std::size_t steps = 0; steps < c.t.size(); ++steps) {
        const auto next = neighbour(c, k, dir);
        if (!next) return nan;
        const auto [j, gap] = *next;
        if (c.gain[j] < level) {
            // Into a direction without field the power falls to nothing:
            // the crossing is interpolated in power, not in dB.
            const double part = std::isfinite(c.gain[j])
                                    ? (c.gain[k] - level) / (c.gain[k] - c.gain[j])
                                    : 1 - std::pow(10.0, (level - c.gain[k]) / 10);
            return distance + gap * part;
        }
        distance += gap;
        k = j;
    }
    return nan;
}

// The largest dot product of unit vectors is the smallest angle, so no arc cosine is needed, and
// phi 359 and 1 compare as near. Ties keep the first sample. An empty cut gives 0, which is no
// valid index, so callers check the size first.
std::size_t nearest(const Cut& c, Vec v) {
    std::size_t best = 0;
    double best_dot = -2;
    for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const double d = dot(unit({c.samples[i].theta, c.samples[i].phi}), v);
        if (d > best_dot) best_dot = d, best = i;
    }
    return best;
}

}  // namespace

Vec unit(Direction d) {
    const double t = rad(d.theta), p = rad(d.phi);
    return {std::sin(t) * std::cos(p), std::sin(t) * std::sin(p), std::cos(t)};
}

Vec segment_direction(double alpha, double beta) {
    const double a = rad(alpha), b = rad(beta);
    return {std::cos(a) * std::cos(b), std::cos(a) * std::sin(b), std::sin(a)};
}

// atan2 of the sine and cosine parts stays accurate near 0 and 180 degrees, where acos of the dot
// product loses figures. The lengths of a and b cancel, so they need not be unit vectors.
double angle_between(Vec a, Vec b) { return deg(std::atan2(norm(cross(a, b)), dot(a, b))); }

std::string CutLine::card() const {
    if (meridian) {
        // Starting at the fraction makes the 1 degree steps land on theta itself: 37.25 gives
        // start 0.25 and 180 samples, 0.25 to 179.25, while a whole theta gives 181, both poles
        // included. The two phis, 180 apart, make the full circle.
        const double start = theta - std::floor(theta);
        const int count = int(std::floor((half ? 90 : 180) - start + 1e-9)) + 1;
        return "RP 0 " + std::to_string(count) + " 2 1000 " + card_number(start) + " " +
               card_number(wrap360(phi)) + " 1 180";
    }
    const double start = phi - std::floor(phi);
    return "RP 0 1 " + std::string(half ? "181" : "360") + " 1000 " + card_number(theta) + " " +
           card_number(start) + " 0 1";
}

std::string Rotation::card() const {
    return "GM 0 0 " + card_number(x) + " " + card_number(y) + " " + card_number(z) + " 0 0 0 0";
}

namespace {

// v turned about x, then y, then z (right-handed), or back again.
Vec turn(Vec v, const Rotation& r, bool backwards) {
    // Turns do not commute, so going back takes the negated angles in the reverse order: z, y, x.
    auto about = [](Vec v, int axis, double degrees) {
        const double c = std::cos(rad(degrees)), s = std::sin(rad(degrees));
        switch (axis) {
            case 0: return Vec{v.x, c * v.y - s * v.z, s * v.y + c * v.z};
            case 1: return Vec{c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
            default: return Vec{c * v.x - s * v.y, s * v.x + c * v.y, v.z};
        }
    };
    if (!backwards) return about(about(about(v, 0, r.x), 1, r.y), 2, r.z);
    return about(about(about(v, 2, -r.z), 1, -r.y), 0, -r.x);
}

Direction direction_of(Vec v) {
    // Rounding can leave v.z just beyond 1, where acos would give NaN.
    const double theta = deg(std::acos(std::clamp(v.z, -1.0, 1.0)));
    const double phi = std::hypot(v.x, v.y) < 1e-12 ? 0 : wrap360(deg(std::atan2(v.y, v.x)));
    // Whole hundredths where the turn gives them back, as nec2c prints them.
    auto tidy = [](double a) {
        const double r = std::round(a * 100) / 100;
        return std::abs(a - r) < 1e-7 ? r : a;
    };
    // A phi such as 359.99999999 tidies to 360 and is given as 0, so that one direction has one
    // phi.
    return {tidy(theta), tidy(phi) == 360 ? 0 : tidy(phi)};
}

Vec normalised(Vec v) {
    const double n = norm(v);
    return {v.x / n, v.y / n, v.z / n};
}

}  // namespace

Direction Rotation::back(Direction turned) const {
    if (none()) return turned;
    return direction_of(turn(unit(turned), *this, true));
}

Direction Rotation::to(Direction own) const {
    if (none()) return own;
    return direction_of(turn(unit(own), *this, false));
}

Vec Rotation::back_vector(Vec turned) const { return none() ? turned : turn(turned, *this, true); }

Rotation rotation_onto_axes(Vec beam, Vec wire) {
    const Vec e1 = normalised(beam);
    Vec across{wire.x - dot(wire, e1) * e1.x, wire.y - dot(wire, e1) * e1.y,
               wire.z - dot(wire, e1) * e1.z};
    if (norm(across) < 1e-9) {
        // A wire along the beam: any plane through the beam will do.
        across = cross(std::abs(e1.z) < 0.9 ? Vec{0, 0, 1} : Vec{1, 0, 0}, e1);
    }
    const Vec e2 = normalised(across);
    const Vec e3 = cross(e1, e2);
    // The matrix with rows e1, e2, e3 as Rz(z) Ry(y) Rx(x).
    Rotation r;
    // In Rz Ry Rx the last row is (-sin y, cos y sin x, cos y cos x) and the first column starts
    // cos z cos y, sin z cos y. The angles below are read from those entries.
    const double sin_y = -e3.x;
    r.y = deg(std::asin(std::clamp(sin_y, -1.0, 1.0)));
    // With y at 90 or -90 degrees cos y vanishes, and x and z turn about the same line. Then x
    // stays 0 and z takes the whole turn.
    if (std::abs(sin_y) < 1 - 1e-12) {
        r.x = deg(std::atan2(e3.y, e3.z));
        r.z = deg(std::atan2(e2.x, e1.x));
    } else {
        r.z = deg(std::atan2(-e1.y, e2.y));
    }
    // The card's own figures, so that the turn back is the turn nec2c made.
    r.x = std::stod(card_number(r.x));
    r.y = std::stod(card_number(r.y));
    r.z = std::stod(card_number(r.z));
    return r;
}

CutPlan plan_cuts(Direction beam, Vec wire, bool free_space) {
    beam.phi = wrap360(beam.phi);
    const double t = rad(beam.theta), p = rad(beam.phi);
    const Vec along_theta{std::cos(t) * std::cos(p), std::cos(t) * std::sin(p), -std::sin(t)};
    const Vec along_phi{-std::sin(p), std::cos(p), 0};
    const CutLine meridian{true, beam.theta, beam.phi};
    const CutLine cone{false, beam.theta, beam.phi};
    const bool level = std::abs(beam.theta - 90) < 1e-6;
    const Vec b = unit(beam);
    // The part of the wire's direction square to the beam; it alone decides how the E plane lies.
    // Its length is near 0 when the wire points along the beam, and then neither exact case below
    // may apply.
    const Vec w{wire.x - dot(wire, b) * b.x, wire.y - dot(wire, b) * b.y,
                wire.z - dot(wire, b) * b.z};
    const double across = norm(w);
    // Exact without a turn: a level beam, the wire along or across the horizon.
    if (level && across > 1e-9 && std::abs(dot(w, along_theta)) < 1e-9 * across)
        return {cone, meridian, {}};
    if (level && across > 1e-9 && std::abs(dot(w, along_phi)) < 1e-9 * across)
        return {meridian, cone, {}};
    if (free_space) {
        return {{false, 90, 0}, {true, 90, 0}, rotation_onto_axes(b, wire)};
    }
    // Within a degree of the z axis a cone shrinks to a tiny circle round it, so two meridians 90
    // degrees apart serve instead, the first one along the wire.
    if (std::abs(std::sin(t)) < std::sin(rad(1))) {
        // Along the z axis every meridian passes through the beam.
        const double phi =
            std::hypot(wire.x, wire.y) < 1e-9 ? 0 : wrap360(deg(std::atan2(wire.y, wire.x)));
        return {{true, beam.theta, phi}, {true, beam.theta, wrap360(phi + 90)}, {}};
    }
    if (std::abs(dot(wire, along_phi)) >= std::abs(dot(wire, along_theta)))
        return {cone, meridian, {}};
    return {meridian, cone, {}};
}

Pattern turned_back(const Pattern& pattern, const Rotation& rotation) {
    if (rotation.none()) return pattern;
    Pattern out;
    out.reserve(pattern.size());
    for (const Sample& s : pattern) {
        const Direction d = rotation.back({s.theta, s.phi});
        out.push_back({d.theta, d.phi, s.gain});
    }
    return out;
}

std::string grid_card(double step, bool quarter) {
    // A step of 2 gives 91 by 180 samples, phi 360 being phi 0 again. The quarter gives 46 by 91,
    // with phi 180 kept because it is an edge of the quarter.
    const int thetas = int(std::lround((quarter ? 90 : 180) / step)) + 1;
    const int phis = int(std::lround((quarter ? 180 : 360) / step)) + (quarter ? 1 : 0);
    return "RP 0 " + std::to_string(thetas) + " " + std::to_string(phis) + " 1000 0 0 " +
           card_number(step) + " " + card_number(step);
}

Pattern mirrored(const Pattern& quarter) {
    Pattern all;
    all.reserve(quarter.size() * 4);
    for (const Sample& s : quarter) {
        // A sample at (30, 40) yields (30, 40), (30, 320), (150, 40) and (150, 320). One on a
        // mirror plane, at theta 90 or phi 0 or 180, yields the same direction twice; sorting
        // brings such pairs together for unique to drop.
        for (double theta : {s.theta, 180 - s.theta}) {
            for (double phi : {s.phi, 360 - s.phi}) all.push_back({theta, wrap360(phi), s.gain});
        }
    }
    std::sort(all.begin(), all.end(), [](const Sample& a, const Sample& b) {
        return a.phi != b.phi ? a.phi < b.phi : a.theta < b.theta;
    });
    const auto same = [](const Sample& a, const Sample& b) {
        return std::abs(a.theta - b.theta) < 1e-9 && std::abs(a.phi - b.phi) < 1e-9;
    };
    all.erase(std::unique(all.begin(), all.end(), same), all.end());
    return all;
}

Cut make_cut(const CutLine& line, const Pattern& pattern, const Rotation& rotation) {
    std::vector<std::pair<double, Sample>> points;
    for (Sample s : pattern) {
        double t;
        if (line.meridian) {
            const double off = std::abs(wrap360(s.phi - line.phi + 180) - 180);
            t = off < 90 ? s.theta : 360 - s.theta;
        } else {
            t = s.phi;
        }
        const Direction own = rotation.back({s.theta, s.phi});
        points.push_back({wrap360(t), {own.theta, own.phi, s.gain}});
    }
    // Stable, so that of samples at the same t the one that came first in the pattern is kept
    // below.
    std::stable_sort(points.begin(), points.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Cut cut{line, {}, {}, {}};
    for (const auto& [t, s] : points) {
        if (!cut.t.empty() && t - cut.t.back() < 1e-6) continue;  // the poles, twice
        cut.t.push_back(t);
        cut.gain.push_back(s.gain);
        cut.samples.push_back(s);
    }
    // The ends of the list may also be one point, such as t = 0 and t = 359.9999999; a repeat
    // there would add a false step to a walk round.
    if (cut.t.size() > 1 && cut.t.front() + 360 - cut.t.back() < 1e-6) {
        cut.t.pop_back();
        cut.gain.pop_back();
        cut.samples.pop_back();
    }
    return cut;
}

bool on_cut(const Cut& cut, Direction d) {
    if (cut.samples.empty()) return false;
    const Sample& s = cut.samples[nearest(cut, unit(d))];
    return angle_between(unit({s.theta, s.phi}), unit(d)) < 0.02;
}

double beamwidth(const Cut& cut, Direction beam) {
    if (cut.t.size() < 3) return nan;
    // The nearest sample may lie on the lobe's flank, so the loop climbs to its top. Each move
    // needs a strictly higher gain, so it cannot circle on a flat top.
    std::size_t top = nearest(cut, unit(beam));
    for (bool climbed = true; climbed;) {
        climbed = false;
        for (int dir : {+1, -1}) {
            const auto next = neighbour(cut, top, dir);
            if (next && cut.gain[next->first] > cut.gain[top]) {
                top = next->first;
                climbed = true;
                break;
            }
        }
    }
    const double level = cut.gain[top] - 3;
    const double width = walk_down(cut, top, -1, level) + walk_down(cut, top, +1, level);
    // A side without a crossing makes the sum NaN, which fails the comparison too. A sum of 360 or
    // more is no lobe's width either.
    return width < 360 ? width : nan;
}

Figures analyse(const std::vector<const Pattern*>& patterns, const Cut& e, const Cut& h,
                bool over_ground) {
    Figures f;
    const Sample* best = nullptr;
    for (const Pattern* p : patterns) {
        for (const Sample& s : *p) {
            if (has_field(s) && (!best || s.gain > best->gain)) best = &s;
        }
    }
    // With no sample, or none with a field, there is no beam to measure from, so every figure is
    // NaN.
    if (!best) return {nan, {nan, nan}, nan, nan, nan, nan};
    f.gain = best->gain;
    f.beam = {best->theta, best->phi};
    const Vec b = unit(f.beam);
    const Vec back = over_ground ? unit({f.beam.theta, f.beam.phi + 180}) : Vec{-b.x, -b.y, -b.z};

    // Nearest the back is the largest projection on it; more than 90
    // degrees from the beam is a negative projection on the beam.
    const Sample* opposite = nullptr;
    // Below any dot product of unit vectors, so the first sample is taken; there is at least one,
    // since best was found.
    double opposite_dot = -2;
    double rear = -std::numeric_limits<double>::infinity();
    for (const Pattern* p : patterns) {
        for (const Sample& s : *p) {
            const Vec v = unit({s.theta, s.phi});
            const double d = dot(v, back);
            if (d > opposite_dot) opposite_dot = d, opposite = &s;
            // Samples square to the back direction, 0 but for rounding, are left out. Those
            // without field are minus infinity and never raise the maximum.
            if (d > 1e-9) rear = std::max(rear, s.gain);
        }
    }
    // No field behind is no figure: nec2c gives no gain to measure against.
    f.fb = has_field(*opposite) ? f.gain - opposite->gain : nan;
    f.fr = std::isfinite(rear) ? f.gain - rear : nan;
    f.bw_e = beamwidth(e, f.beam);
    f.bw_h = beamwidth(h, f.beam);
    return f;
}

}  // namespace analysis
