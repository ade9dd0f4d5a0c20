// The figures of one radiation pattern: the beam (maximum gain and its
// direction), front-to-back, front-to-rear, and the -3 dB beamwidths in
// the E and H planes, measured on cuts at 1 degree through the beam.
//
// A cut is either a meridian (phi and phi + 180, theta 0 to 180: a great
// circle through the z axis) or a cone (one theta, phi all round, a great
// circle when theta is 90).  The E plane holds the beam and the fed wire;
// of the two cuts through the beam, the one that runs closer to the wire's
// direction is the E cut.
#pragma once

#include <string>
#include <vector>

#include "analysis/nec_output.hpp"

namespace analysis {

struct Vec {
    double x = 0, y = 0, z = 0;
};

struct Direction {
    double theta = 90;  // degrees from the z axis
    double phi = 0;     // degrees from the x axis
};

Vec unit(Direction d);
// The direction of a segment from its angles in nec2c's segmentation table.
Vec segment_direction(double alpha, double beta);
// The angle between two directions, degrees.
double angle_between(Vec a, Vec b);

struct CutSpec {
    bool meridian = true;
    double theta = 90;  // a cone's theta
    double phi = 0;     // a meridian's phi; a cone runs from phi's remainder by 1 degree
    // Only the half a mirror symmetry repeats: theta 0 to 90 of a meridian,
    // phi 0 to 180 of a cone.
    bool half = false;
    std::string card() const;  // the RP card, 1 degree steps
};

struct CutPlan {
    CutSpec e, h;
};

// The two cuts through a beam direction for a fed wire's direction.
CutPlan plan_cuts(Direction beam, Vec wire);

// The whole sphere at `step` degrees: theta 0 to 180, phi 0 to 360 - step;
// or the quarter a structure symmetric about the xy and the xz planes
// repeats: theta 0 to 90, phi 0 to 180.
std::string grid_card(double step, bool quarter = false);

// A pattern of such a structure completed by its two mirror images.
Pattern mirrored(const Pattern& quarter);

// The samples of a cut in order round it: t is theta on a meridian's first
// half and 360 - theta on its second, phi on a cone.
struct Cut {
    CutSpec spec;
    std::vector<double> t;
    std::vector<double> gain;
    std::vector<Sample> samples;  // the same points, for directions
};

Cut make_cut(const CutSpec& spec, const Pattern& pattern);

struct Figures {
    double gain = 0;  // dBi
    Direction beam;
    double fb = 0;  // dB
    double fr = 0;
    double bw_e = 0;  // degrees; NaN when the cut has no -3 dB point on a side
    double bw_h = 0;
};

// `patterns` holds every sample of the frequency (the sphere and the cuts).
Figures analyse(const std::vector<const Pattern*>& patterns, const Cut& e, const Cut& h);

// True when a sample of the cut lies in the direction.
bool on_cut(const Cut& cut, Direction d);

// The -3 dB width of the lobe on the cut whose top lies nearest the
// direction, in the cut's own degrees (great-circle degrees on a
// meridian, degrees of phi on a cone).
double beamwidth(const Cut& cut, Direction beam);

}  // namespace analysis
