// A deck is read section by section as nec2c reads it: the comments up to
// CE, the geometry up to GE, then the program cards up to EN.  Whatever
// nec2c would refuse without saying where, or would spin on for ever, is
// refused here with the line it stands on.
#include "nec/deck.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace analysis {

namespace {

std::string mnemonic(std::string_view card) {
    std::string m(card.substr(0, std::min<std::size_t>(2, card.size())));
    for (char& ch : m) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    return m;
}

bool one_of(const std::string& m, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return m == n; });
}

bool geometry_card(const std::string& m) {
    return one_of(m,
                  {"GA", "GC", "GE", "GF", "GH", "GM", "GR", "GS", "GW", "GX", "SP", "SM", "SC"});
}

bool program_card(const std::string& m) {
    return one_of(m, {"CP", "EK", "EN", "EX", "FR", "GD", "GN", "KH", "LD", "NE", "NH",
                      "NT", "NX", "PL", "PQ", "PT", "RP", "TL", "WG", "XQ", "ZO"});
}

// Cards that ask for output or start a run: the sweep brings its own.
bool dropped(const std::string& m) {
    return one_of(m, {"FR", "RP", "XQ", "NE", "NH", "PT", "PQ", "PL", "WG", "CP", "EN", "ZO"});
}

bool executes(const std::string& m) { return one_of(m, {"XQ", "RP", "NE", "NH"}); }

// Cards that set up what a run computes: after a run they begin another.
bool sets_up_a_run(const std::string& m) {
    return one_of(m, {"EX", "LD", "NT", "TL", "GN", "GD", "EK", "KH"});
}

std::string line_text(int line) { return "line " + std::to_string(line) + ": "; }

// The numeric fields after the mnemonic, separated by blanks or commas; a
// field that is not a number ends them (nec2c names it itself).
std::vector<double> fields(std::string_view card, int line) {
    std::vector<double> values;
    std::size_t i = 2;
    while (i < card.size()) {
        while (i < card.size() && (card[i] == ' ' || card[i] == ',' || card[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < card.size() && card[j] != ' ' && card[j] != ',' && card[j] != '\t') ++j;
        if (j == i) break;
        double v = 0;
        const char* first = card.data() + i;
        if (*first == '+') ++first;
        const auto r = std::from_chars(first, card.data() + j, v);
        if (r.ec != std::errc() || r.ptr != card.data() + j) break;
        if (!std::isfinite(v)) {
            throw DeckError(line_text(line) + mnemonic(card) + " card: '" +
                            std::string(card.substr(i, j - i)) + "' is not a number");
        }
        values.push_back(v);
        i = j;
    }
    return values;
}

double at(const std::vector<double>& f, std::size_t k) { return k < f.size() ? f[k] : 0.0; }

// The frequencies of an FR card: linear (IFRQ 0) or multiplicative steps.
FrequencyRange fr_span(const std::vector<double>& f) {
    const double steps = std::max(1.0, at(f, 1)) - 1;
    const double first = at(f, 4);
    const double last =
        at(f, 0) == 1 ? first * std::pow(at(f, 5), steps) : first + steps * at(f, 5);
    return {std::min(first, last), std::max(first, last)};
}

// A wire, arc or helix of no length or no segments: nec2c spins for ever
// on the one and fails (a floating-point or allocation failure) on the other.
void check_wire(const std::string& m, const std::vector<double>& f, int line, bool tapered_next) {
    if (m != "GW" && m != "GA" && m != "GH") return;
    const double segments = at(f, 1);
    if (segments < 1) {
        throw DeckError(line_text(line) + m + " card with " + card_number(segments) +
                        " segments (at least 1)");
    }
    bool no_length = false;
    if (m == "GW") {
        no_length = at(f, 2) == at(f, 5) && at(f, 3) == at(f, 6) && at(f, 4) == at(f, 7);
        if (at(f, 8) <= 0 && !tapered_next) {
            throw DeckError(line_text(line) + "GW card with radius " + card_number(at(f, 8)) +
                            " (only a tapered wire, a GC card after it, has none)");
        }
    } else if (m == "GA") {
        no_length = at(f, 2) == 0 || at(f, 3) == at(f, 4);
    } else {
        no_length = at(f, 3) == 0;
    }
    if (no_length) throw DeckError(line_text(line) + m + " card of zero length");
}

// The text of a comment card: what follows the mnemonic, trimmed.
std::string comment_text(std::string_view card) {
    std::string_view s = card.substr(std::min<std::size_t>(2, card.size()));
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == ',')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return std::string(s);
}

bool says_something(const std::string& comment) {
    return std::any_of(comment.begin(), comment.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

struct Card {
    std::string_view text;
    int line = 0;
};

std::vector<Card> cards_of(std::string_view text) {
    std::vector<Card> cards;
    std::size_t pos = 0;
    for (int line = 1; pos < text.size(); ++line) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view card = text.substr(pos, end - pos);
        pos = end;
        if (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;
        while (!card.empty() && (card.back() == ' ' || card.back() == '\t')) card.remove_suffix(1);
        if (!card.empty()) cards.push_back({card, line});
    }
    return cards;
}

enum class Section { Comments, Geometry, Program };

// Where the reading stands: its section, the GE card that ended the
// geometry, and the first card that ran the structure.
struct Place {
    Section section = Section::Comments;
    int ge_line = 0, run_line = 0;
    std::string run_card;
};

void check_known(const std::string& m, std::string_view card, int line) {
    if (m == "CM" || m == "CE" || geometry_card(m) || program_card(m)) return;
    throw DeckError(line_text(line) + "'" + std::string(card.substr(0, 2)) +
                    "' is not a card nec2c knows");
}

// A card after the comments: in its own section, and one korva-nec can
// run (one structure, one run, no file nec2c would read).
void check_place(const Place& p, const std::string& m, int line) {
    if (p.section == Section::Geometry && !geometry_card(m)) {
        throw DeckError(line_text(line) + m + " before the GE card that ends the geometry");
    }
    if (p.section == Section::Program && geometry_card(m)) {
        throw DeckError(line_text(line) + m + " after the GE card of line " +
                        std::to_string(p.ge_line) + ", which ends the geometry");
    }
    if (m == "GF") {
        throw DeckError(line_text(line) +
                        "GF reads a Green's function file, which korva-nec cannot give nec2c");
    }
    if (m == "NX") {
        throw DeckError(line_text(line) +
                        "NX starts a second structure; korva-nec analyses one a deck");
    }
    if (p.run_line && sets_up_a_run(m)) {
        throw DeckError(line_text(line) + m + " after the " + p.run_card + " of line " +
                        std::to_string(p.run_line) +
                        " starts a second run; korva-nec analyses one run a deck");
    }
}

void advance(Place& p, const std::string& m, int line) {
    if (m == "GE") {
        p.section = Section::Program;
        p.ge_line = line;
    }
    if (executes(m) && !p.run_line) {
        p.run_line = line;
        p.run_card = m;
    }
}

}  // namespace

Deck::Deck(std::string_view text) {
    Place place;
    const std::vector<Card> cards = cards_of(text);
    for (std::size_t c = 0; c < cards.size(); ++c) {
        const auto [card, line] = cards[c];
        const std::string m = mnemonic(card);
        check_known(m, card, line);
        if (place.section == Section::Comments) {
            read_comment(card, m, line);
            if (m == "CE") place.section = Section::Geometry;
            continue;
        }
        if (m == "CM" || m == "CE") {
            throw DeckError(line_text(line) + m + " after the comments' CE card");
        }
        if (m == "EN") break;
        check_place(place, m, line);
        const bool tapered_next = c + 1 < cards.size() && mnemonic(cards[c + 1].text) == "GC";
        const std::vector<double> f = fields(card, line);
        check_wire(m, f, line, tapered_next);
        advance(place, m, line);
        note(m, f, line);
        if (!dropped(m)) kept_.emplace_back(card);
    }
    if (place.section == Section::Comments) {
        throw DeckError("no CE card ends the comments, and no geometry follows");
    }
    if (place.section == Section::Geometry) throw DeckError("no GE card ends the geometry");
}

void Deck::read_comment(std::string_view card, const std::string& m, int line) {
    if (m != "CM" && m != "CE") {
        throw DeckError(line_text(line) + m + " before the CE card that ends the comments");
    }
    const std::string comment = comment_text(card);
    if (title_.empty() && says_something(comment)) title_ = comment;
    kept_.emplace_back(card);
}

void Deck::note(const std::string& m, const std::vector<double>& f, int line) {
    if (m == "EX") has_source_ = true;
    if (m == "GE" || m == "GN") {
        const double flag = at(f, 0);
        if (m == "GE" ? flag != 0 : flag != -1) free_space_ = false;
    }
    if (m == "FR") {
        const FrequencyRange span = fr_span(f);
        if (!range_) {
            range_ = span;
        } else {
            range_->from = std::min(range_->from, span.from);
            range_->to = std::max(range_->to, span.to);
        }
    }
    if (m == "ZO") {
        const auto z = std::find_if(f.begin(), f.end(), [](double v) { return v > 0; });
        if (z == f.end()) throw DeckError(line_text(line) + "ZO card without an impedance");
        z0_ = *z;
    }
}

std::string Deck::with_cards(const std::vector<std::string>& cards,
                             const std::string& geometry_card, bool currents) const {
    std::string text;
    for (const std::string& card : kept_) {
        if (!geometry_card.empty() && mnemonic(card) == "GE") text += geometry_card + "\n";
        text += card + "\n";
    }
    text += currents ? "PT 0 0 0 0\n" : "PT -1 0 0 0\n";
    for (const std::string& card : cards) text += card + "\n";
    text += "EN\n";
    return text;
}

std::string card_number(double value, int decimals) {
    char buffer[400];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, result.ptr);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
    return text;
}

std::string frequency_card(double mhz) { return "FR 0 1 0 0 " + card_number(mhz, 9) + " 0"; }

}  // namespace analysis
