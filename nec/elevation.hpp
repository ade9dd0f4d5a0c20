// The figures of a pattern over ground, where a builder looks at
// elevation (90 - theta) rather than at theta: the take-off angle (the
// elevation of the main lobe's top in the vertical cut through the beam's
// azimuth), the gain there and at chosen elevations, F/B at the take-off
// angle, the azimuth beamwidth there, and a higher lobe within 3 dB.
//
// What each frequency asks of nec2c: the vertical half-plane cut through
// the azimuth (elevation 0 to 90 toward the front and toward the back, 182
// directions) and one azimuth cone at the expected take-off angle; when
// the take-off angle found lies more than half a degree from that cone,
// the frequency is asked again for the cone at the whole degree nearest
// it.  A cone at every whole elevation of a band would spare the second
// run but costs far more: 41 cones of 360 directions take nec2c over
// ground about 0.22 s a frequency on a 210-segment array, five times its
// whole Sommerfeld solution (0.04 s), while the second run costs one
// solution and 360 directions.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "nec/ground.hpp"
#include "nec/nec_output.hpp"

namespace analysis {

// The RP card of the vertical cut through an azimuth: theta 0 to 90 at phi
// = azimuth and at azimuth + 180, 1 degree.
std::string vertical_cut_card(double azimuth);

// The RP card of the cone at the whole degree of elevation nearest the
// one given (0 to 90), phi 0 to 359 by 1 degree.
std::string azimuth_cone_card(double elevation);

// Where the main lobe of a structure at the height should rise, degrees:
// a horizontal one's first lobe over a perfect ground, arcsin(lambda /
// 4h) (the zenith when the height is below a quarter wave); a vertical
// one's lies low, and the guess is 10 degrees.
double expected_takeoff(double mhz, double height, Polarisation polarisation);

// The cards the first request of a frequency adds for these figures.
std::vector<std::string> elevation_cards(double azimuth, double expected);

struct Lobe {
    double elevation = 0;  // degrees, its top's (between samples: a parabola's)
    double gain = 0;       // dBi there
};

struct ElevationFigures {
    double takeoff = 0;  // degrees; NaN when the cut holds no field
    double gain = 0;     // dBi at the take-off angle
    // At each asked elevation, in their order; NaN where the cut does not
    // reach it or has no field there, or for an elevation outside 0 to 90.
    std::vector<double> gain_at;
    double fb = 0;  // dB against the same elevation behind; NaN without field there
    // The -3 dB width in azimuth at the take-off angle, degrees, on the cone
    // nearest it (NaN without a cone within half a degree, or a side that
    // never falls 3 dB).
    double beamwidth = 0;
    double cone_elevation = 0;  // that cone's elevation, NaN without one
    // The strongest lobe above the main one within 3 dB of it, if any.
    std::optional<Lobe> high_lobe;
    // Every lobe of the cut's front half, lowest first.
    std::vector<Lobe> lobes;
};

// `patterns` are every sample of one frequency (the cuts and any sphere
// with them); `azimuth` is the beam's, degrees.  The main lobe is the
// strongest of the front half of the vertical cut; lobes within 0.1 dB of
// it count as its equals, and the lowest of them is taken (over a perfect
// ground a horizontal dipole's lobes are all equal, and the lowest is the
// one that carries a signal far).
ElevationFigures elevation_figures(const std::vector<const Pattern*>& patterns, double azimuth,
                                   const std::vector<double>& elevations);

// The cone to ask again for, once the take-off angle is known: nullopt
// when the figures were measured on a cone within half a degree of it, or
// there is no take-off angle.
std::optional<std::string> second_cone_card(const ElevationFigures& figures);

}  // namespace analysis
