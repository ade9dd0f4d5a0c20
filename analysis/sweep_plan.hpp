// The sweep's decisions, apart from running nec2c: the grid its
// frequencies lie on, what each frequency asks of nec2c, how the asks are
// cut into chunks, which points are asked again (through a beam the first
// cuts missed, around a lobe the sphere's grid may have missed) and where
// the refinement adds points.  Pure functions of what the sweep knows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nec/deck.hpp"
#include "nec/pattern.hpp"

namespace analysis {

struct Point;

// The frequencies a sweep may ask: the asked ones and, between them, the
// finest refinement's, each rounded to the grid's decimals before nec2c
// sees it, so that a figure is always that of the frequency written
// beside it.
struct FrequencyGrid {
    double from = 0;     // MHz
    double step = 0;     // between neighbours of the grid
    long per_asked = 1;  // grid steps between two asked points
    int decimals = 1;    // enough to tell the grid's neighbours apart
    double at(long index) const;
    long index_of(double mhz) const;
};

// The most decimals a frequency card is given: 1 mHz.
constexpr int most_decimals = 9;

// The grid of `points` from `from` to `to`, each interval divided into
// 2^levels.  Its decimals are those of from and to as given (up to 9) or
// more, as many as give its step to 0.5 %.
FrequencyGrid frequency_grid(double from, double to, int points, int levels);

// Several bands: each its own grid of `points` from its low end to its
// high one, the density the band would have swept alone, so that a narrow
// band among wide ones keeps its points.  Nothing is asked between bands.
std::vector<FrequencyGrid> band_grids(const std::vector<FrequencyRange>& bands, int points,
                                      int levels);

// Why bands cannot be swept together ("" when they can): one that does
// not rise, or two that overlap, once sorted.
std::string bands_refusal(std::vector<FrequencyRange>& bands);

// The band (an index into `bands`) a frequency lies in; nullopt outside
// them all.
std::optional<std::size_t> band_of(const std::vector<FrequencyRange>& bands, double mhz);

// The decimals that show every frequency of the points exactly, at least
// 1 and at most `most`: the table's and the files' for every row.
int shown_decimals(const std::vector<double>& mhz, int most);

// One frequency asked of nec2c: the sphere and the cuts, or (for a point
// asked again) cuts through its beam and 1-degree patches round its lobes.
struct Request {
    double mhz = 0;
    int level = 0;
    bool sphere = true;  // a new point
    bool cuts = true;    // the E and H cuts of the plan
    CutPlan plan;
    std::vector<Direction> patches;  // centres, in the turned structure's axes
    std::size_t point = 0;           // asked again: the point it belongs to
};

// The cards of a request: FR, then the RP cards in the order of
// pattern_count's patterns (sphere, E cut, H cut, patches).
std::vector<std::string> request_cards(const Request& r, double step, bool over_ground);
std::size_t pattern_count(const Request& r);

// The requests' indexes cut into about `jobs` chunks of nearly equal size,
// a turned structure's requests apart from the rest (the turn is a card of
// the geometry): as few chunks as give the longest its fewest frequencies.
std::vector<std::vector<std::size_t>> plan_chunks(const std::vector<Request>& requests, int jobs);

// Local maxima of a sphere grid as nec2c gave it (the whole sphere, or
// the quarter a symmetric structure repeats, in the axes `rotation` turned
// the structure to) within 1 dB of the point's gain, on neither cut and
// more than a step and a half from its beam: lobes whose top the grid may
// have missed.  At most two, the highest first, in the deck's own axes.
std::vector<Direction> lobes_off_the_cuts(const Pattern& sphere, double step, bool quarter,
                                          const Figures& figures, const Cut& e, const Cut& h,
                                          const Rotation& rotation);

// What nec2c takes, in seconds, for one frequency of a structure of so
// many segments with a pattern of so many directions (measured on one
// core of today's machines: the matrix goes with the cube of the
// segments, the pattern with segments times directions).
double nec2c_seconds(std::size_t segments, std::size_t directions);

// The segments of a deck's wires as its GW, GA and GH cards count them, so
// that the processes can be chosen before nec2c has segmented the
// structure; nullopt when another card makes segments too (a GM that
// copies, GR, GX, SP, SM, SC) or a segment count does not read.
std::optional<std::size_t> wire_segments(std::string_view deck_text);

// The directions of a request's RP cards.
std::size_t directions(const Request& r, double step, bool over_ground);

// A point asked again: cuts through its beam when the first cuts missed
// it, and patches round its lobes; nullopt when it needs neither.
std::optional<Request> follow_up(const Point& p, std::size_t index, Vec wire, bool free_space);

// How many times two neighbours differ by more than the refinement allows:
// 3 dB of gain or F/B (F/B counted up to 30 dB), 0.1 in the magnitude of
// the reflection coefficient against any Z0.  Figures missing at either
// point are not compared.
double excess(const Point& a, const Point& b, const std::vector<double>& z0);

// Where the refinement adds points after round `level`: between
// neighbours of that level that differ too much, as many as the excess
// suggests, on the grid; at most `room`, the largest excesses first.
struct Refinement {
    std::vector<long> indexes;  // on the grid, rising
    bool capped = false;        // some were left out for want of room
};
Refinement plan_refinement(const std::vector<Point>& points, const FrequencyGrid& grid, int level,
                           int levels, const std::vector<double>& z0, std::size_t room);

// The refinement of several bands: each band's points refined on its own
// grid (never between two bands), the room shared out in the bands' order.
struct BandRefinement {
    std::vector<double> mhz;  // rising
    bool capped = false;
};
BandRefinement plan_band_refinement(const std::vector<Point>& points,
                                    const std::vector<FrequencyRange>& bands,
                                    const std::vector<FrequencyGrid>& grids, int level, int levels,
                                    const std::vector<double>& z0, std::size_t room);

}  // namespace analysis
