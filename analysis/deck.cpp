/*
 * Takes a NEC-2 deck apart into cards and puts it together again around the cards of a sweep. The
 * constructor reads the text once, noting whether there is a source, whether there is ground and
 * what span the FR cards cover, and keeps the cards that do not ask for output. with_cards changes
 * nothing in the Deck, so one Deck can serve many chunks. The number helpers at the end write card
 * fields.
 */
#include "analysis/deck.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace analysis {

namespace {

// Upper-cased, so that cards in small letters are recognised too. A blank or one-letter line gives
// a shorter string, which matches no card name.
std::string mnemonic(std::string_view card) {
    std::string m(card.substr(0, std::min<std::size_t>(2, card.size())));
    for (char& ch : m) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return m;
}

// Cards that ask for output or start a run: the sweep brings its own.
bool dropped(const std::string& m) {
    static const char* const names[] = {"FR", "RP", "XQ", "NE", "NH", "PT",
                                        "PQ", "PL", "WG", "CP", "EN"};
    return std::find(std::begin(names), std::end(names), m) != std::end(names);
}

// The numeric fields after the mnemonic, separated by blanks or commas.
std::vector<double> fields(std::string_view card) {
    std::vector<double> values;
    std::size_t i = 2;
    while (i < card.size()) {
        while (i < card.size() && (card[i] == ' ' || card[i] == ',' || card[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < card.size() && card[j] != ' ' && card[j] != ',' && card[j] != '\t') ++j;
        if (j > i) {
            double v = 0;
            const char* first = card.data() + i;
            // from_chars does not accept a leading plus sign.
            if (*first == '+') ++first;
            // A field that is no number leaves v at 0 and is still counted, so the fields after it
            // keep their positions.
            std::from_chars(first, card.data() + j, v);
            values.push_back(v);
        }
        i = j;
    }
    return values;
}

// The frequencies of an FR card: linear (IFRQ 0) or multiplicative steps.
FrequencyRange fr_span(const std::vector<double>& f) {
    // Fields missing at the end of a card read as 0, and a count of 0 is then taken as one
    // frequency.
    auto at = [&](std::size_t k) { return k < f.size() ? f[k] : 0.0; };
    const double steps = std::max(1.0, at(1)) - 1;
    const double first = at(4);
    // The last frequency lies count - 1 steps from the first: "FR 0 11 0 0 14 0.1" spans 14 to 15,
    // and "FR 1 3 0 0 10 1.5" spans 10 to 22.5. A negative step or a factor below 1 runs
    // downwards, hence the min and max.
    const double last = at(0) == 1 ? first * std::pow(at(5), steps) : first + steps * at(5);
    return {std::min(first, last), std::max(first, last)};
}

}  // namespace

Deck::Deck(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view card = text.substr(pos, end - pos);
        pos = end;
        // CR and LF in that order are taken as one line end, and either alone also counts as one.
        if (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;

        const std::string m = mnemonic(card);
        if (m == "EN") break;
        if (m == "EX") has_source_ = true;
        if (m == "GE" || m == "GN") {
            const std::vector<double> f = fields(card);
            const double flag = f.empty() ? 0 : f[0];
            // Ground is present with a nonzero GE flag, or with a GN card other than type -1. Once
            // found, no later card takes it back.
            if (m == "GE" ? flag != 0 : flag != -1) free_space_ = false;
        }
        if (m == "FR") {
            const FrequencyRange span = fr_span(fields(card));
            if (!range_) {
                range_ = span;
            } else {
                range_->from = std::min(range_->from, span.from);
                range_->to = std::max(range_->to, span.to);
            }
        }
        // Comes after the tests above, so an FR card still widens the range although it is not
        // kept.
        if (!dropped(m)) kept_.emplace_back(card);
    }
}

std::string Deck::with_cards(const std::vector<std::string>& cards,
                             const std::string& geometry_card) const {
    std::string text;
    for (const std::string& card : kept_) {
        if (!geometry_card.empty() && mnemonic(card) == "GE") text += geometry_card + "\n";
        text += card + "\n";
    }
    // Turns off the printing of currents, ahead of the given cards so that it holds when they
    // start a run.
    text += "PT -1 0 0 0\n";
    for (const std::string& card : cards) text += card + "\n";
    text += "EN\n";
    return text;
}

std::string card_number(double value) {
    char buffer[64];
    // Six decimals leave a point in the text, where the stripping of zeros stops: 100 goes from
    // "100.000000" to "100." to "100". A tiny negative value ends as "-0", which is mended below.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    std::string text(buffer, result.ptr);
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    if (text == "-0") text = "0";
    return text;
}

std::string frequency_card(double mhz) { return "FR 0 1 0 0 " + card_number(mhz) + " 0"; }

}  // namespace analysis
