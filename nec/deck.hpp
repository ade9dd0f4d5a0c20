// NEC-2 decks as korva-nec handles them: the cards of the deck a user gives
// (or the designer writes), checked as nec2c would take them, stripped of
// the cards that ask for frequencies, patterns, near fields and printing,
// and put back together with the cards of one chunk of the sweep.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace analysis {

struct FrequencyRange {
    double from = 0;  // MHz
    double to = 0;
};

// A card nec2c would reject, or one korva-nec cannot run: "line N: ...".
class DeckError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Deck {
public:
    // The cards up to the first EN card; line ends of any kind.  Raises
    // DeckError for a card nec2c does not know or takes only elsewhere, a
    // wire of no length or no segments (nec2c spins or fails on them), a
    // number that is NaN or infinite, and a deck of several runs (a source
    // or load changed after a run), which korva-nec would merge into one.
    explicit Deck(std::string_view text);

    // The span of the deck's FR cards, or nullopt without one.
    std::optional<FrequencyRange> frequency_range() const { return range_; }
    bool has_source() const { return has_source_; }
    // No ground: GE without a ground flag and no GN card but a null one.
    bool free_space() const { return free_space_; }
    // The reference impedance of a ZO card, which other programs write and
    // nec2c does not know (it is taken out of the deck).
    std::optional<double> reference_impedance() const { return z0_; }
    // The first comment that says something (not a banner of dashes), or "".
    const std::string& title() const { return title_; }

    // The deck's own cards (comments, geometry, sources, loads, networks,
    // ground), every frequency, pattern, execution and print card left out,
    // then the print card (currents printed when asked), the given cards,
    // then EN.  A geometry card (a GM moving the whole structure) goes in
    // just before GE.  Line ends are LF.
    std::string with_cards(const std::vector<std::string>& cards,
                           const std::string& geometry_card = "", bool currents = false) const;

private:
    // A card of the comments: its title, if it is the first to say
    // something.
    void read_comment(std::string_view card, const std::string& mnemonic, int line);
    // What a program or geometry card tells of the deck: its source, its
    // ground, its frequencies, its reference impedance.
    void note(const std::string& mnemonic, const std::vector<double>& fields, int line);

    std::vector<std::string> kept_;
    std::optional<FrequencyRange> range_;
    std::optional<double> z0_;
    std::string title_;
    bool has_source_ = false;
    bool free_space_ = true;
};

// "FR 0 1 0 0 <mhz> 0": one frequency, written with up to 9 decimals.
std::string frequency_card(double mhz);

// A number as a card field: fixed, trailing zeros dropped.
std::string card_number(double value, int decimals = 6);

}  // namespace analysis
