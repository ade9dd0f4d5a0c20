#include "nec/elevation.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "nec/pattern.hpp"

namespace analysis {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double light_mhz_m = 299.792458;
// nec2c prints angles to hundredths.
constexpr double printed = 0.006;
// Cut samples are a degree apart; across a wider gap nothing is read.
constexpr double widest_step = 1.5;
// Lobes this close in gain are equals: no builder could tell them apart.
constexpr double equal_lobes_db = 0.1;

double wrap360(double a) {
    a = std::fmod(a, 360.0);
    return a < 0 ? a + 360 : a;
}

bool same_azimuth(double a, double b) { return std::abs(wrap360(a - b + 180) - 180) < printed; }

// The vertical cut as one line over the top: t is the elevation toward the
// front, 180 - elevation toward the back.
struct Line {
    std::vector<double> t, gain;
};

Line vertical_line(const std::vector<const Pattern*>& patterns, double azimuth) {
    std::vector<std::pair<double, double>> points;
    for (const Pattern* p : patterns) {
        for (const Sample& s : *p) {
            if (s.theta < -printed || s.theta > 90 + printed) continue;
            // The zenith is one direction whatever its azimuth.
            if (s.theta < printed) {
                points.push_back({90, s.gain});
            } else if (same_azimuth(s.phi, azimuth)) {
                points.push_back({90 - s.theta, s.gain});
            } else if (same_azimuth(s.phi, azimuth + 180)) {
                points.push_back({90 + s.theta, s.gain});
            }
        }
    }
    std::stable_sort(points.begin(), points.end());
    Line line;
    for (const auto& [t, g] : points) {
        if (!line.t.empty() && t - line.t.back() < printed) continue;
        line.t.push_back(t);
        line.gain.push_back(g);
    }
    return line;
}

double power(double db) { return std::isfinite(db) ? std::pow(10.0, db / 10) : 0.0; }

// The gain at t between the samples either side: in dB where both have
// field, in power where one has none; NaN off the line or across a gap.
double gain_on(const Line& line, double t) {
    const auto above = std::lower_bound(line.t.begin(), line.t.end(), t - 1e-9);
    if (above == line.t.end()) return nan;
    const std::size_t j = std::size_t(above - line.t.begin());
    if (std::abs(line.t[j] - t) < 1e-9) return line.gain[j];
    if (j == 0 || line.t[j] - line.t[j - 1] > widest_step) return nan;
    const double part = (t - line.t[j - 1]) / (line.t[j] - line.t[j - 1]);
    const double a = line.gain[j - 1], b = line.gain[j];
    if (std::isfinite(a) && std::isfinite(b)) return a + part * (b - a);
    const double p = power(a) + part * (power(b) - power(a));
    return p > 0 ? 10 * std::log10(p) : -std::numeric_limits<double>::infinity();
}

// The top of a lobe at sample i: the parabola through it and its
// neighbours, kept between them and at or below the zenith.
Lobe top_of(const Line& line, std::size_t i) {
    Lobe lobe{line.t[i], line.gain[i]};
    if (i == 0 || i + 1 == line.t.size()) return lobe;
    const double t0 = line.t[i - 1], t1 = line.t[i], t2 = line.t[i + 1];
    const double g0 = line.gain[i - 1], g1 = line.gain[i], g2 = line.gain[i + 1];
    if (!std::isfinite(g0) || !std::isfinite(g2) || t1 - t0 > widest_step || t2 - t1 > widest_step)
        return lobe;
    const double d0 = (g1 - g0) / (t1 - t0), d1 = (g2 - g1) / (t2 - t1);
    const double curve = (d1 - d0) / (t2 - t0);  // half the second derivative
    if (curve >= 0) return lobe;
    const double slope = d0 + curve * (t1 - t0);  // at t1
    const double top = std::clamp(t1 - slope / (2 * curve), t0, std::min(t2, 90.0));
    const double dt = top - t1;
    lobe.elevation = top;
    lobe.gain = g1 + slope * dt + curve * dt * dt;
    return lobe;
}

// The tops of the front half (the zenith included), lowest first.
std::vector<Lobe> lobes_of(const Line& line) {
    std::vector<Lobe> lobes;
    const std::size_t n = line.t.size();
    for (std::size_t i = 0; i < n && line.t[i] <= 90 + 1e-9; ++i) {
        const double g = line.gain[i];
        if (!std::isfinite(g)) continue;
        const bool left =
            i == 0 || line.t[i] - line.t[i - 1] > widest_step || g >= line.gain[i - 1];
        const bool right =
            i + 1 == n || line.t[i + 1] - line.t[i] > widest_step || g > line.gain[i + 1];
        if (left && right) lobes.push_back(top_of(line, i));
    }
    return lobes;
}

// The cones among the samples: theta (in hundredths) to its samples, for
// the thetas sampled all round at 1 degree.
std::map<long, Pattern> cones_of(const std::vector<const Pattern*>& patterns) {
    std::map<long, Pattern> rings;
    for (const Pattern* p : patterns) {
        for (const Sample& s : *p) rings[std::lround(s.theta * 100)].push_back(s);
    }
    std::erase_if(rings, [](const auto& ring) {
        const Cut cut = make_cut({false, double(ring.first) / 100, 0}, ring.second);
        return cut.t.size() < 360;
    });
    return rings;
}

void measure_azimuth(ElevationFigures& f, const std::vector<const Pattern*>& patterns,
                     double azimuth) {
    f.beamwidth = nan;
    f.cone_elevation = nan;
    const double theta = 90 - f.takeoff;
    const std::map<long, Pattern> rings = cones_of(patterns);
    const auto nearest = std::min_element(rings.begin(), rings.end(), [&](auto& a, auto& b) {
        return std::abs(double(a.first) / 100 - theta) < std::abs(double(b.first) / 100 - theta);
    });
    if (nearest == rings.end()) return;
    const double cone_theta = double(nearest->first) / 100;
    if (std::abs(cone_theta - theta) > 0.5 + 1e-9) return;
    const Cut cut = make_cut({false, cone_theta, 0}, nearest->second);
    f.cone_elevation = 90 - cone_theta;
    f.beamwidth = beamwidth(cut, {cone_theta, wrap360(azimuth)});
}

}  // namespace

std::string vertical_cut_card(double azimuth) {
    return CutLine{true, 90, wrap360(azimuth), true}.card();
}

std::string azimuth_cone_card(double elevation) {
    return CutLine{false, 90 - std::round(std::clamp(elevation, 0.0, 90.0)), 0, false}.card();
}

double expected_takeoff(double mhz, double height, Polarisation polarisation) {
    if (polarisation == Polarisation::Vertical) return 10;
    const double quarter = light_mhz_m / mhz / (4 * height);
    if (!(height > 0) || quarter >= 1) return 90;
    return std::asin(quarter) * 180 / pi;
}

std::vector<std::string> elevation_cards(double azimuth, double expected) {
    return {vertical_cut_card(azimuth), azimuth_cone_card(expected)};
}

ElevationFigures elevation_figures(const std::vector<const Pattern*>& patterns, double azimuth,
                                   const std::vector<double>& elevations) {
    ElevationFigures f;
    const Line line = vertical_line(patterns, azimuth);
    f.lobes = lobes_of(line);
    for (double e : elevations) {
        const double g = e >= 0 && e <= 90 ? gain_on(line, e) : nan;
        f.gain_at.push_back(std::isfinite(g) ? g : nan);
    }
    if (f.lobes.empty()) {
        f.takeoff = f.gain = f.fb = f.beamwidth = f.cone_elevation = nan;
        return f;
    }
    double strongest = -std::numeric_limits<double>::infinity();
    for (const Lobe& l : f.lobes) strongest = std::max(strongest, l.gain);
    const Lobe main = *std::find_if(f.lobes.begin(), f.lobes.end(), [&](const Lobe& l) {
        return l.gain >= strongest - equal_lobes_db;
    });
    f.takeoff = main.elevation;
    f.gain = main.gain;
    for (const Lobe& l : f.lobes) {
        if (l.elevation <= main.elevation || l.gain < main.gain - 3) continue;
        if (!f.high_lobe || l.gain > f.high_lobe->gain) f.high_lobe = l;
    }
    const double back = gain_on(line, 180 - f.takeoff);
    f.fb = std::isfinite(back) ? f.gain - back : nan;
    measure_azimuth(f, patterns, azimuth);
    return f;
}

std::optional<std::string> second_cone_card(const ElevationFigures& figures) {
    if (!std::isfinite(figures.takeoff)) return std::nullopt;
    if (std::abs(figures.cone_elevation - figures.takeoff) <= 0.5 + 1e-9) return std::nullopt;
    return azimuth_cone_card(figures.takeoff);
}

}  // namespace analysis
