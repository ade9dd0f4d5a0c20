/*
 * Turns a finished sweep into the texts of the table, the currents and the Touchstone file;
 * writing them to disk is left to the caller. Each text is a heading followed by lines made point
 * by point, with the number of frequency decimals settled once over all points so that the column
 * keeps one form. Numbers of unknown size go through plain_decimal, table figures through cell.
 */
#include "analysis/outputs.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>

#include "analysis/summary.hpp"

namespace analysis {

std::string plain_decimal(double value) {
    if (!std::isfinite(value)) return "";
    // Zero has no finite logarithm to take a magnitude from.
    if (value == 0) return "0";
    // Six significant digits, trailing zeros dropped down to four.
    const int magnitude = int(std::floor(std::log10(std::abs(value))));
    // 0.0123456 has magnitude -2 and gets 7 decimals, which is six significant digits. From 100000
    // up there are no decimals and all whole digits stay; below 1e-10 the limit of 15 leaves fewer
    // than six.
    const int decimals = std::clamp(5 - magnitude, 0, 15);
    char buffer[64];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string s(buffer, r.ptr);
    // 2.5 becomes "2.50000" and then "2.500". The count is bounded by the decimals, so zeros
    // before the point are not touched: 12000 goes from "12000.0" to "12000." and then loses its
    // point.
    for (int spare = std::min(decimals, 2); spare > 0 && s.back() == '0'; --spare) s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

namespace {

// A figure in its form, or an empty cell where it does not exist.
std::string cell(double value, std::string (*form)(double)) {
    return std::isfinite(value) ? form(value) : "";
}

// A CSV line of exactly the cells given: a missing figure is an empty cell.
std::string csv_line(const std::vector<std::string>& cells) {
    std::string line;
    // Cells are joined without quoting, so none may contain a comma.
    for (std::size_t i = 0; i < cells.size(); ++i) line += (i ? "," : "") + cells[i];
    return line + "\n";
}

}  // namespace

std::string csv_text(const SweepResult& sweep, const std::vector<double>& z0) {
    // The rows below push their cells in this same order; a column added here needs its cell at
    // the same place there.
    std::vector<std::string> head{"mhz",   "r_ohm",   "x_ohm",     "gain_dbi", "fb_db",
                                  "fr_db", "phi_deg", "theta_deg", "bw_e_deg", "bw_h_deg"};
    for (double z : z0) head.push_back("swr_" + z0_text(z));
    for (double z : z0) head.push_back("net_" + z0_text(z));
    if (sweep.over_ground) {
        for (const char* h :
             {"takeoff_deg", "gain_takeoff_dbi", "fb_takeoff_db", "bw_takeoff_deg"}) {
            head.push_back(h);
        }
        for (double e : sweep.elevations) head.push_back("gain_el" + z0_text(e) + "_dbi");
    }
    std::string text = csv_line(head);
    const int decimals = frequency_decimals(sweep.points);
    for (const Point& p : sweep.points) {
        const Figures& f = p.figures;
        std::vector<std::string> row{mhz_text(p.mhz, decimals), cell(p.z.real(), ohm_text),
                                     cell(p.z.imag(), ohm_text)};
        for (double v : {f.gain, f.fb, f.fr}) row.push_back(cell(v, db_text));
        for (double v : {f.beam.phi, f.beam.theta, f.bw_e, f.bw_h}) {
            row.push_back(cell(v, degree_text));
        }
        for (std::size_t k = 0; k < z0.size(); ++k) {
            // A point with fewer values than z0 still fills its cells, or the later columns would
            // shift left.
            row.push_back(k < p.swr.size() ? cell(p.swr[k], swr_text) : "");
        }
        for (std::size_t k = 0; k < z0.size(); ++k) {
            row.push_back(k < p.net.size() ? cell(p.net[k], db_text) : "");
        }
        if (sweep.over_ground) {
            for (std::string& c : elevation_cells(p, sweep.elevations)) {
                row.push_back(c == "-" ? "" : c);
            }
        }
        text += csv_line(row);
    }
    return text;
}

std::string currents_csv_text(const SweepResult& sweep) {
    std::string text = csv_line({"mhz", "tag", "segment", "x_m", "y_m", "z_m", "length_m", "i_real",
                                 "i_imag", "i_mag", "i_phase_deg"});
    const int decimals = frequency_decimals(sweep.points);
    for (const Point& p : sweep.points) {
        // Current k belongs to segment k. A point without currents adds no row.
        for (std::size_t k = 0; k < p.currents.size() && k < sweep.structure.size(); ++k) {
            const Segment& g = sweep.structure[k];
            const std::complex<double> i = p.currents[k];
            text += csv_line({mhz_text(p.mhz, decimals), std::to_string(g.tag),
                              std::to_string(g.number), plain_decimal(g.x), plain_decimal(g.y),
                              plain_decimal(g.z), plain_decimal(g.length), plain_decimal(i.real()),
                              plain_decimal(i.imag()), plain_decimal(std::abs(i)),
                              cell(std::arg(i) * 180 / 3.14159265358979323846, degree_text)});
        }
    }
    return text;
}

std::string s1p_text(const SweepResult& sweep, double z0, const std::string& title) {
    std::string text = "! korva-nec: " + title + "\n";
    text += "! reflection coefficient against " + z0_text(z0) + " ohm\n";
    // The option line tells a reader how to take the numbers below: MHz, S-parameters, real and
    // imaginary parts, reference resistance.
    text += "# MHZ S RI R " + z0_text(z0) + "\n";
    const int decimals = frequency_decimals(sweep.points);
    for (const Point& p : sweep.points) {
        // 100 ohm against 50 gives 50 / 150, a third; a perfect match gives 0.
        const std::complex<double> s11 = (p.z - z0) / (p.z + z0);
        text += mhz_text(p.mhz, decimals) + " " + plain_decimal(s11.real()) + " " +
                plain_decimal(s11.imag()) + "\n";
    }
    return text;
}

}  // namespace analysis
