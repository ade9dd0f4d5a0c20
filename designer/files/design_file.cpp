// Writing and reading the design files' values.
#include "designer/files/design_file.hpp"

#include <cctype>
#include <cmath>
#include <filesystem>

#include "console/number_forms.hpp"

namespace designer {

namespace {

// A number item of a design file.  The free form keeps seven digits, which
// do not always read back as the same single-precision value; such a value
// gets the digits it needs, so that a recalled design is the design that was
// saved.
std::string lp_item(float v) { return console::exact_free_form(v) + " "; }

// The nearest whole number, halves to the even one.
float whole_count(float n) { return static_cast<float>(std::nearbyint(double(n))); }

}  // namespace

std::string_view design_file_extension(LpFormat format) {
    return format == LpFormat::LPA ? ".LPA" : ".LPD";
}

std::optional<LpFormat> design_file_format(std::string_view path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& ch : ext) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (ext == ".LPA") return LpFormat::LPA;
    if (ext == ".LPD") return LpFormat::LPD;
    return std::nullopt;
}

std::string design_file_line(LpFormat format, const Design& g) {
    std::string line = lp_item(g.F1) + lp_item(g.FH) + lp_item(g.TAU) + lp_item(g.SIGMA) +
                       lp_item(g.BL) + lp_item(g.N) + lp_item(g.D[1]) + lp_item(g.L[1]) +
                       lp_item(g.DIA);
    if (format == LpFormat::LPD) line += lp_item(g.DIAF) + lp_item(g.DIAR) + lp_item(g.ZCHAR);
    return line;
}

void read_design_values(LpFormat format, const std::function<float()>& next_number, Design& g) {
    g.CALCFLAG = 0;
    g.F1 = next_number();
    g.FH = next_number();
    g.TAU = next_number();
    g.SIGMA = next_number();
    g.BL = next_number();
    // Whole elements only, as the typed count is: another program's 4.5
    // would reach every loop and every file written from it.
    g.N = whole_count(next_number());
    g.D[1] = next_number();
    g.L[1] = next_number();
    g.DIA = next_number();
    if (format == LpFormat::LPD) {
        g.DIAF = next_number();
        g.DIAR = next_number();
        g.ZCHAR = next_number();
    } else {
        g.DIAF = g.DIA;
        g.DIAR = g.DIA;
    }
    g.PARMFLAG = 1;
}

}  // namespace designer
