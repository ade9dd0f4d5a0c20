#include "analysis/outputs.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>

#include "analysis/summary.hpp"

namespace analysis {

std::string plain_decimal(double value) {
    if (!std::isfinite(value)) return "";
    if (value == 0) return "0";
    // Six significant digits, trailing zeros dropped down to four.
    const int magnitude = int(std::floor(std::log10(std::abs(value))));
    const int decimals = std::clamp(5 - magnitude, 0, 15);
    char buffer[64];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string s(buffer, r.ptr);
    for (int spare = std::min(decimals, 2); spare > 0 && s.back() == '0'; --spare) s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string csv_text(const SweepResult& sweep, const std::vector<double>& z0) {
    std::string text = "mhz,r_ohm,x_ohm,gain_dbi,fb_db,fr_db,phi_deg,theta_deg,bw_e_deg,bw_h_deg";
    for (double z : z0) text += ",swr_" + z0_text(z);
    text += "\n";
    for (const Point& p : sweep.points) {
        const Figures& f = p.figures;
        std::string row;
        for (double v : {p.mhz, p.z.real(), p.z.imag(), f.gain, f.fb, f.fr, f.beam.phi,
                         f.beam.theta, f.bw_e, f.bw_h}) {
            row += (row.empty() ? "" : ",") + plain_decimal(v);
        }
        for (double v : p.swr) row += "," + plain_decimal(v);
        text += row + "\n";
    }
    return text;
}

std::string s1p_text(const SweepResult& sweep, double z0, const std::string& title) {
    std::string text = "! korva-nec: " + title + "\n";
    text += "! reflection coefficient against " + z0_text(z0) + " ohm\n";
    text += "# MHZ S RI R " + z0_text(z0) + "\n";
    for (const Point& p : sweep.points) {
        const std::complex<double> s11 = (p.z - z0) / (p.z + z0);
        text += plain_decimal(p.mhz) + " " + plain_decimal(s11.real()) + " " +
                plain_decimal(s11.imag()) + "\n";
    }
    return text;
}

}  // namespace analysis
