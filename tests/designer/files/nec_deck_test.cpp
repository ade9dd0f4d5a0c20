// The NEC deck composed without the console: the same bytes as the deck
// the save dialogue writes for the same design.
#include "designer/files/nec_deck.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "console/items.hpp"
#include "designer/calc/calculation.hpp"
#include "designer/files/design_file.hpp"
#include "tests/support/screens.hpp"
#include "tests/support/work_dir.hpp"

using designer::DeckForm;
using designer::NecDeckOptions;
using testing_support::crlf_lines;
using testing_support::Lines;
using testing_support::read_file;

namespace {

// The example_taper fixture, calculated.
designer::Design example_taper() {
    const std::string bytes =
        read_file(std::filesystem::path(KORVA_FIXTURE_DIR) / "designer" / "example_taper.lpd");
    console::ItemScanner scan(bytes);  // a view of the bytes
    designer::Design g;
    designer::read_design_values(
        designer::LpFormat::LPD, [&] { return scan.read_number(); }, g);
    EXPECT_EQ(designer::compute_design(g), "");
    return g;
}

NecDeckOptions options(DeckForm form, bool swept) {
    NecDeckOptions o;
    o.form = form;
    o.swept = swept;
    o.SWANG = 0;
    o.CM1 = "Example LPDA";
    o.CM2 = "14 to 30 MHz 3 elements";
    o.CM3 = "TAU .875 SIGMA .16";
    o.CMSWEEP = "Sweep angle 0";
    o.CETEXT = "Korva team 2026";
    o.FMODEL = 14.25f;
    return o;
}

}  // namespace

TEST(NecDeck, ComposedAsTheDialogueWritesIt) {
    struct Case {
        DeckForm form;
        bool swept;
        const char* written;  // the deck a case expects the dialogue to write
    };
    const Case cases[] = {
        {DeckForm::Blank, false, "designer_save_nec_blank/written/nec.NEC"},
        {DeckForm::Comma, false, "designer_save_nec_comma/written/nec.NEC"},
        {DeckForm::Blank, true, "designer_save_nec_swept/written/nec.NEC"},
    };
    const designer::Design g = example_taper();
    for (const Case& c : cases) {
        const std::string expected = read_file(std::filesystem::path(KORVA_CASES_DIR) / c.written);
        ASSERT_FALSE(expected.empty()) << c.written;
        EXPECT_EQ(designer::deck_text(designer::nec_deck(g, options(c.form, c.swept))), expected)
            << c.written;
    }
}

// Each section is the run of cards the deck of the case
// designer_save_nec_comma_swept holds for it: three wires for each of three
// elements, GS, GE and EX; the frequency; the feeder; the pattern and the end.
TEST(NecDeck, SectionsInTheirOrder) {
    const designer::Design g = example_taper();
    const NecDeckOptions o = options(DeckForm::Comma, true);
    const Lines deck = crlf_lines(read_file(std::filesystem::path(KORVA_CASES_DIR) /
                                            "designer_save_nec_comma_swept/written/nec.NEC"));
    // The cards from the first of one name to the last of another.
    const auto cards = [&deck](const std::string& first, const std::string& last) {
        const auto starts = [](const std::string& name) {
            return [name](const std::string& card) { return card.rfind(name, 0) == 0; };
        };
        const auto from = std::find_if(deck.begin(), deck.end(), starts(first));
        const auto to = std::find_if(deck.rbegin(), deck.rend(), starts(last)).base();
        return from < to ? Lines(from, to) : Lines{};
    };
    EXPECT_EQ(designer::structure_cards(g, o), cards("GW,", "EX,"));
    EXPECT_EQ(Lines{designer::frequency_card(o)}, cards("FR,", "FR,"));
    EXPECT_EQ(designer::feeder_cards(g, o), cards("PT,", "TL,"));
    EXPECT_EQ(designer::pattern_and_end_cards(o), cards("RP,", "EN"));
}
