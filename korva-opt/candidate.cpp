// The designer's TAU and SIGMA route without its screens: L(1) from the
// low end and the average diameter, D(1) = 2 SIGMA L(1), the count from the
// band, then menu C's calculation with all of its checks.
#include "korva-opt/candidate.hpp"

#include <cmath>

#include "analysis/summary.hpp"
#include "console/checked_math.hpp"
#include "console/number_forms.hpp"
#include "console/runtime_error.hpp"
#include "designer/calc/calculation.hpp"
#include "designer/entry/basis.hpp"
#include "designer/files/design_file.hpp"
#include "designer/units.hpp"
#include "korva-opt/report.hpp"

namespace optimise {

using console::to_single;

namespace {

std::string trimmed(std::string s) {
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Within the count's rounding, with room for single precision.
constexpr double rounding_room = 0.45;

// The design band's high end for N elements at TAU from F1: the operating
// band's when that gives N, else the nearest that does.  The count a band
// gives is ln(F1 / 1.3 FH) / ln(TAU) + 1; it grows with FH.
struct HighEnd {
    double FH = 0;
    double short_by = 0;  // elements the count lacks to reach the operating band
};

HighEnd high_end(const Variables& v, double operating_high) {
    const double count_at = std::log(v.F1 / (1.3 * operating_high)) / std::log(v.TAU) + 1;
    if (count_at > v.N + rounding_room) return {0, count_at - (v.N + rounding_room)};
    if (count_at >= v.N - rounding_room) return {operating_high, 0};
    const double fa = v.F1 / std::pow(v.TAU, v.N - rounding_room - 1);
    return {fa / 1.3, 0};
}

std::string entry_refusal(const designer::Design& g, Candidate& c) {
    if (g.F1 < 2.0f) return "Enter Frequency greater than 2 MHz.";
    if (g.FH > 20000.0f) return "Enter Frequency less than 20,000 MHz.";
    if (double(g.FH) / g.F1 > 40.0) {
        c.excess = double(g.FH) / g.F1 - 40;
        return "Frequency Ratio exceeds 40:1";
    }
    if (g.DIAR < 0.01f || g.DIAF < 0.01f) return "Element diameters are too small";
    if (g.DIAR > 8.0f || g.DIAF > 2.0f) {
        c.excess = std::max(g.DIAR - 8.0, g.DIAF - 2.0);
        return "Element diameters are too large!";
    }
    if (g.N > 60.0f) {
        c.excess = g.N - 60;
        return "Number of elements exceeds 60.";
    }
    return "";
}

}  // namespace

Range Space::tau_for(int N, double F1) const {
    const Range t = taus_reaching(N, F1);
    return {t.low, std::min(t.high, boom_holds(N, F1, t.low))};
}

Range Space::taus_reaching(int N, double F1) const {
    // Reaching the band: ln(F1 / 1.3 FH) / ln(TAU) + 1 at most N + room.
    const double steps = N - rounding_room - 1;
    if (steps <= 0) return {1, 0};
    const double reach = std::exp(std::log(F1 / (1.3 * band.to)) / steps);
    // A design band of at most 40:1 once its high end is raised to give N.
    const double ratio = std::exp(std::log(1 / (1.3 * 40)) / steps);
    // A front element at least ten times the thinnest tubing, with L(1) at
    // its shortest (the fattest elements' 0.98 times 5904 / F1).
    const double thinnest = front.low * designer::inches_per_metre;
    const double front_fits = std::pow(std::min(1.0, 10 * thinnest * F1 / 5785.92), 1.0 / (N - 1));
    return {std::max({tau.low, ratio, front_fits}), std::min(tau.high, reach)};
}

double Space::boom_holds(int N, double F1, double tau_low) const {
    if (!boom_max || N < 2) return 1;
    // The shortest boom N elements can have: the least SIGMA, L(1) at its
    // shortest; it grows with TAU.
    const double l1 = 5785.92 / F1 / designer::inches_per_metre;
    auto boom = [&](double t) { return 2 * sigma.low * l1 * (1 - std::pow(t, N - 1)) / (1 - t); };
    double lo = tau_low, hi = tau.high;
    if (boom(lo) > *boom_max) return 0;
    if (boom(hi) <= *boom_max) return hi;
    for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2;
        (boom(mid) <= *boom_max ? lo : hi) = mid;
    }
    return lo;
}

std::pair<int, int> Space::counts_for(double F1) const {
    int low = n_high + 1, high = n_low - 1;
    for (int n = n_low; n <= n_high; ++n) {
        const Range t = tau_for(n, F1);
        if (t.low > t.high) continue;
        low = std::min(low, n);
        high = std::max(high, n);
    }
    if (low <= high) return {low, high};
    // No count fits the boom: those that reach the band, so that the
    // search still finds the nearest.
    for (int n = n_low; n <= n_high; ++n) {
        const Range t = taus_reaching(n, F1);
        if (t.low > t.high) continue;
        low = std::min(low, n);
        high = std::max(high, n);
    }
    return {low, high};
}

Range Space::front_for(const Variables& v) const {
    // L(N) / DIAF at least 10, with L(1) at its shortest (the fattest
    // elements' 0.98 times 5904 / F1).
    const double shortest = 5785.92 / v.F1 * std::pow(v.TAU, v.N - 1) / designer::inches_per_metre;
    const double most = taper_free ? front.high : std::min(front.high, v.DIAR);
    return {front.low, std::clamp(0.999 * shortest / 10, front.low, std::max(front.low, most))};
}

Range Space::sigma_for(const Variables& v) const {
    if (!boom_max) return sigma;
    // The boom is D(1) times the sum of N - 1 powers of TAU, D(1) = 2 SIGMA L(1).
    const double dia = (v.DIAR + v.DIAF) / 2 * designer::inches_per_metre;
    const double l1 =
        designer::longest_element(float(v.F1), float(dia)) / designer::inches_per_metre;
    const double sum = (1 - std::pow(v.TAU, v.N - 1)) / (1 - v.TAU);
    const double most = 0.999 * *boom_max / (2 * l1 * sum);
    return {sigma.low, std::clamp(most, sigma.low, sigma.high)};
}

Range Space::feeder_for(const Variables& v) const {
    // At least 150 ohm for a design band wider than 3:1.
    const double fh = high_end(v, band.to).FH;
    if (fh / v.F1 <= 3) return feeder;
    return {std::clamp(150.0, feeder.low, feeder.high), feeder.high};
}

std::vector<double> lower_bounds(const Space& s) { return {s.f1.low, s.rear.low, 0, 0, 0, 0, 0}; }

std::vector<double> upper_bounds(const Space& s) { return {s.f1.high, s.rear.high, 1, 1, 1, 1, 1}; }

namespace {

double place(double value, const Range& r) {
    return r.high > r.low ? std::clamp((value - r.low) / (r.high - r.low), 0.0, 1.0) : 0;
}

double at(double place, const Range& r) {
    return r.low + std::clamp(place, 0.0, 1.0) * (r.high - r.low);
}

// The element count on a log scale: each added element matters less the
// more there are, and a large count costs nec2c far more than a small one.
int count_at(double place, int low, int high) {
    const double n = low * std::pow(double(high + 1) / low, std::clamp(place, 0.0, 1.0));
    return std::min(high, int(n));
}

double count_place(int n, int low, int high) {
    return std::clamp(std::log((n + 0.5) / low) / std::log(double(high + 1) / low), 0.0, 1.0);
}

}  // namespace

std::vector<double> to_vector(const Space& s, const Variables& v) {
    const auto [low, high] = s.counts_for(v.F1);
    const double count = high >= low ? count_place(v.N, low, high) : 0;
    return {v.F1,
            v.DIAR,
            count,
            place(v.TAU, s.tau_for(v.N, v.F1)),
            place(v.DIAF, s.front_for(v)),
            place(v.SIGMA, s.sigma_for(v)),
            place(v.ZCHAR, s.feeder_for(v))};
}

Variables from_vector(const Space& s, const std::vector<double>& x, std::optional<int> count) {
    Variables v;
    v.F1 = x[0];
    v.DIAR = x[1];
    const auto [low, high] = s.counts_for(v.F1);
    if (count) {
        v.N = *count;
    } else if (high >= low) {
        v.N = count_at(x[2], low, high);
    } else {
        v.N = s.n_high;
    }
    Range taus = s.tau_for(v.N, v.F1);
    if (taus.low > taus.high) taus = s.taus_reaching(v.N, v.F1);
    v.TAU = taus.low <= taus.high ? at(x[3], taus) : s.tau.high;
    v.DIAF = at(x[4], s.front_for(v));
    v.SIGMA = at(x[5], s.sigma_for(v));
    v.ZCHAR = at(x[6], s.feeder_for(v));
    return v;
}

double Candidate::boom_metres() const { return design.BL / designer::inches_per_metre; }

Candidate make_candidate(const Variables& v, const analysis::FrequencyRange& band) {
    Candidate c;
    c.variables = v;
    designer::Design& g = c.design;
    const HighEnd high = high_end(v, band.to);
    if (high.FH == 0) {
        c.refusal = "too few elements to reach " + analysis::mhz_text(band.to) + " MHz";
        c.excess = high.short_by;
        c.band_short = true;
        return c;
    }
    g.F1 = to_single(v.F1);
    g.FH = to_single(high.FH);
    g.FA = to_single(1.3f * double(g.FH));
    g.TAU = to_single(v.TAU);
    g.SIGMA = to_single(v.SIGMA);
    g.ZCHAR = to_single(v.ZCHAR);
    g.DIAR = designer::inches_from_metres(to_single(v.DIAR));
    g.DIAF = designer::inches_from_metres(to_single(v.DIAF));
    g.DIA = to_single((double(g.DIAR) + g.DIAF) / 2);
    g.METRIC = "Y";
    try {
        g.N = designer::elements_for_band(g.F1, g.FA, g.TAU);
        c.variables.N = int(g.N);
        c.refusal = entry_refusal(g, c);
        if (!c.refusal.empty()) return c;
        g.L[1] = designer::longest_element(g.F1, g.DIA);
        g.D[1] = to_single(double(g.SIGMA) * 2.0 * g.L[1]);
        c.refusal = trimmed(designer::compute_design(g));
        if (!c.refusal.empty()) {
            const double least = double(g.FH) / g.F1 > 3 ? 150 : 80;
            c.excess =
                g.LDF < 10.0f ? 10.0 - g.LDF : std::max(least - g.ZCHAR, g.ZCHAR - 500.0) / 100;
            if (!(c.excess > 0)) c.excess = 1;
        }
        g.PARMFLAG = 1;
    } catch (const console::RuntimeError& e) {
        c.refusal = e.what();
        c.excess = 1;
    }
    return c;
}

Variables variables_of(const designer::Design& g) {
    return {g.F1,
            g.TAU,
            g.SIGMA,
            g.ZCHAR,
            g.DIAR / designer::inches_per_metre,
            g.DIAF / designer::inches_per_metre,
            int(g.N)};
}

analysis::BuilderModel candidate_model(const Candidate& c, double top_mhz,
                                       const std::vector<double>& tubes_m) {
    analysis::DesignGeometry geometry = analysis::design_geometry(c.design);
    geometry.rear_diameter_m = c.variables.DIAR;
    geometry.front_diameter_m = c.variables.DIAF;
    analysis::ModelSettings settings;
    settings.segments.at_mhz = top_mhz;
    settings.tubes_m = tubes_m;
    return analysis::builder_model(geometry, settings);
}

std::string candidate_deck(const designer::Design& g, const analysis::BuilderModel& m) {
    return analysis::model_deck(m, "korva-opt: " + design_title(g));
}

std::string model_refusal(const analysis::BuilderModel& m) {
    std::string refusal;
    for (const analysis::WireCheck& w : analysis::violations(m.checks)) {
        refusal += (refusal.empty() ? "" : "; ") + ("element " + std::to_string(w.element) + ": ") +
                   w.reason;
    }
    return refusal;
}

std::string crowding_refusal(const analysis::BuilderModel& m) {
    const auto& e = m.elements;
    for (std::size_t k = 0; k + 1 < e.size(); ++k) {
        const double thickest = std::max(e[k].diameter_m, e[k + 1].diameter_m);
        const double gap = e[k + 1].x_m - e[k].x_m;
        if (gap < spacing_diameters * thickest) {
            return "elements " + std::to_string(k + 1) + " and " + std::to_string(k + 2) + " " +
                   analysis::fixed(gap * 1000, 1) + " mm apart, under " +
                   analysis::fixed(spacing_diameters, 0) + " times their " +
                   analysis::fixed(thickest * 1000, 1) + " mm tube";
        }
    }
    return "";
}

std::string lpd_text(const designer::Design& g) {
    return designer::design_file_line(designer::LpFormat::LPD, g) + "\r\n";
}

}  // namespace optimise
