// The reader of nec2c's output file: every segment as nec2c made it, and
// for each frequency the input impedance of the first source, the current
// on every segment (when printed) and every radiation pattern, in the
// order of the deck's RP cards.
#pragma once

#include <complex>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace analysis {

// One direction of a pattern: angles in degrees, total power gain in dBi;
// minus infinity where nec2c finds no field (it prints -999.99), so that
// no arithmetic can take that mark for a gain.
struct Sample {
    double theta = 0;
    double phi = 0;
    double gain = 0;
};
using Pattern = std::vector<Sample>;

inline bool has_field(const Sample& s) { return s.gain > -1e300; }

// A segment of nec2c's segmentation table, in metres and degrees.
struct Segment {
    int number = 0;
    int tag = 0;
    double x = 0, y = 0, z = 0;  // its centre
    double length = 0;
    double alpha = 0;  // above the xy plane, degrees
    double beta = 0;   // from the x axis in the xy plane, degrees
    double radius = 0;
};
using SegmentAngles = Segment;

struct FrequencyBlock {
    double mhz = 0;  // as printed
    bool has_input = false;
    int source_segment = 0;  // absolute segment number of the first source
    std::complex<double> z;  // its input impedance, ohms
    // The current on each segment (by number, from 1), amperes for the
    // source's volts; empty unless the deck printed them.
    std::vector<std::complex<double>> currents;
    std::vector<Pattern> patterns;
};

struct NecOutput {
    std::vector<Segment> segments;  // by segment number, from 1
    std::vector<FrequencyBlock> frequencies;

    // The segment, or nullptr when the table does not hold it.
    const Segment* segment(int number) const;
};

class OutputError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Raises OutputError when the text does not have the form nec2c writes,
// holds a number that is NaN or infinite, or ends before nec2c's last line
// (a run cut short).
NecOutput read_nec_output(std::string_view text);

}  // namespace analysis
