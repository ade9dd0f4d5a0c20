// The NEC deck's cards.  The geometry of the wires is worked out once;
// each card then has its two text forms side by side.  The first element's
// cards keep the fixed texts they have always had: its ends on the boom
// written as a literal zero, and in the comma form a blank before the
// segment count and the radius in the free form.
#include "designer/files/nec_deck.hpp"

#include "console/checked_math.hpp"
#include "console/number_forms.hpp"
#include "designer/calc/element_geometry.hpp"

namespace designer {

namespace {

using console::to_single;

// A comma-form field.  A value too wide for its picture is written in full,
// with the picture's decimals, because NEC codes cannot read the overflow
// form.
std::string nec_field(std::string picture, double value) {
    std::string text = console::picture_form(picture, value);
    while (text.find('%') != std::string::npos) {
        picture.insert(0, 1, '#');
        text = console::picture_form(picture, value);
    }
    return text;
}

// Blank form: a number item, the free form and one blank.
std::string item(float v) { return console::free_form(v) + " "; }
// Comma form: a coordinate with its comma, a tag, a radius.
std::string pic(float v) { return nec_field("####.###,", v); }
std::string tag(float v) { return nec_field("##", v); }
std::string rad(float v) { return nec_field("##.###", v); }

// One wire in the plane z = 0, from (x1, y1) on the boom to (x2, y2).
struct Wire {
    float tag;
    int segments;  // 15 for a straight element; 3 for a centre piece, 7 for a swept half
    float x1, y1;
    float x2, y2;
    bool x2_on_boom;  // the second end too lies on the boom
    bool first;       // a wire of element 1
};

std::string gw_card(DeckForm form, const Wire& w, float radius) {
    if (form == DeckForm::Blank) {
        auto boom = [&](float x) { return w.first ? std::string(" 0. ") : item(x); };
        // A centre piece's count has always stood without its blanks.
        const std::string segments = w.segments == 3 ? "3" : item(float(w.segments));
        return "GW" + item(w.tag) + segments + boom(w.x1) + item(w.y1) + " 0. " +
               (w.x2_on_boom ? boom(w.x2) : item(w.x2)) + item(w.y2) + " 0. " + item(radius);
    }
    auto boom = [&](float x) { return w.first ? std::string(" 0.000,") : pic(x); };
    const std::string segments = (w.first ? " " : "") + std::to_string(w.segments);
    return "GW," + tag(w.tag) + "," + segments + "," + boom(w.x1) + pic(w.y1) + " 0.000," +
           (w.x2_on_boom ? boom(w.x2) : pic(w.x2)) + pic(w.y2) + " 0.000," +
           (w.first ? item(radius) : rad(radius));
}

// Element k as one wire across the boom.
Wire straight_element(const Design& g, float k) {
    if (k == 1) {
        const float half = g.L[1] / 2;
        return {1, 15, 0, -half, 0, half, true, true};
    }
    const float x = g.CS_at(k - 1);
    const float h = g.L_at(k) / 2;
    return {k, 15, x, -h, x, h, true, false};
}

// Element k as a centre piece and two swept halves, tags 3k - 2, 3k - 1
// and 3k.
void add_swept_element(std::vector<Wire>& wires, const Design& g, float k, float A) {
    const SweptElement e = swept_element(g, k, A);
    const float p = e.half_piece;
    const float tip = to_single(double(e.x) + e.forward);
    const bool first = k == 1;
    wires.push_back({3 * k - 2, 3, e.x, -p, e.x, p, true, first});
    wires.push_back({3 * k - 1, 7, e.x, -p, tip, -e.tip_y, false, first});
    wires.push_back({3 * k, 7, e.x, p, tip, e.tip_y, false, first});
}

std::vector<Wire> wires_of(const Design& g, const NecDeckOptions& o) {
    std::vector<Wire> wires;
    if (!o.swept) {
        // Element 1 is written whatever N holds.
        wires.push_back(straight_element(g, 1));
        for (float k = 2; k <= g.N; ++k) wires.push_back(straight_element(g, k));
        return wires;
    }
    const float A = sweep_radians(o.SWANG);
    for (float k = 1; k <= g.N; ++k) add_swept_element(wires, g, k, A);
    return wires;
}

// The middle segment of a fed or joined wire: of 3 on a swept element, of
// 15 on a straight one.
const char* middle_segment(const NecDeckOptions& o) { return o.swept ? "2" : "8"; }

std::string gs_card(DeckForm form) {
    return form == DeckForm::Comma ? "GS,0,0,0.0254" : "GS 0 0 0.0254";
}

std::string ge_card(DeckForm form) { return form == DeckForm::Comma ? "GE,0,0,0. " : "GE 0 0 0. "; }

// One volt on the middle segment of the front element.
std::string ex_card(const Design& g, const NecDeckOptions& o) {
    const float source = o.swept ? 3 * g.N - 2 : g.N;
    const std::string seg = middle_segment(o);
    if (o.form == DeckForm::Blank) return "EX 0" + item(source) + seg + " 00 1. 0.";
    return "EX,0," + tag(source) + "," + seg + ",00,1.,0.";
}

std::string pt_card(DeckForm form) { return form == DeckForm::Comma ? "PT,-1" : "PT -1"; }

// A line from the middle of one element's centre wire to the next one's.
// A negative impedance marks a crossed, phase-reversing line.
std::string tl_card(const NecDeckOptions& o, float from, float to, float Z) {
    const std::string seg = middle_segment(o);
    if (o.form == DeckForm::Blank) {
        return "TL" + item(from) + seg + item(to) + seg + " " + item(Z) + "0. 0. 0. 0. 0.";
    }
    return "TL," + tag(from) + "," + seg + "," + tag(to) + "," + seg + "," +
           nec_field("####.#,", Z) + "0.,0.,0.,0.,0.";
}

std::string rp_card(DeckForm form) {
    return form == DeckForm::Comma ? "RP,0,1,10,1510,90.,0.,0.,20.,0.,0."
                                   : "RP 0 1 10 1510 90. 0. 0. 20. 0. 0.";
}

}  // namespace

std::vector<std::string> comment_cards(const NecDeckOptions& o) {
    std::vector<std::string> cards{"CM  " + o.CM1, "CM  " + o.CM2, "CM  " + o.CM3};
    if (o.swept) cards.push_back("CM " + o.CMSWEEP);
    cards.push_back("CE  " + o.CETEXT);
    return cards;
}

std::vector<std::string> structure_cards(const Design& g, const NecDeckOptions& o) {
    std::vector<std::string> cards;
    const float r = g.DIA / 2;
    for (const Wire& w : wires_of(g, o)) cards.push_back(gw_card(o.form, w, r));
    cards.push_back(gs_card(o.form));
    cards.push_back(ge_card(o.form));
    cards.push_back(ex_card(g, o));
    return cards;
}

std::string frequency_card(const NecDeckOptions& o) {
    if (o.form == DeckForm::Blank) return "FR 0 1 0 0" + item(o.FMODEL) + "0.";
    return "FR,0,1,0,0," + pic(o.FMODEL) + " 0.0";
}

std::vector<std::string> feeder_cards(const Design& g, const NecDeckOptions& o) {
    std::vector<std::string> cards{pt_card(o.form)};
    const float Z = -g.ZCHAR;
    for (float k = 1; k <= g.N - 1; ++k) {
        const float from = o.swept ? 3 * k - 2 : k;
        const float to = o.swept ? 3 * k + 1 : k + 1;
        cards.push_back(tl_card(o, from, to, Z));
    }
    return cards;
}

std::vector<std::string> pattern_and_end_cards(const NecDeckOptions& o) {
    return {rp_card(o.form), "EN"};
}

std::vector<std::string> nec_deck(const Design& g, const NecDeckOptions& o) {
    std::vector<std::string> deck = comment_cards(o);
    for (std::vector<std::string> section : {structure_cards(g, o),
                                             {frequency_card(o)},
                                             feeder_cards(g, o),
                                             pattern_and_end_cards(o)}) {
        deck.insert(deck.end(), section.begin(), section.end());
    }
    return deck;
}

std::string deck_text(const std::vector<std::string>& cards) {
    std::string text;
    for (const std::string& card : cards) text += card + "\r\n";
    return text;
}

}  // namespace designer
