// The texts of the output files: CSV of the table and of the currents,
// and Touchstone.
#pragma once

#include <string>
#include <vector>

#include "analysis/sweep.hpp"

namespace analysis {

// A plain decimal of at least 4 significant digits (6, trailing zeros
// dropped down to 4); empty for NaN.
std::string plain_decimal(double value);

// The table: a row per frequency, each with every cell of the heading
// (an empty one where the figure does not exist), each figure in the
// table's own form (frequencies with the decimals that show every one
// exactly, dB to 0.01, ohms and degrees to 0.1).
std::string csv_text(const SweepResult& sweep, const std::vector<double>& z0);

// The current on every segment at every frequency, where the structure
// (nec2c's segments in the deck's axes) and the points' currents are.
std::string currents_csv_text(const SweepResult& sweep);

// Touchstone 1.1: the reflection coefficient against z0, real and
// imaginary parts, one line per frequency.
std::string s1p_text(const SweepResult& sweep, double z0, const std::string& title);

}  // namespace analysis
