// NEC-2 decks as korva-nec handles them: the cards of the deck a user gives
// (or the designer writes), stripped of the cards that ask for frequencies,
// patterns, near fields and printing, and put back together with the cards
// of one chunk of the sweep.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace analysis {

struct FrequencyRange {
    double from = 0;  // MHz
    double to = 0;
};

class Deck {
public:
    // The cards up to the first EN card; line ends of any kind.
    explicit Deck(std::string_view text);

    // The span of the deck's FR cards, or nullopt without one.
    std::optional<FrequencyRange> frequency_range() const { return range_; }
    bool has_source() const { return has_source_; }
    // No ground: GE without a ground flag and no GN card but a null one.
    bool free_space() const { return free_space_; }

    // The deck's own cards (comments, geometry, sources, loads, networks,
    // ground), every frequency, pattern, execution and print card left out,
    // then the given cards, then EN.  A geometry card (a GM moving the
    // whole structure) goes in just before GE.  Line ends are LF.
    std::string with_cards(const std::vector<std::string>& cards,
                           const std::string& geometry_card = "") const;

private:
    std::vector<std::string> kept_;
    std::optional<FrequencyRange> range_;
    bool has_source_ = false;
    bool free_space_ = true;
};

// "FR 0 1 0 0 <mhz> 0": one frequency.
std::string frequency_card(double mhz);

// A number as a card field: fixed, trailing zeros dropped.
std::string card_number(double value);

}  // namespace analysis
