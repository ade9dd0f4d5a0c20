/*
 * Turns a user's ground text into constants, and splices cards into a deck's text so that its
 * structure stands over that ground. The placing goes through placed_deck_text, which gets its GM
 * and GN lines from placement_card and ground_card and changes the deck at its GE card alone. The
 * clearance check is a separate call working on segments of the unplaced deck: it turns them with
 * placed_direction, which must stay the same turn as the GM card's 90 degrees. No state is kept
 * between calls, and requests that cannot be met end in GroundError.
 */
#include "nec/ground.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace analysis {

namespace {

struct Named {
    const char* name;
    double epsilon, sigma;
};

// Names here are in lower case because ground_named compares them with lowered input. A name added
// here has to be added to ground_names by hand.
constexpr Named real_grounds[] = {{"average", 13, 0.005}, {"poor", 5, 0.001},   {"good", 20, 0.03},
                                  {"sea", 80, 5},         {"fresh", 80, 0.001}, {"city", 5, 0.001}};

// The cast matters: std::tolower is undefined for a negative char.
std::string lower(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The whole text must be one finite number. from_chars takes no leading '+', so it is dropped
// first; the end pointer test refuses "13x", and isfinite refuses "inf" and "nan", which
// from_chars reads.
std::optional<double> number(std::string_view s) {
    s = trimmed(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

const char* ground_names = "free, perfect, average, poor, good, sea, fresh, city or EPSILON,SIGMA";

// Splits at the first comma, so "13,0.005,2" leaves "0.005,2" for sigma, which number() refuses.
// Blanks around either figure are accepted.
Ground constants(std::string_view text) {
    const std::size_t comma = text.find(',');
    const auto epsilon = number(text.substr(0, comma));
    const auto sigma = number(text.substr(comma + 1));
    const std::string quoted = "ground '" + std::string(text) + "': ";
    if (!epsilon || !sigma) {
        throw GroundError(quoted + "EPSILON,SIGMA takes two numbers, for example 13,0.005");
    }
    if (*epsilon < 1) throw GroundError(quoted + "the relative permittivity is at least 1");
    if (*sigma < 0) throw GroundError(quoted + "the conductivity is at least 0 S/m");
    return {std::string(text), false, false, *epsilon, *sigma};
}

std::string mnemonic(std::string_view card) {
    return lower(card.substr(0, std::min<std::size_t>(2, card.size())));
}

}  // namespace

Ground ground_named(std::string_view text) {
    text = trimmed(text);
    const std::string name = lower(text);
    if (name == "free") return {"free", true, false, 1, 0};
    if (name == "perfect") return {"perfect", false, true, 1, 0};
    for (const Named& g : real_grounds) {
        if (name == g.name) return {g.name, false, false, g.epsilon, g.sigma};
    }
    if (text.find(',') != std::string_view::npos) return constants(text);
    throw GroundError("unknown ground '" + std::string(text) + "': " + ground_names);
}

std::string ground_card(const Ground& ground) {
    if (ground.free) return "";
    if (ground.perfect) return "GN 1";
    return "GN 2 0 0 0 " + card_number(ground.epsilon) + " " + card_number(ground.sigma);
}

std::string placement_card(const Placement& placement) {
    const bool vertical = placement.polarisation == Polarisation::Vertical;
    // Vertical at height 0 still needs a card, for the turn.
    if (placement.height == 0 && !vertical) return "";
    return "GM 0 0 " + std::string(vertical ? "90" : "0") + " 0 0 0 0 " +
           card_number(placement.height) + " 0";
}

// An element tip at (0, 5, 0) comes to (0, 0, 5).
Vec placed_direction(Vec v, Polarisation polarisation) {
    // 90 degrees about x: y goes to z, z to -y.
    if (polarisation == Polarisation::Vertical) return {v.x, -v.z, v.y};
    return v;
}

std::string placed_deck_text(std::string_view deck_text, const Placement& placement) {
    const Deck deck(deck_text);
    // NaN < 0 is false, hence the separate test for a finite height.
    if (!std::isfinite(placement.height) || placement.height < 0) {
        throw GroundError("a height of " + card_number(placement.height) +
                          " m: the height is a length of at least 0");
    }
    // Asking for "free" counts as asking too, and is refused here.
    if (placement.ground && !deck.free_space()) {
        throw GroundError("the deck has a ground of its own (its GE or GN card), and ground '" +
                          placement.ground->name + "' is asked besides");
    }
    const std::string gm = placement_card(placement);
    // Empty both when no ground is asked and for free space; the deck's GE line is then copied
    // unchanged.
    const std::string gn = placement.ground ? ground_card(*placement.ground) : "";
    std::string text;
    bool placed = false;
    std::size_t pos = 0;
    while (pos < deck_text.size()) {
        std::size_t end = deck_text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = deck_text.size();
        const std::string_view line = deck_text.substr(pos, end - pos);
        pos = end;
        // Takes CR LF, a lone CR or a lone LF as one line end; the text written has LF throughout.
        if (pos < deck_text.size() && deck_text[pos] == '\r') ++pos;
        if (pos < deck_text.size() && deck_text[pos] == '\n') ++pos;
        if (placed || mnemonic(line) != "ge") {
            text += std::string(line) + "\n";
            continue;
        }
        // The deck's reading found its one GE card: this one.
        placed = true;
        // GM is a geometry card, so it must come before GE, and after the wires it is to move.
        if (!gm.empty()) text += gm + "\n";
        text += gn.empty() ? std::string(line) + "\n" : "GE 1\n" + gn + "\n";
    }
    return text;
}

double depth_below_boom(const std::vector<Segment>& segments, Polarisation polarisation) {
    double lowest = 0;
    for (const Segment& s : segments) {
        const Vec d = segment_direction(s.alpha, s.beta);
        for (double side : {-0.5, 0.5}) {
            const Vec end{s.x + side * s.length * d.x, s.y + side * s.length * d.y,
                          s.z + side * s.length * d.z};
            lowest = std::min(lowest, placed_direction(end, polarisation).z - s.radius);
        }
    }
    return -lowest;
}

void check_clearance(const std::vector<Segment>& segments, const Placement& placement,
                     bool deck_has_ground) {
    const bool over_ground = deck_has_ground || (placement.ground && !placement.ground->free);
    if (!over_ground) return;
    const double depth = depth_below_boom(segments, placement.polarisation);
    // A height equal to the depth counts as touching.
    if (placement.height > depth) return;
    // Rounded up to the millimetre: a height above it clears.
    const double needed = std::ceil(depth * 1000 - 1e-6) / 1000;
    // Taking off 1e-6 before the ceil keeps rounding noise just over 5005 from becoming 5006; a
    // depth of 5.0052 gives 5.006.
    throw GroundError("the structure reaches " + card_number(depth, 3) +
                      " m below its boom and would touch the ground at a height of " +
                      card_number(placement.height, 3) + " m: a height above " +
                      card_number(needed, 3) + " m is needed");
}

double ground_extra_seconds(const Ground& ground, std::size_t segments, std::size_t directions) {
    if (ground.free) return 0;
    const double n = double(segments);
    const double image = 1e-7 * n * double(directions);
    return ground.perfect ? image : image + 0.02 + 3.5e-7 * n * n;
}

}  // namespace analysis
