// The command line of korva-nec: one table of its options, from which both
// the parser and the usage text are made.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace analysis {

enum class PlotFormat { Png, Svg, Pdf };

// The page a PDF sheet is printed on, landscape.
enum class Paper { A4, Letter, Sheet };

struct Options {
    std::string file;
    std::optional<double> from, to;  // MHz
    int points = 33;
    std::vector<double> z0;
    double step = 5;
    double sweep = 0;
    std::optional<double> feeder;
    int jobs = 0;              // 0: as many as the CPUs this process may use
    std::optional<double> at;  // MHz: the frequency the structure's currents show
    std::string csv, currents, s1p, plot;
    PlotFormat plot_format = PlotFormat::Png;
    std::optional<Paper> paper;
    bool fail_on_warning = false;
    bool quiet = false;
    bool help = false;
    bool version = false;
};

class UsageError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Raises UsageError with the one line to show.
Options parse_options(const std::vector<std::string>& args);

// The text of --help.
std::string usage_text();

// Pieces korva-opt's command line reads its values with, each raising
// UsageError with a line that names the option.
std::string lower(std::string s);
// The whole text as a number, finite.
double number(const std::string& option, const std::string& text);
double positive(const std::string& option, const std::string& text);
// The whole text as a whole number.
long long whole_number(const std::string& option, const std::string& text);
// The format a plot's file name asks for by its extension.
PlotFormat plot_format(const std::string& file);

}  // namespace analysis
