/*
 * Turns designs, their checks and the search's state into text: a table with a column for each
 * design, two CSV files, a progress line and a title. The table is built from cells that
 * figure_cells() and design_cells() return in the order of the row labels in side_by_side(), so
 * labels and cells must change together. The CSV writers likewise depend on the order of their
 * header lines. Design lengths are converted from inches on the way out, evaluation diameters from
 * metres. Apart from TimeLeft, which keeps its estimate between calls, nothing here holds state.
 */
#include "korva-opt/report.hpp"

#include <algorithm>
#include <charconv>

#include "analysis/outputs.hpp"
#include "analysis/summary.hpp"
#include "designer/files/design_file.hpp"
#include "designer/units.hpp"

namespace optimise {

using analysis::fixed;

// Narrowing to float first drops the noise of double arithmetic: 0.30000000000000004 becomes
// "0.3". to_chars then writes the fewest digits that read back as the same float.
std::string short_number(double value) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, float(value));
    return std::string(buffer, r.ptr);
}

std::string balun_text(double ratio) { return "1:" + short_number(ratio); }

// Zeros go first, then a bare point: "14.00" becomes "14" and "14.50" becomes "14.5".
std::string mhz_figure(double mhz) {
    std::string s = fixed(mhz, 2);
    // Without a point the zeros belong to the number itself: "100" would be cut to "1".
    if (s.find('.') == std::string::npos) return s;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string design_title(const designer::Design& g) {
    return mhz_figure(g.F1) + " to " + mhz_figure(g.FH) + " MHz, TAU " + fixed(g.TAU, 4) +
           ", SIGMA " + fixed(g.SIGMA, 4) + ", " + std::to_string(int(g.N)) + " elements, feeder " +
           fixed(g.ZCHAR, 1) + " ohm";
}

// Scales the time so far by the work left: 20 of 100 evaluations in 40 s put the end at 40 + 40 *
// 80 / 20 = 200 s. With 30 done at 80 s the pace alone would say about 267 s, but the earlier 200
// s is kept.
void TimeLeft::counted(double seconds, int evaluations, int budget) {
    // Nothing has been done yet, so there is no pace, and the division below would be by zero.
    if (evaluations <= 0) return;
    if (evaluations >= budget) {
        end_.reset();
        return;
    }
    const double end = seconds + seconds * (budget - evaluations) / evaluations;
    // An estimate that ran out is replaced: the line showed none meanwhile.
    end_ = end_ && *end_ - seconds >= 0.5 ? std::min(*end_, end) : end;
}

std::optional<double> TimeLeft::at(double seconds) const {
    // The same half second as in counted(): what is no longer shown here may be replaced there by
    // a later end.
    if (!end_ || *end_ - seconds < 0.5) return std::nullopt;
    return *end_ - seconds;
}

std::string progress_text(const SearchState& s, double seconds, std::optional<double> left) {
    std::string line = "korva-opt: ";
    // Tested before the generation, which keeps its last number while the polish runs.
    if (s.polishing) {
        line += "polish";
    } else if (s.generation > 0) {
        line += "generation " + std::to_string(s.generation);
    } else {
        line += "first population";
    }
    line +=
        ", " + std::to_string(s.evaluations) + " of " + std::to_string(s.budget) + " evaluations";
    // `best` is null until a design within the limits has been found, and the line then leaves the
    // gain out.
    if (s.best) line += ", best " + fixed(s.best->figures.gain_min, 2) + " dBi";
    line += ", " + fixed(seconds, 0) + " s";
    if (left) line += ", about " + fixed(*left, 0) + " s left";
    return line;
}

namespace {

// For lengths of a designer::Design, which are in inches.
double mm(float inches) { return inches * 1000.0 / designer::inches_per_metre; }

struct Row {
    std::string label;
    std::vector<std::string> cells;
};

// `left` puts the text at the left and the blanks after it. Text wider than `w` is returned whole,
// not cut.
std::string pad(const std::string& s, std::size_t w, bool left) {
    if (s.size() >= w) return s;
    return left ? s + std::string(w - s.size(), ' ') : std::string(w - s.size(), ' ') + s;
}

}  // namespace

namespace {

// "boom 24.20 > 10.00", "SWR 2.44 > 2.00": what a column breaks, shortly.
std::string broken_text(const Breach& b) {
    // The sign tells which side of the bound was crossed: the front-to-back ratio has a least
    // value, the others a greatest.
    switch (b.limit) {
        case Limit::Boom: return "boom " + fixed(b.value, 2) + " > " + fixed(b.bound, 2);
        case Limit::Elements: return "elements " + fixed(b.value, 0) + " > " + fixed(b.bound, 0);
        case Limit::Swr: return "SWR " + fixed(b.value, 2) + " > " + fixed(b.bound, 2);
        case Limit::FrontToBack: return "F/B " + fixed(b.value, 2) + " < " + fixed(b.bound, 2);
        case Limit::Beam: return "beam " + fixed(b.value, 1) + " > " + fixed(b.bound, 1);
        default: return "thin-wire rules";
    }
}

std::string signed_change(double change, int decimals) {
    const std::string s = fixed(change, decimals);
    // Negative zero passes `change >= 0` yet may print with a minus, so the text is tested too,
    // which avoids "+-0.00". No change shows as "+0.00".
    return change >= 0 && s[0] != '-' ? "+" + s : s;
}

// Returns eleven cells, for the rows from the weakest gain to the last of the doubled-segment
// changes.
std::vector<std::string> figure_cells(const Shown& c) {
    if (!c.check) {
        // A refused design fills the same eleven places, so that the cells after it stay in their
        // rows.
        std::vector<std::string> cells(11, "-");
        cells[0] = "refused";
        return cells;
    }
    const BandFigures& f = c.check->figures;
    const BandFigures& d = c.check->doubled;
    std::string broken;
    for (const Breach& b : c.check->breaches) {
        if (b.text.empty() || b.limit == Limit::Model) {
            broken += (broken.empty() ? "" : ", ") + broken_text(b);
        }
    }
    // The last three cells are the doubled-segment figure less the ordinary one: a gain of 6.10
    // that falls to 6.05 shows as "-0.05".
    return {fixed(f.gain_min, 2),
            fixed(f.gain_mean, 2),
            fixed(f.gain_max, 2),
            fixed(f.fb_min, 2),
            fixed(f.swr_max, 2),
            balun_text(f.balun),
            broken.empty() ? "all held" : broken,
            c.check->model.kernel == analysis::Kernel::Extended ? "extended" : "thin-wire",
            signed_change(d.gain_min - f.gain_min, 2),
            signed_change(d.swr_max - f.swr_max, 2),
            signed_change(d.fb_min - f.fb_min, 2)};
}

// Eight cells, from the boom to the front diameter, with or without a design.
std::vector<std::string> design_cells(const Shown& c) {
    if (!c.design) return std::vector<std::string>(8, "-");
    const designer::Design& g = *c.design;
    return {fixed(g.BL / designer::inches_per_metre, 2),
            std::to_string(int(g.N)),
            mhz_figure(g.F1) + "-" + mhz_figure(g.FH),
            fixed(g.TAU, 4),
            fixed(g.SIGMA, 4),
            fixed(g.ZCHAR, 1),
            fixed(mm(g.DIAR), 1),
            fixed(mm(g.DIAF), 1)};
}

// `columns` must be no less than the longest row's count of cells, as it sizes `width`. Labels are
// set to the left and cells to the right, two blanks apart, so that figures with equal decimals
// line up.
std::string table_text(const std::vector<Row>& rows, std::size_t columns) {
    std::size_t label_width = 0;
    for (const Row& r : rows) label_width = std::max(label_width, r.label.size());
    std::vector<std::size_t> width(columns, 0);
    for (const Row& r : rows) {
        for (std::size_t c = 0; c < r.cells.size(); ++c)
            width[c] = std::max(width[c], r.cells[c].size());
    }
    std::string text;
    for (const Row& r : rows) {
        std::string line = pad(r.label, label_width, true);
        for (std::size_t c = 0; c < r.cells.size(); ++c)
            line += "  " + pad(r.cells[c], width[c], false);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += line + "\n";
    }
    return text;
}

}  // namespace

// The 21 labels match the heading, eleven figure cells, eight design cells and the count of
// points. A label added without its cell would make the loop below read past the end of `cells`.
std::string side_by_side(const std::vector<Shown>& columns) {
    std::vector<Row> rows{{"", {}},
                          {"Weakest gain dBi", {}},
                          {"Mean gain dBi", {}},
                          {"Strongest gain dBi", {}},
                          {"Weakest F/B dB", {}},
                          {"Worst SWR", {}},
                          {"Balun", {}},
                          {"Limits", {}},
                          {"NEC-2 kernel", {}},
                          {"Twice the segments: gain dB", {}},
                          {"Twice the segments: SWR", {}},
                          {"Twice the segments: F/B dB", {}},
                          {"Boom m", {}},
                          {"Elements", {}},
                          {"Design band MHz", {}},
                          {"TAU", {}},
                          {"SIGMA", {}},
                          {"Feeder ohm", {}},
                          {"Rear diameter mm", {}},
                          {"Front diameter mm", {}},
                          {"Points checked", {}}};
    for (const Shown& c : columns) {
        std::vector<std::string> cells{c.heading};
        for (const std::string& s : figure_cells(c)) cells.push_back(s);
        for (const std::string& s : design_cells(c)) cells.push_back(s);
        cells.push_back(c.check ? std::to_string(c.check->figures.points) : "-");
        for (std::size_t r = 0; r < rows.size(); ++r) rows[r].cells.push_back(cells[r]);
    }
    return table_text(rows, columns.size());
}

namespace {

std::string number(double v) { return analysis::plain_decimal(v); }

// Quotes a field that holds a comma, a quote or a line break, and doubles the quotes inside: 5"
// rod becomes "5"" rod". Other text is returned as it is.
std::string csv_field(std::string s) {
    if (s.find_first_of(",\"\n") == std::string::npos) return s;
    std::string q = "\"";
    for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

}  // namespace

// Rows are numbered from 1 in the history's order. An evaluation that stopped early still fills
// its row: the boom is blank when it was not calculated, the band figures when it was not swept.
std::string history_csv(const std::vector<Evaluation>& history) {
    std::string text =
        "evaluation,f1_mhz,tau,sigma,feeder_ohm,rear_mm,front_mm,elements,boom_m,points,"
        "gain_min_dbi,gain_mean_dbi,gain_max_dbi,fb_min_db,swr_max,balun,beam_off_deg,feasible,"
        "reason\n";
    int n = 0;
    for (const Evaluation& e : history) {
        const Variables& v = e.variables;
        std::string line = std::to_string(++n);
        // Diameters are in metres here, unlike those of a designer::Design, so a factor of 1000
        // gives the millimetres of the header.
        for (double x : {v.F1, v.TAU, v.SIGMA, v.ZCHAR, v.DIAR * 1000, v.DIAF * 1000}) {
            line += "," + number(x);
        }
        line += "," + std::to_string(v.N);
        line += "," + (e.calculated ? number(e.boom) : "");
        const BandFigures& f = e.figures;
        if (e.swept) {
            line += "," + std::to_string(f.points);
            for (double x :
                 {f.gain_min, f.gain_mean, f.gain_max, f.fb_min, f.swr_max, f.balun, f.beam_off}) {
                line += "," + number(x);
            }
        } else {
            // Eight commas stand for eight empty fields, the points and the seven band figures, so
            // that `feasible` and `reason` stay under their headings.
            line += ",,,,,,,,";
        }
        std::string reason;
        // Several breaches share one field, joined by "; ", and csv_field() quotes the whole if a
        // breach's text needs it.
        for (const Breach& b : e.breaches) reason += (reason.empty() ? "" : "; ") + breach_text(b);
        line += std::string(e.feasible() ? ",yes," : ",no,") + csv_field(reason);
        text += line + "\n";
    }
    return text;
}

std::string front_csv(const std::vector<FrontPoint>& front) {
    std::string text =
        "elements,boom_m,gain_min_dbi,gain_mean_dbi,gain_max_dbi,fb_min_db,swr_max,balun,"
        "f1_mhz,fh_mhz,tau,sigma,feeder_ohm,rear_mm,front_mm,lpd\n";
    for (const FrontPoint& p : front) {
        const designer::Design& g = p.design;
        const BandFigures& f = p.check.figures;
        std::string line =
            std::to_string(int(g.N)) + "," + number(g.BL / designer::inches_per_metre);
        // The casts give the braced list a single element type, which a loop over it needs. The
        // order is that of the header from gain_min_dbi to front_mm.
        for (double x : {f.gain_min, f.gain_mean, f.gain_max, f.fb_min, f.swr_max, f.balun,
                         double(g.F1), double(g.FH), double(g.TAU), double(g.SIGMA),
                         double(g.ZCHAR), mm(g.DIAR), mm(g.DIAF)}) {
            line += "," + number(x);
        }
        // Blanks at the end of the design file's line are dropped; those inside it stay, as they
        // may separate its values.
        std::string lpd = designer::design_file_line(designer::LpFormat::LPD, g);
        while (!lpd.empty() && lpd.back() == ' ') lpd.pop_back();
        text += line + "," + csv_field(lpd) + "\n";
    }
    return text;
}

}  // namespace optimise
