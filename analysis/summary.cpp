#include "analysis/summary.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace analysis {

namespace {

// The mean over frequency of a value sampled at uneven frequencies.
template <typename Get>
double mean_over_frequency(const std::vector<Point>& points, Get get) {
    if (points.size() == 1) return get(points[0]);
    double area = 0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        area += (get(points[i]) + get(points[i + 1])) / 2 * (points[i + 1].mhz - points[i].mhz);
    }
    return area / (points.back().mhz - points.front().mhz);
}

std::string pad_left(const std::string& s, std::size_t width) {
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

}  // namespace

std::string mhz_text(double mhz) {
    int d = 1;
    while (d < 4 &&
           std::abs(mhz * std::pow(10.0, d) - std::round(mhz * std::pow(10.0, d))) > 1e-6) {
        ++d;
    }
    return fixed(mhz, d);
}

std::string fixed(double value, int decimals) {
    if (std::isnan(value)) return "-";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string s(buffer, r.ptr);
    if (s.find_first_not_of("-0.") == std::string::npos && s[0] == '-') s.erase(0, 1);
    return s;
}

std::string z0_text(double z0) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, z0);
    return std::string(buffer, r.ptr);
}

double beam_offset(const Point& p, Direction reference) {
    return angle_between(unit(p.figures.beam), unit(reference));
}

Summary summarise(const SweepResult& sweep, std::optional<double> estimate) {
    Summary s;
    const std::vector<Point>& pts = sweep.points;
    s.estimate = estimate;
    if (pts.empty()) return s;
    s.gain_min = s.gain_max = {pts[0].figures.gain, pts[0].mhz};
    s.fb_min = {pts[0].figures.fb, pts[0].mhz};
    s.swr_max.resize(pts[0].swr.size());
    for (std::size_t k = 0; k < s.swr_max.size(); ++k) s.swr_max[k] = {pts[0].swr[k], pts[0].mhz};
    for (const Point& p : pts) {
        if (p.figures.gain < s.gain_min.value) s.gain_min = {p.figures.gain, p.mhz};
        if (p.figures.gain > s.gain_max.value) s.gain_max = {p.figures.gain, p.mhz};
        if (p.figures.fb < s.fb_min.value) s.fb_min = {p.figures.fb, p.mhz};
        for (std::size_t k = 0; k < p.swr.size(); ++k) {
            if (p.swr[k] > s.swr_max[k].value) s.swr_max[k] = {p.swr[k], p.mhz};
        }
    }
    s.gain_mean = mean_over_frequency(pts, [](const Point& p) { return p.figures.gain; });
    s.fb_mean = mean_over_frequency(pts, [](const Point& p) { return p.figures.fb; });

    // Each condition over runs of neighbouring points; the worst value is
    // the lowest F/B, the largest offset, the highest SWR.
    struct Test {
        Warning::Kind kind;
        double (*value)(const Point&, Direction);
        bool (*bad)(double);
        bool lowest_is_worst;
    };
    const Test tests[] = {
        {Warning::LowFrontToBack, [](const Point& p, Direction) { return p.figures.fb; },
         [](double v) { return v < 10; }, true},
        {Warning::BeamOff, [](const Point& p, Direction r) { return beam_offset(p, r); },
         [](double v) { return v > 10; }, false},
        {Warning::HighSwr, [](const Point& p, Direction) { return p.swr.empty() ? 0.0 : p.swr[0]; },
         [](double v) { return v > 2; }, false},
    };
    for (const Test& t : tests) {
        std::optional<Warning> open;
        for (const Point& p : pts) {
            const double v = t.value(p, sweep.reference);
            if (t.bad(v)) {
                if (!open) open = Warning{t.kind, p.mhz, p.mhz, v, p.mhz};
                open->to = p.mhz;
                if (t.lowest_is_worst ? v < open->worst : v > open->worst) {
                    open->worst = v;
                    open->worst_mhz = p.mhz;
                }
            } else if (open) {
                s.warnings.push_back(*open);
                open.reset();
            }
        }
        if (open) s.warnings.push_back(*open);
    }
    std::stable_sort(s.warnings.begin(), s.warnings.end(),
                     [](const Warning& a, const Warning& b) { return a.from < b.from; });
    return s;
}

std::string warning_text(const Warning& w, const std::vector<double>& z0, bool design) {
    auto mhz = mhz_text;
    const std::string range = w.from == w.to ? "at " + mhz(w.from) + " MHz"
                                             : "from " + mhz(w.from) + " to " + mhz(w.to) + " MHz";
    const std::string at = " at " + mhz(w.worst_mhz) + " MHz)";
    switch (w.kind) {
        case Warning::LowFrontToBack:
            return "warning: F/B under 10 dB " + range + " (lowest " + fixed(w.worst, 1) + " dB" +
                   (w.from == w.to ? ")" : at);
        case Warning::BeamOff:
            return std::string("warning: beam more than 10 degrees off ") +
                   (design ? "the boom axis " : "its direction at the lowest frequency ") + range +
                   " (up to " + fixed(w.worst, 0) + " degrees" + (w.from == w.to ? ")" : at);
        case Warning::HighSwr:
            return "warning: SWR against " + z0_text(z0.empty() ? 50 : z0[0]) + " ohm above 2 " +
                   range + " (up to " + fixed(w.worst, 2) + (w.from == w.to ? ")" : at);
    }
    return "";
}

std::vector<std::string> summary_lines(const Summary& s, const std::vector<double>& z0,
                                       bool design) {
    auto mhz = mhz_text;
    std::vector<std::string> lines;
    lines.push_back("Gain dBi: min " + fixed(s.gain_min.value, 2) + " at " + mhz(s.gain_min.mhz) +
                    " MHz, mean " + fixed(s.gain_mean, 2) + ", max " + fixed(s.gain_max.value, 2) +
                    " at " + mhz(s.gain_max.mhz) + " MHz");
    lines.push_back("F/B dB: min " + fixed(s.fb_min.value, 1) + " at " + mhz(s.fb_min.mhz) +
                    " MHz, mean " + fixed(s.fb_mean, 1));
    for (std::size_t k = 0; k < s.swr_max.size() && k < z0.size(); ++k) {
        lines.push_back("SWR against " + z0_text(z0[k]) + " ohm: max " +
                        fixed(s.swr_max[k].value, 2) + " at " + mhz(s.swr_max[k].mhz) + " MHz");
    }
    if (s.estimate) {
        const double diff = *s.estimate - s.gain_mean;
        lines.push_back("Table estimate " + fixed(*s.estimate, 2) + " dBi against the NEC mean " +
                        fixed(s.gain_mean, 2) + " dBi: " + (diff >= 0 ? "+" : "") + fixed(diff, 2) +
                        " dB");
    }
    for (const Warning& w : s.warnings) {
        lines.push_back(warning_text(w, z0, design));
    }
    return lines;
}

std::string table_text(const SweepResult& sweep, const std::vector<double>& z0) {
    std::vector<std::string> heads{"MHz", "R ohm", "X ohm"};
    for (double z : z0) heads.push_back("SWR " + z0_text(z));
    for (const char* h : {"Gain dBi", "F/B dB", "F/R dB", "Phi", "Theta", "BW E", "BW H"}) {
        heads.push_back(h);
    }
    std::vector<std::vector<std::string>> rows;
    for (const Point& p : sweep.points) {
        std::vector<std::string> row{mhz_text(p.mhz), fixed(p.z.real(), 1), fixed(p.z.imag(), 1)};
        for (double v : p.swr) row.push_back(fixed(v, 2));
        const Figures& f = p.figures;
        for (std::string cell :
             {fixed(f.gain, 2), fixed(f.fb, 1), fixed(f.fr, 1), fixed(f.beam.phi, 0),
              fixed(f.beam.theta, 0), fixed(f.bw_e, 0), fixed(f.bw_h, 0)}) {
            row.push_back(cell);
        }
        rows.push_back(row);
    }
    // Frequencies line up at their decimal points.
    std::size_t decimals = 0;
    for (const auto& row : rows) decimals = std::max(decimals, row[0].size() - row[0].find('.'));
    for (auto& row : rows)
        row[0] += std::string(decimals - (row[0].size() - row[0].find('.')), ' ');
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
