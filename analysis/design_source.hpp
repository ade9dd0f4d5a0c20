// A design file as the designer itself would take it: recalled, calculated
// (menu C) and written as its NEC deck, all by the designer's own code.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "analysis/builder_model.hpp"
#include "designer/design.hpp"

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
    DesignGeometry geometry;  // what the builder's model is made from
};

// The designer's reason for refusing the design, or a run-time error of
// its recall or calculation.
class DesignError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An .LPA file holds no feeder impedance: the designer's optimum.
constexpr double optimum_feeder = 200;

// The designer's checks, the same for both programs.  Why it would not
// take a band of F1 to FH MHz ("" when it would): F1 from 2 MHz, FH above
// F1, at most 20000 MHz and at most 40 times F1; the reason names the
// value.
std::string design_band_refusal(double F1, double FH);

// A design file's values recalled as the designer recalls them, with the
// feeder given (an .LPA holds none: the optimum), and held to the
// designer's checks of a recalled design (its band as above, TAU below 1,
// SIGMA above 0, its elements, its diameters), then calculated (menu C).
// Raises DesignError with the designer's reason.
designer::Design recalled_design(const std::string& text, DesignFormat format,
                                 std::optional<double> feeder);

DesignAnalysis analyse_design_file(const std::string& text, DesignFormat format,
                                   std::optional<double> feeder, double sweep_degrees);

}  // namespace analysis
