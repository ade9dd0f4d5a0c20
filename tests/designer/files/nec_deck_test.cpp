// The NEC deck composed without the console: the same bytes as the deck
// the save dialogue writes for the same design.
#include "designer/files/nec_deck.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/items.hpp"
#include "designer/calc/calculation.hpp"
#include "designer/files/design_file.hpp"
#include "tests/support/work_dir.hpp"

using designer::DeckForm;
using designer::NecDeckOptions;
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

TEST(NecDeck, SectionsInTheirOrder) {
    const designer::Design g = example_taper();
    const NecDeckOptions o = options(DeckForm::Comma, true);
    const auto structure = designer::structure_cards(g, o);
    ASSERT_EQ(structure.size(), 12u);  // three wires for each of three elements, GS, GE, EX
    EXPECT_EQ(structure[0], "GW, 1, 3, 0.000, -20.000, 0.000, 0.000,  20.000, 0.000, .25 ");
    EXPECT_EQ(structure[3], "GW, 4,3, 128.000, -17.500, 0.000, 128.000,  17.500, 0.000, 0.250");
    EXPECT_EQ(structure[11], "EX,0, 7,2,00,1.,0.");
    EXPECT_EQ(designer::frequency_card(o), "FR,0,1,0,0,  14.250, 0.0");
    const auto feeder = designer::feeder_cards(g, o);
    ASSERT_EQ(feeder.size(), 3u);
    EXPECT_EQ(feeder[0], "PT,-1");
    EXPECT_EQ(feeder[2], "TL, 4,2, 7,2,-200.0,0.,0.,0.,0.,0.");
    EXPECT_EQ(designer::pattern_and_end_cards(o),
              (std::vector<std::string>{"RP,0,1,10,1510,90.,0.,0.,20.,0.,0.", "EN"}));
}
