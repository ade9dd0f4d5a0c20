// What both command-line programs read their option values with, and the
// values the sweep and the sheet take from either: a usage error, numbers
// that must be whole or above 0, a plot's format and a sheet's paper.
#pragma once

#include <stdexcept>
#include <string>

namespace analysis {

enum class PlotFormat { Png, Svg, Pdf };

// The page a PDF sheet is printed on, landscape.
enum class Paper { A4, Letter, Sheet };

// A wrong command line: status 2 with its one line.
class UsageError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Each reader raises UsageError with a line that names the option.
std::string lower(std::string s);
// The whole text as a number, finite.
double number(const std::string& option, const std::string& text);
double positive(const std::string& option, const std::string& text);
// The whole text as a whole number.
long long whole_number(const std::string& option, const std::string& text);
int whole(const std::string& option, const std::string& text);
// ... from `least` to `most`.
int whole_within(const std::string& option, const std::string& text, int least, int most);
// A length with its unit (m, cm, mm, ft, in; metres without one), in
// metres, above 0.
double parse_length(const std::string& option, const std::string& text);
// A file name's extension with its dot, in lower case; "" without one.
std::string extension(const std::string& file);
// The format a plot's file name asks for by its extension.
PlotFormat plot_format(const std::string& file);
// a4, letter or sheet, in any case.
Paper paper(const std::string& text);

}  // namespace analysis
