// The recall menu and the LPA/LPD reader: what lands in the design record,
// and where each failure leaves it.  The recall's screens are the cases
// designer_recall_*.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "console/number_forms.hpp"
#include "designer/files/files.hpp"
#include "tests/designer/designer_harness.hpp"

using testing_support::copy_design;
using testing_support::DesignerRun;
using testing_support::print_report;
using testing_support::recall_lpa;
using testing_support::recall_lpd;
using testing_support::run_designer;
using testing_support::ScopedTempDir;
using testing_support::shows_main_menu;

namespace {

// Twelve design values in one fixed order. The tables below fill it by position, so a reordered
// member would shift their expectations without a compile error. The bit-for-bit test also walks
// it as twelve 32-bit words, which needs all members to stay floats.
struct Twelve {
    float F1, FH, TAU, SIGMA, BL, N, D1, L1, DIA, DIAF, DIAR, ZCHAR;
};

// Takes the first element's D and L from index 1 and must list the values in the member order of
// Twelve.
Twelve twelve_of(const designer::Design& g) {
    return {g.F1, g.FH, g.TAU, g.SIGMA, g.BL, g.N, g.D[1], g.L[1], g.DIA, g.DIAF, g.DIAR, g.ZCHAR};
}

// Compares with exact float equality, not a tolerance, and goes on after a mismatch so that one
// run shows each wrong value under its label.
void expect_twelve(const designer::Design& g, const Twelve& want, const std::string& label) {
    const Twelve got = twelve_of(g);
    EXPECT_EQ(got.F1, want.F1) << label;
    EXPECT_EQ(got.FH, want.FH) << label;
    EXPECT_EQ(got.TAU, want.TAU) << label;
    EXPECT_EQ(got.SIGMA, want.SIGMA) << label;
    EXPECT_EQ(got.BL, want.BL) << label;
    EXPECT_EQ(got.N, want.N) << label;
    EXPECT_EQ(got.D1, want.D1) << label;
    EXPECT_EQ(got.L1, want.L1) << label;
    EXPECT_EQ(got.DIA, want.DIA) << label;
    EXPECT_EQ(got.DIAF, want.DIAF) << label;
    EXPECT_EQ(got.DIAR, want.DIAR) << label;
    EXPECT_EQ(got.ZCHAR, want.ZCHAR) << label;
}

// What example.lpd holds. The three diameters differ (.5, .375, .625), so values read in the wrong
// order would show.
const Twelve example = {14, 30, .875f, .16f, 240, 3, 128, 400, .5f, .375f, .625f, 200};

}  // namespace

TEST(Recall, FilesFillTheRecord) {
    struct Case {
        const char* fixture;
        std::string keys;
        Twelve expect;
    };
    // An LPA recall takes DIA for both end diameters and keeps ZCHAR.
    const Twelve lpa = {14, 30, .875f, .16f, 240, 3, 128, 400, .5f, .5f, .5f, 0};
    // The .lpd rows expect DIAF .375, DIAR .625 and ZCHAR 200. The .lpa rows expect .5 for both
    // end diameters and 0 for ZCHAR, the value a new record has.
    const Case cases[] = {
        {"example.lpd", recall_lpd("example"), example},
        {"commas.lpd", recall_lpd("commas"), example},
        {"example.lpa", recall_lpa("example"), lpa},
        {"twelve.lpa", recall_lpa("twelve"), lpa},
    };
    for (const Case& c : cases) {
        // A new directory for each case, so the recall can only find the one fixture copied into
        // it.
        ScopedTempDir dir;
        copy_design(c.fixture);
        auto run = run_designer("NN" + c.keys);
        expect_twelve(run->design, c.expect, c.fixture);
        EXPECT_EQ(run->design.PARMFLAG, 1) << c.fixture;
        // The design name expected is the part before the first dot: "example.lpd" gives
        // "example".
        const std::string base = std::string(c.fixture).substr(0, std::string(c.fixture).find('.'));
        EXPECT_EQ(run->design.DESNAME, base);
    }
}

// The typed name, in its own case, is the design name; the file is found
// whatever the case of its name (the case designer_recall_screen).
TEST(Recall, TypedNameIsTheDesignName) {
    ScopedTempDir dir;
    copy_design("example.lpd");
    // The script stops after the name, without the pause and review answers that recall_lpd adds,
    // so the checks rest on the recall itself.
    auto run = run_designer("NNRDExample\n");
    EXPECT_EQ(run->design.DESNAME, "Example");
    expect_twelve(run->design, example, "Example");
}

// A failed recall leaves all twelve values and PARMFLAG at zero, but the design name depends on
// how far the dialogue got. With no file to choose from, no name is typed and the untitled name
// stays. Once a name is typed it is kept, even if it is empty or no file has it.
TEST(Recall, FailuresLandOnTheMainMenu) {
    const Twelve fresh = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        const char* label;
        bool with_files;
        std::string keys;
        const char* desname;
    };
    const Case cases[] = {
        {"no matching file", false, "RD", " Untitled Design "},
        {"name of no file", true, "RDother\n", "other"},
        {"empty name", true, "RD\n", ""},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        if (c.with_files) copy_design("example.lpd");
        auto run = run_designer("NN" + c.keys);
        EXPECT_TRUE(shows_main_menu(run->last_screen())) << c.label;
        EXPECT_EQ(run->design.DESNAME, c.desname) << c.label;
        EXPECT_EQ(run->design.PARMFLAG, 0) << c.label;
        expect_twelve(run->design, fresh, c.label);
    }
}

// The reader stores values as they come, so a short file overwrites only the front of the record.
TEST(Recall, TooFewValuesKeepWhatWasReadAndTheRest) {
    ScopedTempDir dir;
    copy_design("example.lpd");
    copy_design("nine.lpd");
    auto run = run_designer("NN" + recall_lpd("example") + recall_lpd("nine"));
    EXPECT_TRUE(shows_main_menu(run->last_screen()));
    // The first nine values, 21 to .75, come from nine.lpd. The last three, .375, .625 and 200,
    // are still those of example.lpd.
    const Twelve mixed = {21, 28, .9f, .15f, 300, 5, 100, 280, .75f, .375f, .625f, 200};
    expect_twelve(run->design, mixed, "nine values");
    EXPECT_EQ(run->design.DESNAME, "nine");

    // The same short file with no design recalled before it: F1 has already become 21, but DIAF
    // was never reached and stays 0, and PARMFLAG does not report a complete set of parameters.
    ScopedTempDir fresh;
    copy_design("nine.lpd");
    run = run_designer("NN" + recall_lpd("nine"));
    EXPECT_EQ(run->design.PARMFLAG, 0);
    EXPECT_EQ(run->design.F1, 21);
    EXPECT_EQ(run->design.DIAF, 0);
}

// The arrays of an earlier calculation do not go with a recalled design.
TEST(Recall, ARecallAsksForANewCalculation) {
    ScopedTempDir dir;
    copy_design("example.lpd");
    copy_design("four.lpd");
    // The report between the two recalls calculates the first design. Without it there would be no
    // earlier calculation for the second recall to drop.
    auto run =
        run_designer("NN" + recall_lpd("example") + print_report + recall_lpd("four") + "S\n");
    // Checked twice: in the flag itself, and in the refusal the user sees when choosing S.
    EXPECT_EQ(run->design.CALCFLAG, 0);
    EXPECT_EQ(!testing_support::first_screen_starting(
                   run->display.screens(), " You must calculate the design before you save it.")
                   .empty(),
              true);
}

// A design saved as LPD and recalled is the same design, bit for bit, also
// where seven digits do not tell two single-precision values apart.
TEST(Recall, SavedAndRecalledBitForBit) {
    ScopedTempDir dir;
    const Twelve saved = {3.0123457f, 29.876543f, 0.8923457f,  0.12345679f, 16441.173f, 60,
                          722.64963f, 2007.3599f, 0.12345679f, 1.2345678f,  9.8765432f, 123.45679f};
    bool some_need_nine_digits = false;
    // Guards the test's own premise: if seven digits brought each of these back, the round trip
    // below would prove nothing about the extra digits. For example 3.0123457 becomes 3.012346,
    // which is 3e-7 away, while floats of that size lie about 2.4e-7 apart, so another value is
    // read.
    for (float v : {saved.F1, saved.TAU, saved.D1, saved.L1, saved.DIAF, saved.DIAR}) {
        some_need_nine_digits |= console::parse_number_item(console::free_form(v)) != v;
    }
    ASSERT_TRUE(some_need_nine_digits);

    {
        // The keys answer the file name prompt. The record is filled by hand and the writer called
        // directly, so no menu or calculation can alter the values first. The reader below gives
        // the same name in the same directory.
        DesignerRun writer("rt\n\n");
        designer::Design& g = writer.design;
        g.F1 = saved.F1, g.FH = saved.FH, g.TAU = saved.TAU, g.SIGMA = saved.SIGMA;
        g.BL = saved.BL, g.N = saved.N, g.D[1] = saved.D1, g.L[1] = saved.L1;
        g.DIA = saved.DIA, g.DIAF = saved.DIAF, g.DIAR = saved.DIAR, g.ZCHAR = saved.ZCHAR;
        designer::Designer d{writer.console, writer.design};
        EXPECT_EQ(designer::write_lp_file(d, designer::LpFormat::LPD), designer::Place::MainMenu);
    }
    DesignerRun reader("rt\n\n");
    designer::Designer d{reader.console, reader.design};
    // ReviewEntry is the way out of a successful recall; the failures above end on the main menu
    // instead.
    EXPECT_EQ(designer::read_lp_file(d, designer::LpFormat::LPD), designer::Place::ReviewEntry);
    const Twelve got = twelve_of(reader.design);
    const auto* a = reinterpret_cast<const std::uint32_t*>(&got);
    const auto* b = reinterpret_cast<const std::uint32_t*>(&saved);
    // The number in a failure message counts from 1 in the order of Twelve, so value 9 is DIA.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(a[i], b[i]) << "value " << i + 1;
}

// Values below .1 that take the exponent notation come back bit for bit too.
TEST(Recall, ExponentFormValuesRecalledBitForBit) {
    ScopedTempDir dir;
    const float SIGMA = 0.045714286f;
    const float DIA = 0.0025666635f;
    // Both values must print with an exponent and must not survive seven digits, or the test would
    // miss the case it is for.
    for (float v : {SIGMA, DIA}) {
        const std::string seven = console::free_form(v);
        ASSERT_NE(seven.find('E'), std::string::npos);
        ASSERT_NE(console::parse_number_item(seven), v);
    }
    {
        DesignerRun writer("ex\n\n");
        designer::Design& g = writer.design;
        g.F1 = 14, g.FH = 30, g.TAU = .875f, g.SIGMA = SIGMA, g.BL = 240, g.N = 3;
        // One small DIA serves all three diameters, so the exponent form is read at three places
        // in the file, besides SIGMA.
        g.D[1] = 128, g.L[1] = 400, g.DIA = DIA, g.DIAF = DIA, g.DIAR = DIA, g.ZCHAR = 200;
        designer::Designer d{writer.console, writer.design};
        EXPECT_EQ(designer::write_lp_file(d, designer::LpFormat::LPD), designer::Place::MainMenu);
    }
    DesignerRun reader("ex\n\n");
    designer::Designer d{reader.console, reader.design};
    EXPECT_EQ(designer::read_lp_file(d, designer::LpFormat::LPD), designer::Place::ReviewEntry);
    // Compares the stored bits, so even a difference in the last binary place counts.
    const auto bits = [](float v) {
        std::uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        return u;
    };
    EXPECT_EQ(bits(reader.design.SIGMA), bits(SIGMA));
    EXPECT_EQ(bits(reader.design.DIA), bits(DIA));
    EXPECT_EQ(bits(reader.design.DIAF), bits(DIA));
    EXPECT_EQ(bits(reader.design.DIAR), bits(DIA));
}
