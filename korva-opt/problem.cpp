#include "korva-opt/problem.hpp"

#include <filesystem>

#include "analysis/design_source.hpp"
#include "analysis/source.hpp"
#include "analysis/summary.hpp"
#include "analysis/sweep.hpp"
#include "console/items.hpp"
#include "console/runtime_error.hpp"
#include "designer/calc/calculation.hpp"
#include "designer/entry/basis.hpp"
#include "designer/entry/limits.hpp"
#include "designer/files/design_file.hpp"
#include "korva-opt/report.hpp"
#include "system/input_file.hpp"

namespace optimise {

using analysis::InputError;
using analysis::UsageError;

namespace {

constexpr Range default_diameters{0.010, 0.050};

// A frequency in a file name: two decimals at most, no trailing zeros.
std::string name_number(double mhz) {
    std::string s = analysis::fixed(mhz, 2);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

Candidate recalled(const Options& o) {
    const auto format = designer::design_file_format(o.design);
    if (!format) throw UsageError("DESIGN must be a design file (.LPD, .LPA): '" + o.design + "'");
    std::string text;
    try {
        text = sys::read_regular_file(o.design);
    } catch (const sys::FileError& e) {
        throw InputError(e.what());
    }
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
    return c;
}

Candidate designers_own(const analysis::FrequencyRange& band, const Space& s) {
    Variables v{band.from, 0.90, 0.17, 200, s.rear.high, s.front.low, 0};
    designer::Design g;
    g.F1 = float(band.from);
    g.FA = float(1.3 * band.to);
    v.N = int(designer::elements_for_band(g.F1, g.FA, float(v.TAU)));
    return make_candidate(v, band);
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
    std::optional<Candidate> given;
    if (!o.design.empty()) given = recalled(o);
    Limits& l = p.limits;
    l.band.from = o.from.value_or(given ? given->design.F1 : 0);
    l.band.to = o.to.value_or(given ? given->design.FH : 0);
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

    Space& s = p.space;
    s.band = l.band;
    s.boom_max = l.boom_max;
    s.f1 = {0.75 * l.band.from, l.band.from};
    if (o.feeder_range) s.feeder = *o.feeder_range;
    if (o.diameter_range) {
        s.rear = s.front = *o.diameter_range;
    } else if (given) {
        s.rear = {given->variables.DIAR, given->variables.DIAR};
        s.front = {given->variables.DIAF, given->variables.DIAF};
    } else {
        s.rear = s.front = default_diameters;
    }
    s.n_high = l.elements_max;
    s.n_low = std::min(4, s.n_high);

    if (given) {
        p.start = *given;
        p.start_name = std::filesystem::path(o.design).filename().string();
    } else {
        p.start = designers_own(l.band, s);
        p.start_name = "TAU 0.90, SIGMA 0.17";
    }
    p.default_out = name_number(l.band.from) + "-" + name_number(l.band.to) + "-best.lpd";
    return p;
}

}  // namespace optimise
