// The texts of the output files: CSV and Touchstone.
#pragma once

#include <string>
#include <vector>

#include "analysis/sweep.hpp"

namespace analysis {

// A plain decimal of at least 4 significant digits (6, trailing zeros
// dropped down to 4); empty for NaN.
std::string plain_decimal(double value);

std::string csv_text(const SweepResult& sweep, const std::vector<double>& z0);

// Touchstone 1.1: the reflection coefficient against z0, real and
// imaginary parts, one line per frequency.
std::string s1p_text(const SweepResult& sweep, double z0, const std::string& title);

}  // namespace analysis
