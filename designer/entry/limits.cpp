/*
 * Tests frequencies, diameters and whole recalled designs against fixed limits, changing neither
 * the design nor the screen. The refusing functions test in a set order and return the first
 * failure, with an empty result meaning acceptance. The recalled-design check begins with the
 * band, then takes TAU, SIGMA, the element count and the diameters. It shares the band and
 * diameter limits with the dialogue, but words most reasons around the offending value.
 */
#include "designer/entry/limits.hpp"

#include <charconv>

#include "designer/units.hpp"

namespace designer {

namespace {

std::string text(float v) {
    char buffer[64];
    // Writes the shortest digits that read back as the same float, without a terminating null, so
    // the string is cut at r.ptr.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

}  // namespace

bool lowest_frequency_ok(float F1) { return F1 >= 2.0f; }

std::string_view highest_frequency_refusal(float F1, float FH) {
    // The ratio comes first: 30000 MHz over an F1 of 100 is refused as 300:1, not for passing
    // 20,000. Exactly 40 is accepted.
    if (double(FH) / double(F1) > 40.0) return " Frequency Ratio exceeds 40:1";
    if (FH > 20000.0f) return " Enter Frequency less than 20,000 MHz.";
    if (!(FH > F1)) return " Highest Frequency must be greater than lowest!!";
    return "";
}

bool diameters_too_large(float DIAF, float DIAR) { return DIAR > 8.0f || DIAF > 2.0f; }

std::string band_refusal(float F1, float FH) {
    if (!lowest_frequency_ok(F1)) {
        return "F1 " + text(F1) + " MHz: the designer's band starts at 2 MHz";
    }
    if (!(FH > F1)) return "FH " + text(FH) + " MHz lies below F1 " + text(F1) + " MHz";
    if (FH > 20000.0f) return "FH " + text(FH) + " MHz: the designer's band ends at 20000 MHz";
    if (double(FH) / double(F1) > 40.0) {
        return "FH " + text(FH) + " MHz is more than 40 times F1 " + text(F1) + " MHz";
    }
    return "";
}

std::string recalled_design_refusal(const Design& g) {
    if (std::string refusal = band_refusal(g.F1, g.FH); !refusal.empty()) return refusal;
    if (!(g.TAU > 0.0f && g.TAU < 1.0f)) {
        return "TAU " + text(g.TAU) +
               ": each element must be shorter than the one behind it "
               "(TAU below 1)";
    }
    if (!(g.SIGMA > 0.0f)) return "SIGMA " + text(g.SIGMA) + ": the elements need spacing";
    if (g.N > most_elements) {
        return text(g.N) + " elements: the designer makes " + text(most_elements) + " at most";
    }
    const float smallest = inches_from_millimetres(0.25f);
    for (const auto& [name, d] :
         {std::pair{"DIA", g.DIA}, std::pair{"DIAF", g.DIAF}, std::pair{"DIAR", g.DIAR}}) {
        // Written as a negated comparison so that a NaN is refused too.
        if (!(d >= smallest)) {
            return std::string(name) + " " + text(d) + " inches: too thin for the designer";
        }
    }
    if (diameters_too_large(g.DIAF, g.DIAR)) {
        return "DIAF " + text(g.DIAF) + ", DIAR " + text(g.DIAR) +
               " inches: Element diameters are too large!";
    }
    return "";
}

}  // namespace designer
