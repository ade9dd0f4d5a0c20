#include "analysis/outputs.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <filesystem>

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

PendingFile::PendingFile(std::string target) : target_(std::move(target)) {
    const std::filesystem::path path(target_);
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) throw OutputFileError("cannot write " + target_ + ": " + std::strerror(errno));
    close(fd);
    temporary_ = pattern;
}

PendingFile::~PendingFile() {
    if (!committed_) std::remove(temporary_.c_str());
}

void PendingFile::write(const std::string& bytes) {
    std::FILE* f = std::fopen(temporary_.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const int error = errno;
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) throw OutputFileError("cannot write " + target_ + ": " + std::strerror(error));
}

void PendingFile::commit() {
    // mkstemp makes the file private; the result is an ordinary file.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(temporary_.c_str(), 0666 & ~mask);
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        throw OutputFileError("cannot write " + target_ + ": " + std::strerror(errno));
    }
    committed_ = true;
}

}  // namespace analysis
