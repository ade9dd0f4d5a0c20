// One candidate of the search: its variables, and the design the
// designer's own calculation makes of them (the TAU and SIGMA route, then
// menu C), or the reason it refuses them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/builder_model.hpp"
#include "designer/design.hpp"
#include "korva-opt/options.hpp"
#include "nec/deck.hpp"

namespace optimise {

// The element count is the outer choice: it fixes where the design band
// ends for the TAU, so the design's high end follows from it (the
// operating band's own high end whenever that gives the count).
struct Variables {
    double F1 = 0;  // the design band's low end, MHz
    double TAU = 0;
    double SIGMA = 0;
    double ZCHAR = 0;  // feeder impedance, ohms
    double DIAR = 0;   // the longest (rear) element's diameter, metres
    double DIAF = 0;   // the shortest (front) element's, metres
    int N = 0;
    bool operator==(const Variables&) const = default;
};

// Where the search looks; a range of no width is a value held.
//
// The search does not see most variables themselves but where they lie
// within what the others leave them, so that almost every candidate is
// one the designer makes instead of a thin curved sliver of the box: the
// element counts that can reach the operating band from the low end; for
// N elements the TAUs from which N reach its high end, with a design band
// of at most 40:1; the front diameters the front-element check takes;
// the SIGMAs that keep the boom within its limit; and the feeder
// impedances the designer takes for the design band.
struct Space {
    analysis::FrequencyRange band;   // the operating band
    std::optional<double> boom_max;  // metres
    Range f1;                        // the design band's low end
    Range tau{0.76, 0.98};
    Range sigma{0.03, 0.20};
    Range feeder{80, 500};
    Range rear, front;  // diameters, metres
    int n_low = 4, n_high = 60;
    bool taper_free = false;  // else the front never thicker than the rear

    // The TAUs for N elements from the low end F1.  Empty (low above
    // high) when there are none.
    // No TAU gives a count whose boom at the least SIGMA overruns the
    // limit: such a count is never offered.
    Range tau_for(int N, double F1) const;
    // The same without the boom's bound.
    Range taus_reaching(int N, double F1) const;
    // The highest TAU from `tau_low` whose N elements fit the boom at the
    // least SIGMA: 1 without a limit, 0 for none.
    double boom_holds(int N, double F1, double tau_low) const;
    // The counts with some TAU, lowest and highest (when none fits the
    // boom, those that reach the band); low above high for none.
    std::pair<int, int> counts_for(double F1) const;
    // The front diameters the front-element check takes, at most the
    // rear one unless the taper is free.
    Range front_for(const Variables& v) const;
    // The SIGMAs that keep the boom within the limit.
    Range sigma_for(const Variables& v) const;
    // The feeder impedances the designer takes for the design band.
    Range feeder_for(const Variables& v) const;
};

// A decision vector: F1, DIAR, then the places (0 to 1) of the count (on
// a log scale), TAU, the front diameter, SIGMA and ZCHAR within their ranges.
constexpr std::size_t variable_count = 7;
std::vector<double> lower_bounds(const Space& s);
std::vector<double> upper_bounds(const Space& s);
std::vector<double> to_vector(const Space& s, const Variables& v);
// With `count`, that count whatever the vector's place for it.
Variables from_vector(const Space& s, const std::vector<double>& x,
                      std::optional<int> count = std::nullopt);

struct Candidate {
    Variables variables;
    designer::Design design;  // calculated when the refusal is empty
    std::string refusal;      // the designer's reason, or why the band is not covered
    double excess = 0;        // how far past what is refused, for the search's penalty
    bool band_short = false;  // the refusal: too few elements for the operating band
    bool accepted() const { return refusal.empty(); }
    double boom_metres() const;
};

Candidate make_candidate(const Variables& v, const analysis::FrequencyRange& band);

// The variables of a calculated design (a recalled one, say).
Variables variables_of(const designer::Design& g);

// The builder's model of an accepted candidate: its elements as the
// designer calculated them, the exact diameters of its variables (the
// design keeps inches in single precision), segments for `top_mhz`, the
// highest frequency analysed, and each element the stocked tube nearest
// its taper when there are tubes.
analysis::BuilderModel candidate_model(const Candidate& c, double top_mhz,
                                       const std::vector<double>& tubes_m);

// The model's deck, titled with the design's band and count.
std::string candidate_deck(const designer::Design& g, const analysis::BuilderModel& m);

// What breaks NEC-2's thin-wire rules in the model: "" when nothing does.
std::string model_refusal(const analysis::BuilderModel& m);

// Neighbours closer than this many times the thicker one's tube couple
// as no log-periodic array is meant to: such a design is not analysed.
constexpr double spacing_diameters = 3;
// "" when every spacing keeps that distance, else the first that does not.
std::string crowding_refusal(const analysis::BuilderModel& m);

// The design file's line with its line end, as korva27 saves it.
std::string lpd_text(const designer::Design& g);

}  // namespace optimise
