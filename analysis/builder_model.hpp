// The builder's model: the antenna a builder cuts from a calculated design,
// as NEC-2 is to analyse it.  Each element has its own tube (the taper from
// the rear diameter to the front one, or the stocked tube nearest it), its
// own count of segments from the wavelength at the highest frequency
// analysed, and every wire is held to NEC-2's thin-wire rules.  Lengths are
// metres, frequencies MHz.
#pragma once

#include <string>
#include <vector>

#include "analysis/record.hpp"
#include "nec/nec_output.hpp"

namespace designer {
struct Design;
}

namespace analysis {

// A calculated design, rear (longest) element first.
struct DesignGeometry {
    std::vector<double> x_m;       // along the boom from the rear element
    std::vector<double> length_m;  // tip to tip
    double rear_diameter_m = 0;    // of the longest element
    double front_diameter_m = 0;   // of the shortest
    double feeder_ohm = 0;
};

// The designer's record after its calculation: L, CS, N, DIAR, DIAF and
// ZCHAR, an inch read as 0.0254 m, as the GS card of its deck reads it.
DesignGeometry design_geometry(const designer::Design& design);

// The log-periodic taper: neighbours' diameters in one ratio, as their
// lengths are, from `rear` on the first (longest) element to `front` on
// the last (shortest).  When rear / front is the ratio of the end lengths
// every element's diameter is in proportion to its length.
std::vector<double> taper_diameters(const std::vector<double>& lengths_m, double rear_m,
                                    double front_m);

// The stocked tube nearest a diameter, the thicker of two as near; tubes
// must not be empty.
double nearest_tube(double diameter_m, const std::vector<double>& tubes_m);

double wavelength_m(double mhz);

// The segments of an element by a numeric rule (rule.text empty).
int segments_for(double length_m, const SegmentRule& rule);

// NEC-2's thin-wire rules on a wire: a segment at least 8 radii long for
// the thin-wire kernel, at least 2 for the extended one, and a radius of
// at most 0.01 wavelengths.
enum class WireFit { Thin, Extended, Broken };

struct WireCheck {
    int element = 0;                // from 1 at the rear; 0 for a wire of no element
    double ratio = 0;               // segment length / radius
    double radius_wavelengths = 0;  // at the highest frequency analysed
    WireFit fit = WireFit::Thin;
    std::string reason;  // what breaks the thin-wire kernel, "" when nothing does
};

WireCheck check_wire(double segment_m, double radius_m, double top_mhz);
std::vector<WireCheck> check_elements(const std::vector<AntennaElement>& elements, double top_mhz);
// Any deck's wires as nec2c segmented them: a check a tag (its `element`),
// by its shortest segment against its thickest radius, in rising tags.
std::vector<WireCheck> check_structure(const std::vector<Segment>& segments, double top_mhz);
// The extended kernel once a wire's segments are shorter than 8 radii.
Kernel kernel_for(const std::vector<WireCheck>& checks);
// The wires that break even the extended kernel's rules.
std::vector<WireCheck> violations(const std::vector<WireCheck>& checks);

struct ModelSettings {
    SegmentRule segments;         // at_mhz: the highest frequency analysed
    std::vector<double> tubes_m;  // stocked tubes; none: each element its taper
};

struct BuilderModel {
    std::vector<AntennaElement> elements;  // rear first, fed at the last
    double feeder_ohm = 0;                 // crossed between neighbours
    SegmentRule segments_rule;
    Kernel kernel = Kernel::Thin;
    double top_mhz = 0;             // the highest frequency analysed
    std::vector<WireCheck> checks;  // an element each, rear first, at top_mhz
};

BuilderModel builder_model(const DesignGeometry& design, const ModelSettings& settings);

// The same antenna at about twice the segments (2n + 1 an element, so that
// the middle stays a segment), checked again: shorter segments may need
// the extended kernel.
BuilderModel doubled(const BuilderModel& model);

// The model's NEC-2 deck in the designer's geometry: element k (from the
// rear) as wire k along y at its x along the boom, so that the beam points
// along +x; EK when the extended kernel is needed; one volt on the front
// element's middle segment; the feeder crossed between the middles of
// neighbours; EN.  No FR or RP card: the sweep brings its own.
std::string model_deck(const BuilderModel& model, const std::string& title);

// The record's part the model gives: elements, feeder and model; the rest
// of the record is left as it is.
void put_model(AntennaRecord& record, const BuilderModel& model);

// The model a record describes, its elements as recorded, checked again at
// the top of the record's bands.
BuilderModel record_model(const AntennaRecord& record);

}  // namespace analysis
