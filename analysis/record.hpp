// The antenna record: one JSON file that says everything a check verified
// of an antenna, so that the antenna can be analysed again, built or
// searched from without the design file it came from.  Lengths are metres,
// frequencies MHz, impedances ohms, whatever the units the build sheet
// shows.  Fields with std::optional are left out of the file when absent;
// every other field must be there.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace analysis {

// A record that cannot be read or written: "elements[3].diameter_m: not a
// number", the field first.
class RecordError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// [low, high] in the file.
struct BandMhz {
    double low = 0;
    double high = 0;
    bool operator==(const BandMhz&) const = default;
};

// One straight element across the boom, fed or joined at its middle.
struct AntennaElement {
    double x_m = 0;         // along the boom from the rear element
    double length_m = 0;    // tip to tip
    double diameter_m = 0;  // the tube
    int segments = 0;       // odd, so that a segment lies at the middle
    bool operator==(const AntennaElement&) const = default;
};

enum class Kernel { Thin, Extended };  // "thin", "extended": NEC-2's EK card
enum class Units { Metric, Imperial };

// How the elements were cut into segments: no segment longer than
// max_wavelengths at at_mhz (the highest frequency analysed), an odd count,
// at least `least`.  A model that follows another rule says it in words
// instead (the file holds the text alone then).
struct SegmentRule {
    double max_wavelengths = 0.05;
    double at_mhz = 0;
    int least = 9;
    std::string text;
    bool operator==(const SegmentRule&) const = default;
};

struct RecordModel {
    Kernel kernel = Kernel::Thin;
    SegmentRule segments_rule;
    bool operator==(const RecordModel&) const = default;
};

// What the dense check found over the operating band.
struct RecordFigures {
    double gain_min_dbi = 0;
    double gain_mean_dbi = 0;
    double gain_max_dbi = 0;
    double fb_min_db = 0;
    double swr_max = 0;  // against z0_ohm through the balun
    int points = 0;
    bool operator==(const RecordFigures&) const = default;
};

// The limits the search or the check was asked to hold.
struct RecordLimits {
    std::optional<double> boom_max_m;
    std::optional<int> elements_max;
    std::optional<double> swr_max;
    std::optional<double> fb_min_db;
    bool operator==(const RecordLimits&) const = default;
};

struct RecordGround {
    std::string name;
    double epsilon = 1;  // relative permittivity
    double sigma_s_per_m = 0;
    bool operator==(const RecordGround&) const = default;
};

struct RecordProgram {
    std::string name;
    std::string version;
    bool operator==(const RecordProgram&) const = default;
};

struct AntennaRecord {
    BandMhz operating_band_mhz;
    double z0_ohm = 50;
    double balun_ratio = 1;  // 1: no balun
    double feeder_ohm = 0;   // the crossed line between neighbours
    Units units = Units::Metric;
    std::vector<AntennaElement> elements;  // rear (longest) first, fed at the last
    RecordModel model;
    std::optional<RecordFigures> figures;  // absent until a check verified them
    RecordLimits limits;
    RecordProgram program;
    // Where the antenna stands, for an analysis over ground and over
    // several bands.
    std::optional<double> height_m;
    std::optional<RecordGround> ground;
    std::optional<std::vector<BandMhz>> bands_mhz;
    bool operator==(const AntennaRecord&) const = default;
};

// nlohmann-json's conversions, found by argument-dependent lookup.  Both
// check the record as read_record does and raise RecordError.
void to_json(nlohmann::ordered_json& j, const AntennaRecord& record);
void from_json(const nlohmann::ordered_json& j, AntennaRecord& record);

// The record in a file's text; raises RecordError for text that is not
// JSON, a field missing, of the wrong type, not finite or out of its range,
// a field the record does not have, no elements, or elements not rear
// first (x rising from 0, no element longer than the one behind it).
AntennaRecord read_record(const std::string& text);

// The file's text: indented by two, in the order of the fields above, each
// number as it reads back exactly, a line end at the end.  Raises
// RecordError for a record read_record would refuse.
std::string record_text(const AntennaRecord& record);

}  // namespace analysis
