// The output files: CSV, Touchstone, and the rule that every file is
// written to a temporary file beside it and renamed over it only when
// whole.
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

class OutputFileError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A file on its way: a temporary file in the target's folder, renamed over
// the target by commit() and removed otherwise.
class PendingFile {
public:
    explicit PendingFile(std::string target);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::string& target() const { return target_; }
    const std::string& temporary() const { return temporary_; }
    void write(const std::string& bytes);
    void commit();

private:
    std::string target_;
    std::string temporary_;
    bool committed_ = false;
};

}  // namespace analysis
