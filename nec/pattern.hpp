// The figures of one radiation pattern: the beam (maximum gain and its
// direction), front-to-back, front-to-rear, and the -3 dB beamwidths in
// the E and H planes, measured on cuts at 1 degree through the beam.
//
// A cut is either a meridian (phi and phi + 180, theta 0 to 180: a great
// circle through the z axis) or a cone (one theta, phi all round, a great
// circle when theta is 90).  The E plane holds the beam and the fed wire,
// the H plane the beam and the perpendicular to both.  In free space the
// structure is turned (a GM card) so that the beam lies along x and the
// wire in the xy plane, and the two planes are the cone at theta 90 and
// the meridian at phi 0.  Over ground nothing may turn: the cuts are the
// meridian and the cone through the beam, the one that runs closer to the
// wire's direction taken as the E cut.
#pragma once

#include <string>
#include <vector>

#include "nec/nec_output.hpp"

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

struct CutLine {
    bool meridian = true;
    double theta = 90;  // a cone's theta
    double phi = 0;     // a meridian's phi; a cone runs from phi's remainder by 1 degree
    // Only the half a mirror symmetry repeats: theta 0 to 90 of a meridian,
    // phi 0 to 180 of a cone.
    bool half = false;
    std::string card() const;  // the RP card, 1 degree steps
};

// A turn of the whole structure: nec2c's GM card, about x, then y, then z.
struct Rotation {
    double x = 0, y = 0, z = 0;  // degrees, as the card holds them
    bool none() const { return x == 0 && y == 0 && z == 0; }
    std::string card() const;
    // The direction in the deck's own axes of a direction of the turned one.
    Direction back(Direction turned) const;
    // The direction in the turned structure's axes of one of the deck's.
    Direction to(Direction own) const;
    // A point or direction of the turned structure in the deck's own axes.
    Vec back_vector(Vec turned) const;
    bool operator==(const Rotation&) const = default;
};

// The turn that lays the beam along x and the wire in the xy plane.
Rotation rotation_onto_axes(Vec beam, Vec wire);

struct CutPlan {
    CutLine e, h;
    Rotation rotation;  // the cuts' angles are those of the turned structure
};

// The two cuts through a beam direction for a fed wire's direction.
CutPlan plan_cuts(Direction beam, Vec wire, bool free_space);

// The whole sphere at `step` degrees: theta 0 to 180, phi 0 to 360 - step;
// or the quarter a structure symmetric about the xy and the xz planes
// repeats: theta 0 to 90, phi 0 to 180.
std::string grid_card(double step, bool quarter = false);

// A pattern of such a structure completed by its two mirror images.
Pattern mirrored(const Pattern& quarter);

// The samples of a cut in order round it: t is theta on a meridian's first
// half and 360 - theta on its second, phi on a cone.
struct Cut {
    CutLine line;
    std::vector<double> t;
    std::vector<double> gain;
    std::vector<Sample> samples;  // the same points, for directions
};

// The samples of a pattern taken from the turned structure, in the deck's
// own axes.
Pattern turned_back(const Pattern& pattern, const Rotation& rotation);

// The samples as nec2c gave them for the line's RP card; their directions
// are kept in the deck's own axes.
Cut make_cut(const CutLine& line, const Pattern& pattern, const Rotation& rotation = {});

struct Figures {
    double gain = 0;  // dBi
    Direction beam;
    double fb = 0;  // dB
    double fr = 0;
    double bw_e = 0;  // degrees; NaN when the cut has no -3 dB point on a side
    double bw_h = 0;
};

// `patterns` holds every sample of the frequency (the sphere and the cuts).
// Over ground the back of a beam is the direction at its elevation
// opposite in azimuth, since straight behind lies under the ground.
Figures analyse(const std::vector<const Pattern*>& patterns, const Cut& e, const Cut& h,
                bool over_ground = false);

// True when a sample of the cut lies in the direction.
bool on_cut(const Cut& cut, Direction d);

// The -3 dB width of the lobe on the cut whose top lies nearest the
// direction, in the cut's own degrees (great-circle degrees on a
// meridian, degrees of phi on a cone).
double beamwidth(const Cut& cut, Direction beam);

}  // namespace analysis
