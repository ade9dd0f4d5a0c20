// The model is worked out as data first (tubes, segments, checks), so
// that its deck, its record and its warnings all read the same figures.
#include "analysis/builder_model.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "designer/design.hpp"
#include "nec/deck.hpp"

namespace analysis {

namespace {

constexpr double metres_per_inch = 0.0254;
constexpr double thin_ratio = 8;        // segment / radius, the thin-wire kernel
constexpr double extended_ratio = 2;    // the extended kernel
constexpr double widest_radius = 0.01;  // wavelengths

// Nine significant figures: far finer than any tube is cut, and a card
// still a short line.
std::string deck_number(double value) {
    // to_chars ignores the locale, so the decimal point stays a dot, and it writes no terminating
    // null, so the text is cut at r.ptr.
    char buffer[64];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 9);
    std::string text(buffer, r.ptr);
    return text == "-0" ? "0" : text;
}

// The segment, counted from 1, with as many on one side as on the other: 4 of 7. This needs an odd
// count, which segments_for and doubled both produce.
int middle(const AntennaElement& e) { return (e.segments + 1) / 2; }

// The radius limit is a fraction of the wavelength and so is strictest at the highest frequency;
// the extra bands may reach above the operating one.
double top_of_bands(const AntennaRecord& record) {
    double top = record.operating_band_mhz.high;
    if (record.bands_mhz) {
        for (const BandMhz& b : *record.bands_mhz) top = std::max(top, b.high);
    }
    return top;
}

}  // namespace

DesignGeometry design_geometry(const designer::Design& g) {
    DesignGeometry d;
    for (int k = 1; k <= int(g.N); ++k) {
        // Elements count from 1 here, and the position of element k is read at k - 1 while its
        // length is read at k. Both vectors must stay the same length, since builder_model indexes
        // them together.
        d.x_m.push_back(double(g.CS_at(k - 1)) * metres_per_inch);
        d.length_m.push_back(double(g.L_at(k)) * metres_per_inch);
    }
    d.rear_diameter_m = double(g.DIAR) * metres_per_inch;
    d.front_diameter_m = double(g.DIAF) * metres_per_inch;
    d.feeder_ohm = g.ZCHAR;
    return d;
}

std::vector<double> taper_diameters(const std::vector<double>& lengths, double rear, double front) {
    // Starts with the rear diameter everywhere. That is also the answer for a single element and
    // for equal end lengths, where the logarithm below would be 0 and the division meaningless.
    std::vector<double> d(lengths.size(), rear);
    if (lengths.size() < 2 || lengths.front() == lengths.back()) return d;
    // The exponent that carries rear to front over the range of lengths. Lengths 4, 2, 1 with 0.04
    // and 0.01 give 1, so the middle element gets 0.02; with 0.02 at the front it is 0.5 and the
    // middle gets about 0.0283.
    const double power = std::log(rear / front) / std::log(lengths.front() / lengths.back());
    for (std::size_t k = 1; k + 1 < lengths.size(); ++k) {
        d[k] = rear * std::pow(lengths[k] / lengths.front(), power);
    }
    // Set directly, so that the front diameter is exact and not the rounded result of pow.
    d.back() = front;
    return d;
}

double nearest_tube(double diameter, const std::vector<double>& tubes) {
    double best = tubes.front();
    for (double t : tubes) {
        const double off = std::abs(t - diameter), best_off = std::abs(best - diameter);
        // The tie rule makes the result independent of the order of the list: for 11 between tubes
        // of 10 and 12 it is 12 either way.
        if (off < best_off || (off == best_off && t > best)) best = t;
    }
    return best;
}

// The speed of light in millions of metres a second, so that MHz give metres: 299.792458 MHz is 1
// m.
double wavelength_m(double mhz) { return 299.792458 / mhz; }

int segments_for(double length, const SegmentRule& rule) {
    // The longest segment allowed, from the wavelength at the rule's frequency. With 2 m allowed,
    // a 10 m element takes 5 segments, while 10.1 m needs 6 and gets 7.
    const double longest = rule.max_wavelengths * wavelength_m(rule.at_mhz);
    // A length a hair over a whole number of segments by rounding alone
    // takes no extra pair.
    int n = std::max(int(std::ceil(length / longest - 1e-9)), rule.least);
    // Raised to odd after the minimum is applied, so a least of 4 yields 5. The source and the
    // feeder lines attach to a middle segment, which an even count would not have.
    if (n % 2 == 0) ++n;
    return n;
}

WireCheck check_wire(double segment, double radius, double top_mhz) {
    WireCheck c;
    c.ratio = segment / radius;
    c.radius_wavelengths = radius / wavelength_m(top_mhz);
    const std::string ratio = card_number(c.ratio, 2);
    // The limits themselves pass: a ratio of exactly 2 is Extended and exactly 8 stays Thin.
    if (c.ratio < extended_ratio) {
        c.fit = WireFit::Broken;
        c.reason = "segments " + ratio + " radii long, where even the extended kernel needs 2";
    } else if (c.ratio < thin_ratio) {
        c.fit = WireFit::Extended;
        c.reason = "segments " + ratio + " radii long, where the thin-wire kernel needs 8";
    }
    // Tested last because it overrides the fit found above: no kernel allows so thick a wire. A
    // ratio of 5 with a radius of 0.02 wavelengths ends as Broken with both reasons, joined by a
    // semicolon.
    if (c.radius_wavelengths > widest_radius) {
        c.fit = WireFit::Broken;
        if (!c.reason.empty()) c.reason += "; ";
        c.reason += "radius " + card_number(c.radius_wavelengths, 4) + " wavelengths at " +
                    card_number(top_mhz, 6) + " MHz, over the 0.01 a thin wire may have";
    }
    return c;
}

std::vector<WireCheck> check_elements(const std::vector<AntennaElement>& elements, double top_mhz) {
    std::vector<WireCheck> checks;
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const AntennaElement& e = elements[k];
        WireCheck c = check_wire(e.length_m / e.segments, e.diameter_m / 2, top_mhz);
        c.element = int(k) + 1;
        checks.push_back(c);
    }
    return checks;
}

std::vector<WireCheck> check_structure(const std::vector<Segment>& segments, double top_mhz) {
    std::map<int, std::pair<double, double>> wires;  // tag: shortest segment, thickest radius
    for (const Segment& s : segments) {
        // The first segment of a tag sets both figures and later ones only tighten them. They may
        // come from different segments: 0.1 long at radius 0.01 and 0.2 at 0.02 have a ratio of 10
        // each, but the wire is judged at 0.1 / 0.02 = 5.
        const auto [it, fresh] = wires.try_emplace(s.tag, s.length, s.radius);
        if (!fresh) {
            it->second.first = std::min(it->second.first, s.length);
            it->second.second = std::max(it->second.second, s.radius);
        }
    }
    std::vector<WireCheck> checks;
    for (const auto& [tag, wire] : wires) {
        WireCheck c = check_wire(wire.first, wire.second, top_mhz);
        c.element = tag;
        checks.push_back(c);
    }
    return checks;
}

Kernel kernel_for(const std::vector<WireCheck>& checks) {
    // Goes by the ratio, not the fit: a wire broken by its radius alone does not call for the
    // extended kernel, while one below 2 still does.
    const bool short_segments = std::any_of(
        checks.begin(), checks.end(), [](const WireCheck& c) { return c.ratio < thin_ratio; });
    return short_segments ? Kernel::Extended : Kernel::Thin;
}

std::vector<WireCheck> violations(const std::vector<WireCheck>& checks) {
    std::vector<WireCheck> broken;
    std::copy_if(checks.begin(), checks.end(), std::back_inserter(broken),
                 [](const WireCheck& c) { return c.fit == WireFit::Broken; });
    return broken;
}

BuilderModel builder_model(const DesignGeometry& design, const ModelSettings& settings) {
    BuilderModel m;
    m.feeder_ohm = design.feeder_ohm;
    m.segments_rule = settings.segments;
    const std::vector<double> taper =
        taper_diameters(design.length_m, design.rear_diameter_m, design.front_diameter_m);
    for (std::size_t k = 0; k < design.length_m.size(); ++k) {
        AntennaElement e;
        e.x_m = design.x_m[k];
        e.length_m = design.length_m[k];
        // The taper is worked out first and then matched to stock, so neighbouring elements may
        // end up with the same tube.
        e.diameter_m =
            settings.tubes_m.empty() ? taper[k] : nearest_tube(taper[k], settings.tubes_m);
        e.segments = segments_for(e.length_m, settings.segments);
        m.elements.push_back(e);
    }
    m.top_mhz = settings.segments.at_mhz;
    // The checks need the final segments and diameters, and the kernel needs the checks, so this
    // order matters.
    m.checks = check_elements(m.elements, m.top_mhz);
    m.kernel = kernel_for(m.checks);
    return m;
}

BuilderModel doubled(const BuilderModel& model) {
    BuilderModel m = model;
    // 7 segments become 15 and the middle moves from 4 to 8. The count comes from the model's own
    // segments, not from applying the rule again, so it also works for a rule given as text.
    for (AntennaElement& e : m.elements) e.segments = 2 * e.segments + 1;
    // A numeric rule is tightened to match; one in words cannot be, so its text says what was done
    // to it.
    if (m.segments_rule.text.empty()) {
        m.segments_rule.max_wavelengths /= 2;
        m.segments_rule.least = 2 * m.segments_rule.least + 1;
    } else {
        m.segments_rule.text = "twice the segments of: " + m.segments_rule.text;
    }
    m.checks = check_elements(m.elements, m.top_mhz);
    // The larger of the two, so the finer model never ranks below the kernel the original already
    // used.
    m.kernel = std::max(model.kernel, kernel_for(m.checks));
    return m;
}

std::string model_deck(const BuilderModel& m, const std::string& title) {
    std::string deck = "CM " + title + "\n";
    deck += "CM " + std::to_string(m.elements.size()) + " elements, each its own tube, metres\n";
    deck += "CE\n";
    for (std::size_t k = 0; k < m.elements.size(); ++k) {
        const AntennaElement& e = m.elements[k];
        const std::string x = deck_number(e.x_m), half = deck_number(e.length_m / 2);
        // A wire from -half to +half along y, then its radius. Element 1 at x 0, 10 m long, 0.02 m
        // thick, with 7 segments, becomes "GW 1 7 0 -5 0 0 5 0 0.01".
        deck += "GW " + std::to_string(k + 1) + " " + std::to_string(e.segments) + " " + x + " -" +
                half + " 0 " + x + " " + half + " 0 " + deck_number(e.diameter_m / 2) + "\n";
    }
    deck += "GE 0\n";
    if (m.kernel == Kernel::Extended) deck += "EK 0\n";
    // The last element is the fed one; without elements there is nothing to feed, and back() would
    // be undefined.
    if (!m.elements.empty()) {
        deck += "EX 0 " + std::to_string(m.elements.size()) + " " +
                std::to_string(middle(m.elements.back())) + " 0 1 0\n";
    }
    // A negative impedance crosses the line: each element fed in reverse
    // phase to its neighbours.
    for (std::size_t k = 0; k + 1 < m.elements.size(); ++k) {
        deck += "TL " + std::to_string(k + 1) + " " + std::to_string(middle(m.elements[k])) + " " +
                std::to_string(k + 2) + " " + std::to_string(middle(m.elements[k + 1])) + " -" +
                deck_number(m.feeder_ohm) + " 0 0 0 0 0\n";
    }
    return deck + "EN\n";
}

// The top frequency and the checks are not stored; record_model works them out again from the
// bands and the elements.
void put_model(AntennaRecord& record, const BuilderModel& m) {
    record.elements = m.elements;
    record.feeder_ohm = m.feeder_ohm;
    record.model.kernel = m.kernel;
    record.model.segments_rule = m.segments_rule;
}

BuilderModel record_model(const AntennaRecord& record) {
    BuilderModel m;
    m.elements = record.elements;
    m.feeder_ohm = record.feeder_ohm;
    m.segments_rule = record.model.segments_rule;
    // The recorded kernel is kept rather than chosen again from the checks, so the model stays the
    // one the record was made with.
    m.kernel = record.model.kernel;
    m.top_mhz = top_of_bands(record);
    m.checks = check_elements(m.elements, m.top_mhz);
    return m;
}

}  // namespace analysis
