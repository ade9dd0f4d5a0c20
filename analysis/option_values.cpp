/*
 * Turns the texts of command-line options into checked values: numbers, lengths in metres, plot
 * formats and paper sizes. The number readers share parsed, which insists on the whole text, and
 * the others add their limits or units on top of it. Names, units and extensions are compared in
 * lower case, and a text that does not fit raises a UsageError with a line to show.
 */
#include "analysis/option_values.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

#include "designer/units.hpp"

namespace analysis {

namespace {

// The whole text as a value of T, or a usage error naming what it is not.
template <typename T>
T parsed(const std::string& option, const std::string& text, const char* kind) {
    T v = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto r = std::from_chars(first, last, v);
    // The end must be reached, so "12x" and "12 " are refused. from_chars accepts "inf" and "nan"
    // for a double, hence the test for a finite value.
    if (text.empty() || r.ec != std::errc() || r.ptr != last || !std::isfinite(double(v))) {
        throw UsageError(option + ": not " + kind + ": '" + text + "'");
    }
    return v;
}

// A length's figure, or a usage error naming the whole text.
double length_figure(const std::string& option, const std::string& figure,
                     const std::string& text) {
    double v = 0;
    try {
        // number's error would quote the figure without its unit, so it is replaced by one that
        // shows the text as typed.
        v = number(option, figure);
    } catch (const UsageError&) {
        throw UsageError(option + ": not a length (m, cm, mm, ft, in): '" + text + "'");
    }
    if (v <= 0) throw UsageError(option + " must be above 0");
    return v;
}

}  // namespace

std::string lower(std::string s) {
    // The cast matters because tolower is undefined for a negative char other than EOF.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

double number(const std::string& option, const std::string& text) {
    return parsed<double>(option, text, "a number");
}

long long whole_number(const std::string& option, const std::string& text) {
    return parsed<long long>(option, text, "a whole number");
}

int whole(const std::string& option, const std::string& text) {
    return parsed<int>(option, text, "a whole number");
}

int whole_within(const std::string& option, const std::string& text, int least, int most) {
    // Read as long long so that 3000000000 against limits of 1 to 10 is answered with the limits,
    // not as "not a whole number". Both limits are allowed, and after the test the value fits an
    // int.
    const long long v = whole_number(option, text);
    if (v < least || v > most) {
        throw UsageError(option + " must be " + std::to_string(least) + " to " +
                         std::to_string(most));
    }
    return int(v);
}

double positive(const std::string& option, const std::string& text) {
    const double v = number(option, text);
    if (v <= 0) throw UsageError(option + " must be above 0");
    return v;
}

std::string extension(const std::string& file) {
    const std::size_t dot = file.rfind('.');
    // Taken from the last dot: "front.v2.PNG" gives ".png".
    return dot == std::string::npos ? "" : lower(file.substr(dot));
}

PlotFormat plot_format(const std::string& file) {
    const std::string ext = extension(file);
    if (ext == ".png") return PlotFormat::Png;
    if (ext == ".svg") return PlotFormat::Svg;
    if (ext == ".pdf") return PlotFormat::Pdf;
    throw UsageError("--plot: the file name must end in .png, .svg or .pdf");
}

Paper paper(const std::string& text) {
    const std::string p = lower(text);
    if (p == "a4") return Paper::A4;
    if (p == "letter") return Paper::Letter;
    if (p == "sheet") return Paper::Sheet;
    throw UsageError("--paper: a4, letter or sheet, not '" + text + "'");
}

double parse_length(const std::string& option, const std::string& text) {
    // Inches and feet as the designer converts them, so that a design's
    // tubing typed in inches is the tubing it holds.
    static const std::pair<const char*, double> units[] = {
        {"mm", 0.001},
        {"cm", 0.01},
        {"m", 1},
        {"ft", designer::inches_per_foot / designer::inches_per_metre},
        {"in", 1 / designer::inches_per_metre}};
    const std::string t = lower(text);
    // The order of the units matters: "25mm" also ends in "m", which would leave "25m" as the
    // figure. Matched as "mm" it gives 25 * 0.001 = 0.025 m. A unit alone has no figure, matches
    // no row and is refused below.
    for (const auto& [unit, metres] : units) {
        const std::string u = unit;
        if (t.size() > u.size() && t.compare(t.size() - u.size(), u.size(), u) == 0) {
            return length_figure(option, t.substr(0, t.size() - u.size()), text) * metres;
        }
    }
    return length_figure(option, t, text);
}

}  // namespace analysis
