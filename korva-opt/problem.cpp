#include "korva-opt/problem.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "analysis/builder_model.hpp"
#include "analysis/design_source.hpp"
#include "analysis/record.hpp"
#include "analysis/source.hpp"
#include "analysis/summary.hpp"
#include "analysis/sweep.hpp"
#include "console/items.hpp"
#include "console/runtime_error.hpp"
#include "designer/calc/calculation.hpp"
#include "designer/entry/basis.hpp"
#include "designer/entry/limits.hpp"
#include "designer/files/design_file.hpp"
#include "designer/units.hpp"
#include "korva-opt/report.hpp"
#include "system/input_file.hpp"

namespace optimise {

using analysis::InputError;
using analysis::UsageError;

namespace {

// Tubes a builder takes for the band: elements 60 to 500 times as long as
// they are thick at the band's top, where the half wave is shortest, so
// that the segments there stay 8 radii long; within the designer's 0.01 in
// to 8 in, and a front at most 2 in.
Range default_diameters(const analysis::FrequencyRange& band) {
    const double half_wave = analysis::wavelength_m(band.to) / 2;
    const double low = std::clamp(half_wave / 500, 0.000254, 0.0508);
    return {low, std::clamp(half_wave / 60, low, 0.2032)};  // the front's cut to 2 in apart
}

bool is_record(const std::string& name) {
    return analysis::lower(std::filesystem::path(name).extension().string()) == ".json";
}

std::string file_text(const std::string& name) {
    try {
        return sys::read_regular_file(name);
    } catch (const sys::FileError& e) {
        throw InputError(e.what());
    }
}

// A given design: the candidate, and its operating band.
struct Given {
    Candidate candidate;
    analysis::FrequencyRange band;
};

// The designer's variables of a record's elements: TAU from the ends'
// lengths, SIGMA from the first spacing, F1 from the rear element's length
// as the designer's basis makes it, the tubes and the feeder as recorded.
Given from_record(const std::string& name) {
    analysis::AntennaRecord r;
    try {
        r = analysis::read_record(file_text(name));
    } catch (const analysis::RecordError& e) {
        throw InputError(name + ": " + e.what());
    }
    const auto& e = r.elements;
    if (e.size() < 2) throw InputError(name + ": a record of one element is no array");
    Variables v;
    v.N = int(e.size());
    v.TAU = std::pow(e.back().length_m / e.front().length_m, 1.0 / (v.N - 1));
    v.SIGMA = (e[1].x_m - e[0].x_m) / (2 * e[0].length_m);
    v.ZCHAR = r.feeder_ohm;
    v.DIAR = e.front().diameter_m;
    v.DIAF = e.back().diameter_m;
    const double l1 = e.front().length_m * designer::inches_per_metre;
    const double dia = (v.DIAR + v.DIAF) / 2 * designer::inches_per_metre;
    v.F1 = (l1 / dia >= 105 ? 6022.08 : l1 / dia >= 85 ? 5904.0 : 5785.92) / l1;
    const analysis::FrequencyRange band{r.operating_band_mhz.low, r.operating_band_mhz.high};
    Candidate c = make_candidate(v, band);
    if (!c.accepted()) throw InputError(name + ": the designer refuses its design: " + c.refusal);
    c.variables.DIAR = v.DIAR;
    c.variables.DIAF = v.DIAF;
    return {c, band};
}

// A frequency in a file name: two decimals at most, no trailing zeros.
std::string name_number(double mhz) {
    std::string s = analysis::fixed(mhz, 2);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

Given recalled(const Options& o) {
    if (is_record(o.design)) return from_record(o.design);
    const auto format = designer::design_file_format(o.design);
    if (!format) {
        throw UsageError("DESIGN must be a design file (.LPD, .LPA) or a record (.json): '" +
                         o.design + "'");
    }
    const std::string text = file_text(o.design);
    Candidate c;
    designer::Design& g = c.design;
    try {
        console::ItemScanner items(text);
        designer::read_design_values(
            *format, [&] { return items.read_number(); }, g);
        if (*format == designer::LpFormat::LPA) g.ZCHAR = float(analysis::optimum_feeder);
        // A file may hold what no dialogue would have taken.
        c.refusal = designer::recalled_design_refusal(g);
        if (c.refusal.empty()) c.refusal = designer::compute_design(g);
    } catch (const console::RuntimeError& e) {
        throw InputError(o.design + ": " + e.what());
    }
    if (!c.refusal.empty()) throw InputError(o.design + ": " + c.refusal);
    c.variables = variables_of(g);
    return {c, {g.F1, g.FH}};
}

// The designer's own design for the band at TAU 0.90 and SIGMA 0.17, held
// to the limits: a TAU that reaches the band with no more elements than
// allowed, a SIGMA that keeps the boom within its limit.  What no TAU or
// SIGMA of the designer's can hold the table marks.
Candidate designers_own(const analysis::FrequencyRange& band, const Space& s) {
    Variables v{band.from, 0.90, 0.17, 200, s.rear.high, s.front.low, 0};
    designer::Design g;
    g.F1 = float(band.from);
    g.FA = float(1.3 * band.to);
    v.N = int(designer::elements_for_band(g.F1, g.FA, float(v.TAU)));
    if (v.N > s.n_high) {
        const Range taus = s.tau_for(s.n_high, v.F1);
        if (taus.low <= taus.high) {
            v.N = s.n_high;
            v.TAU = taus.high;
        }
    }
    v.SIGMA = std::min(v.SIGMA, s.sigma_for(v).high);
    return make_candidate(v, band);
}

std::string start_name(const Candidate& c) {
    const Variables& v = c.variables;
    if (v.TAU == 0.90 && v.SIGMA == 0.17) return "TAU 0.90, SIGMA 0.17";
    return "TAU " + analysis::fixed(v.TAU, 4) + ", SIGMA " + analysis::fixed(v.SIGMA, 4) +
           " (the designer's TAU 0.90, SIGMA 0.17 held to the limits)";
}

// The dense check sweeps the band as korva-nec does: its cards must tell
// the frequencies apart.
void check_sweep(const analysis::FrequencyRange& band) {
    analysis::SweepSettings s;
    s.from = band.from;
    s.to = band.to;
    if (const std::string refusal = analysis::band_refusal(s); !refusal.empty()) {
        throw UsageError(refusal);
    }
}

}  // namespace

Problem make_problem(const Options& o) {
    Problem p;
    std::optional<Given> recall;
    if (!o.design.empty()) recall = recalled(o);
    const Candidate* given = recall ? &recall->candidate : nullptr;
    Limits& l = p.limits;
    l.band.from = o.from.value_or(recall ? recall->band.from : 0);
    l.band.to = o.to.value_or(recall ? recall->band.to : 0);
    if (l.band.from >= l.band.to) throw UsageError("--from must lie below --to");
    if (l.band.from < 2)
        throw UsageError("--from must be at least 2 MHz, as the designer takes it");
    if (l.band.to > 20000) throw UsageError("--to must be at most 20000 MHz");
    if (l.band.to > 40 * l.band.from) {
        throw UsageError("the band " + analysis::mhz_text(l.band.from) + " to " +
                         analysis::mhz_text(l.band.to) + " MHz is wider than the designer's 40:1");
    }
    check_sweep(l.band);
    l.boom_max = o.boom_max;
    if (!l.boom_max && given) l.boom_max = given->boom_metres();
    l.elements_max = o.elements_max.value_or(60);
    l.swr_max = o.swr_max;
    l.z0 = o.z0;
    l.baluns = o.baluns;
    l.fb_min = o.fb_min;
    l.tubes = o.tubes;

    Space& s = p.space;
    s.band = l.band;
    s.boom_max = l.boom_max;
    // The rear element from 0.95 half-waves at the band's low end: the
    // designer's own end effect then still covers it.
    s.f1 = {0.75 * l.band.from, l.band.from / 0.95};
    if (o.feeder_range) s.feeder = *o.feeder_range;
    if (o.diameter_range) {
        s.rear = s.front = *o.diameter_range;
    } else if (given) {
        s.rear = {given->variables.DIAR, given->variables.DIAR};
        s.front = {given->variables.DIAF, given->variables.DIAF};
    } else {
        s.rear = s.front = default_diameters(l.band);
        s.front.high = std::min(s.front.high, 0.0508);
    }
    s.n_high = l.elements_max;
    s.n_low = std::min(4, s.n_high);
    s.taper_free = o.taper_free;

    if (given) {
        p.start = *given;
        p.start_name = std::filesystem::path(o.design).filename().string();
    } else {
        p.start = designers_own(l.band, s);
        p.start_name = start_name(p.start);
    }
    p.default_out = name_number(l.band.from) + "-" + name_number(l.band.to) + "-best.lpd";
    return p;
}

}  // namespace optimise
