// A design file as the designer itself would take it: recalled, calculated
// (menu C) and written as its NEC deck, all by the designer's own code.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace analysis {

enum class DesignFormat { LPA, LPD };

struct DesignAnalysis {
    std::string deck;  // the designer's blank-form deck
    double F1 = 0;     // MHz
    double FH = 0;
    double TAU = 0;
    double SIGMA = 0;
    int N = 0;
    double ZCHAR = 0;  // the feeder impedance used
    double RIN = 0;    // the designer's input resistance
    int balun_ratio = 1;
    // The designer's table gain, dBi; none when SIGMA lies below its table.
    std::optional<double> estimate;
};

// The designer's reason for refusing the design, or a run-time error of
// its recall or calculation.
class DesignError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An .LPA file holds no feeder impedance: the designer's optimum.
constexpr double optimum_feeder = 200;

DesignAnalysis analyse_design_file(const std::string& text, DesignFormat format,
                                   std::optional<double> feeder, double sweep_degrees);

}  // namespace analysis
