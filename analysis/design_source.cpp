// The one place the analysis meets the designer's code: its recall, the
// limits of its entry dialogue, its calculation with its own checks, its
// gain table, its balun advice and its NEC deck writer.
#include "analysis/design_source.hpp"

#include "console/items.hpp"
#include "console/number_forms.hpp"
#include "console/runtime_error.hpp"
#include "designer/calc/calculation.hpp"
#include "designer/calc/gain_estimate.hpp"
#include "designer/calc/impedances.hpp"
#include "designer/design.hpp"
#include "designer/entry/limits.hpp"
#include "designer/files/design_file.hpp"
#include "designer/files/nec_deck.hpp"

namespace analysis {

namespace {

std::string trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

}  // namespace

// Both edges are rounded to single precision first, so an edge very close to a limit is judged by
// its rounded value.
std::string design_band_refusal(double F1, double FH) {
    return designer::band_refusal(float(F1), float(FH));
}

designer::Design recalled_design(const std::string& text, DesignFormat format,
                                 std::optional<double> feeder) {
    designer::Design g;
    try {
        console::ItemScanner items(text);
        const auto lp =
            format == DesignFormat::LPA ? designer::LpFormat::LPA : designer::LpFormat::LPD;
        // The reader draws its numbers one at a time from the scanner over the text, and fills g
        // as it goes.
        designer::read_design_values(
            lp, [&] { return items.read_number(); }, g);
        // The feeder is settled before the checks and the calculation, so both work with the final
        // value. An explicit one comes last and wins for either format.
        if (format == DesignFormat::LPA) g.ZCHAR = float(optimum_feeder);
        if (feeder) g.ZCHAR = float(*feeder);
        // A file may hold what no dialogue would have taken.
        if (const std::string refusal = designer::recalled_design_refusal(g); !refusal.empty()) {
            throw DesignError(refusal);
        }
        // Fills in the derived figures that analyse_design_file and design_geometry read, and may
        // itself refuse the design; its message loses the blanks around it.
        const std::string refusal = designer::compute_design(g);
        if (!refusal.empty()) throw DesignError(trimmed(refusal));
    } catch (const console::RuntimeError& e) {
        throw DesignError(e.what());
    }
    return g;
}

DesignAnalysis analyse_design_file(const std::string& text, DesignFormat format,
                                   std::optional<double> feeder, double sweep_degrees) {
    designer::Design g = recalled_design(text, format, feeder);
    // recalled_design has already turned its own runtime errors into DesignError; this block does
    // the same for the deck writer and the figures after it.
    try {
        designer::NecDeckOptions deck;
        // Any angle other than 0 counts as swept, a negative one included.
        deck.swept = sweep_degrees != 0;
        deck.SWANG = float(sweep_degrees);
        deck.CM1 = "korva-nec";
        deck.CM2 = console::free_form(g.F1) + " to" + console::free_form(g.FH) + " MHz," +
                   console::free_form(g.N) + " elements";
        deck.CM3 = "TAU" + console::free_form(g.TAU) + " SIGMA" + console::free_form(g.SIGMA);
        deck.CMSWEEP = "Sweep angle" + console::free_form(deck.SWANG);
        deck.CETEXT = "korva-nec";
        // The middle of the band, so 22 MHz for a design from 14 to 30.
        deck.FMODEL = (g.F1 + g.FH) / 2;

        DesignAnalysis a;
        a.deck = designer::deck_text(designer::nec_deck(g, deck));
        a.F1 = g.F1;
        a.FH = g.FH;
        a.TAU = g.TAU;
        a.SIGMA = g.SIGMA;
        a.N = int(g.N);
        a.ZCHAR = g.ZCHAR;
        a.RIN = g.RIN;
        a.balun_ratio = designer::balun_ratio(g.RIN);
        // Built from the design alone: the sweep angle is handed to the deck writer and not to
        // this geometry.
        a.geometry = design_geometry(g);
        const designer::GainEstimate estimate = designer::gain_and_fb(g.TAU, g.SIGMA);
        // Below the sigma limit the gain is not passed on, and the estimate stays as
        // DesignAnalysis starts it.
        if (estimate.limit != designer::SigmaLimit::Below) a.estimate = estimate.GAIN;
        return a;
    } catch (const console::RuntimeError& e) {
        throw DesignError(e.what());
    }
}

}  // namespace analysis
