// A NEC-2 input deck of a calculated design, composed as text without any
// screen: one wire per element (three when the elements are swept
// forward), the source on the front element, crossed transmission lines
// between neighbouring elements, one frequency and one pattern cut in the
// plane of the antenna.  Lengths are in inches, scaled to metres by the GS
// card.  Each card is one string without its line end.
#pragma once

#include <string>
#include <vector>

#include "designer/design.hpp"

namespace designer {

// Fields separated by blanks (free-form numbers) or by commas (fixed
// pictures).
enum class DeckForm { Blank, Comma };

struct NecDeckOptions {
    DeckForm form = DeckForm::Blank;
    bool swept = false;  // the elements swept forward
    float SWANG = 0;     // by this angle, degrees
    std::string CM1, CM2, CM3;
    std::string CMSWEEP;  // written only for a swept deck
    std::string CETEXT;
    float FMODEL = 0;  // MHz
};

// The deck's sections in the order they stand in it.
// CM CM CM [CM] CE.
std::vector<std::string> comment_cards(const NecDeckOptions& options);
// GW ... GS GE EX: the wires of the calculated elements (D, L, CS, N, DIA)
// and the source.  Faults of the arithmetic are run-time errors.
std::vector<std::string> structure_cards(const Design& design, const NecDeckOptions& options);
// FR at FMODEL.
std::string frequency_card(const NecDeckOptions& options);
// PT TL ...: the feeder, ZCHAR crossed between each pair of elements.
std::vector<std::string> feeder_cards(const Design& design, const NecDeckOptions& options);
// RP EN.
std::vector<std::string> pattern_and_end_cards(const NecDeckOptions& options);

// The whole deck, every section in order.
std::vector<std::string> nec_deck(const Design& design, const NecDeckOptions& options);

// The cards as the file holds them: each one ended by CR LF.
std::string deck_text(const std::vector<std::string>& cards);

}  // namespace designer
