// The reader of nec2c's output file: the orientation of every segment, and
// for each frequency the input impedance of the first source and every
// radiation pattern, in the order of the deck's RP cards.
#pragma once

#include <complex>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace analysis {

// One direction of a pattern: angles in degrees, total power gain in dBi
// (-999.99 where nec2c finds no field).
struct Sample {
    double theta = 0;
    double phi = 0;
    double gain = 0;
};
using Pattern = std::vector<Sample>;

struct SegmentAngles {
    int number = 0;
    int tag = 0;
    double alpha = 0;  // above the xy plane, degrees
    double beta = 0;   // from the x axis in the xy plane, degrees
};

struct FrequencyBlock {
    double mhz = 0;  // as printed
    bool has_input = false;
    int source_segment = 0;  // absolute segment number of the first source
    std::complex<double> z;  // its input impedance, ohms
    std::vector<Pattern> patterns;
};

struct NecOutput {
    std::vector<SegmentAngles> segments;  // by segment number, from 1
    std::vector<FrequencyBlock> frequencies;

    // The segment's angles, or nullptr when the table does not hold it.
    const SegmentAngles* segment(int number) const;
};

class OutputError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Raises OutputError when the text does not have the form nec2c writes.
NecOutput read_nec_output(std::string_view text);

}  // namespace analysis
