// The checks of the calculation, the balun ratio, and the calculation
// without screens against menu C on the same design files.
#include "designer/calc/calculation.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "console/items.hpp"
#include "console/runtime_error.hpp"
#include "designer/calc/element_geometry.hpp"
#include "designer/calc/impedances.hpp"
#include "designer/files/design_file.hpp"
#include "tests/designer/designer_harness.hpp"

using designer::Design;

namespace {

// The tests compare these texts whole, so the leading space of the first three and its absence in
// the fourth are part of what is checked.
const char* const too_low = " Z is too low, choose a higher value.";
const char* const too_high = " Z is too high, choose a lower value.";
const char* const too_low_for_band =
    " Z is too low for this frequency range, choose a higher value.";
const char* const front_too_thick = "Front Element Diameter is too large, please re-enter.";

// A design as the recall reads it from the bytes of an LPD file.
Design recalled(const std::string& bytes) {
    // The scanner lives outside the lambda, which takes it by reference, so each call goes on to
    // the next number; one built inside would hand out the first number every time.
    console::ItemScanner scan(bytes);
    Design g;
    designer::read_design_values(
        designer::LpFormat::LPD, [&] { return scan.read_number(); }, g);
    return g;
}

std::string fixture(const std::string& name) {
    return testing_support::read_file(std::filesystem::path(KORVA_FIXTURE_DIR) / "designer" / name);
}

// Comparing bytes is stricter than ==, since it tells 0 from -0, and it also lets a NaN match an
// identical NaN.
bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TEST(Checks, FeederImpedance) {
    struct Case {
        float zchar, f1, fh;
        const char* message;
    };
    // The band rows turn on FH / F1: 31 / 10 = 3.1 is wider than 3:1 and needs at least 150 ohms,
    // while 30 / 10 accepts 149.99. Both outer limits, 80 and 500, are themselves accepted.
    const Case cases[] = {
        {79.99f, 14, 30, too_low},
        {80, 14, 30, ""},
        {500, 14, 30, ""},
        {500.01f, 14, 30, too_high},
        {149.99f, 10, 31, too_low_for_band},
        {150, 10, 31, ""},
        {149.99f, 10, 30, ""},  // exactly 3:1 is not wider than 3:1
        {70, 0, 30, too_low},   // the band is not looked at
    };
    for (const Case& c : cases) {
        EXPECT_EQ(designer::feeder_impedance_check(c.zchar, c.f1, c.fh), c.message) << c.zchar;
    }
    // 200 ohms passes the outer limits, so the check goes on to the band and divides by the zero
    // F1.
    EXPECT_THROW(designer::feeder_impedance_check(200, 0, 30), console::RuntimeError);
}

TEST(Checks, FrontElement) {
    // Only the first entry spells out std::pair, because the list's element type is deduced from
    // it and the others convert to that type. The bound 10 itself is accepted.
    for (const auto& [ldf, message] :
         {std::pair{9.999f, front_too_thick}, {0.0f, front_too_thick}, {10.0f, ""}, {125.0f, ""}}) {
        Design g;
        g.LDF = ldf;
        EXPECT_EQ(designer::front_element_check(g), message) << ldf;
    }
}

TEST(Checks, BalunRatioIsTheOneTheAdviceNames) {
    struct Case {
        float rin;
        int ratio;
        const char* advice;
    };
    // Ratio and advice are checked on the same RIN so that their bounds cannot drift apart. Under
    // 30 ohms the advice names no balun, yet the ratio is still 1.
    const Case cases[] = {
        {0, 1, " Smaller element diameters will give a higher input resistance."},
        {29.99f, 1, " Smaller element diameters will give a higher input resistance."},
        {30, 1, " A 50 ohm 1:1 balun should be used."},
        {75.99f, 1, " A 50 ohm 1:1 balun should be used."},
        {76, 2, " Use a 2:1 balun or select a different feeder impedance."},
        {124.99f, 2, " Use a 2:1 balun or select a different feeder impedance."},
        {125, 4, " A 4:1 balun should be used."},
        {800, 4, " A 4:1 balun should be used."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(designer::balun_ratio(c.rin), c.ratio) << c.rin;
        EXPECT_EQ(designer::balun_advice(c.rin), c.advice) << c.rin;
    }
}

// Menu C keeping the recalled feeder impedance, and the calculation without
// screens on the same file, leave the same figures to the bit.
TEST(ComputeDesign, GivesMenuCsFigures) {
    for (const char* name : {"commas", "example", "example_taper", "four", "typical", "sixty"}) {
        testing_support::ScopedTempDir dir;
        const std::string bytes = fixture(std::string(name) + ".lpd");
        testing_support::write_file("f.LPD", bytes);
        // After the first two keys this is the harness's recall_lpd("f") followed by its calculate
        // keys, so the base name must match the file just written.
        auto run = testing_support::run_designer("NNRDf\n\nNC\n\nYN\n");
        // A fatal check, as the comparisons below mean nothing if the dialogue never reached the
        // end of the calculation.
        ASSERT_EQ(run->design.CALCFLAG, 1) << name;

        Design g = recalled(bytes);
        EXPECT_EQ(designer::compute_design(g), "") << name;
        EXPECT_EQ(g.CALCFLAG, 1) << name;
        const Design& c = run->design;
        // The list deduces one type, so each field named here has to be a float member of Design.
        for (auto field : {&Design::NM1, &Design::BL, &Design::CUML, &Design::LDR, &Design::LDF,
                           &Design::ZAVF, &Design::ZAVR, &Design::MSF, &Design::RIN}) {
            EXPECT_TRUE(same_bits(g.*field, c.*field)) << name << ": " << g.*field;
        }
        // The loops run to the arrays' tops, not to the element count, so a stray value past the
        // last element shows up too.
        for (int i = 0; i <= Design::l_top; ++i) {
            EXPECT_TRUE(same_bits(g.L[i], c.L[i])) << name << " L " << i;
            EXPECT_TRUE(same_bits(g.CS[i], c.CS[i])) << name << " CS " << i;
        }
        for (int i = 0; i <= Design::d_top; ++i) EXPECT_TRUE(same_bits(g.D[i], c.D[i])) << i;
    }
}

TEST(ComputeDesign, RejectionsGiveTheDialoguesReasonAndLeaveCalcflag) {
    struct Case {
        const char* file;
        const char* reason;
    };
    // Numbers 10 and 12 of a file are DIAF and ZCHAR. Each row spoils one thing: a 40-inch front
    // diameter, 50 or 501 ohms, or a band of 30 / 5 = 6 to 1 at 100 ohms.
    const Case cases[] = {
        {" 14  30  .875  .16  240  3  128  400  .5  40  .625  200 ", front_too_thick},
        {" 14  30  .875  .16  240  3  128  400  .5  .375  .625  50 ", too_low},
        {" 14  30  .875  .16  240  3  128  400  .5  .375  .625  501 ", too_high},
        {" 5  30  .875  .16  240  3  128  400  .5  .375  .625  100 ", too_low_for_band},
    };
    for (const Case& c : cases) {
        Design g = recalled(c.file);
        EXPECT_EQ(designer::compute_design(g), c.reason) << c.file;
        EXPECT_EQ(g.CALCFLAG, 0) << c.file;
    }
}

TEST(ComputeDesign, FaultsAreRunTimeErrors) {
    struct Case {
        const char* file;
        console::ErrorCode code;
    };
    // The rows set DIAR to 0, ask for 70 elements, and give a TAU of 1E+30, which multiplied in
    // twice passes the largest float, about 3.4E+38.
    const Case cases[] = {
        {" 14  30  .875  .16  240  3  128  400  .5  .375  0  200 ",
         console::ErrorCode::DivisionByZero},
        {" 14  30  .875  .16  240  70  128  400  .5  .375  .625  200 ",
         console::ErrorCode::SubscriptOutOfRange},
        {" 14  30  1E+30  .16  240  9  128  400  .5  .375  .625  200 ",
         console::ErrorCode::Overflow},
    };
    for (const Case& c : cases) {
        Design g = recalled(c.file);
        try {
            designer::compute_design(g);
            // Reached only when nothing was thrown. The catch is written out because the error's
            // code has to be checked, not just its type.
            ADD_FAILURE() << c.file;
        } catch (const console::RuntimeError& e) {
            EXPECT_EQ(e.code(), c.code) << c.file;
        }
    }
}

TEST(DesignFile, ReadingAssignsAsItGoes) {
    Design g;
    g.CALCFLAG = 1;
    int given = 0;
    // Hands out 1, 2, 3, 4 and raises on the fifth request. The fourth value stays in SIGMA and
    // CALCFLAG is already cleared, but PARMFLAG is not set by a read that breaks off.
    auto four_then_end = [&] {
        if (given == 4) console::raise(console::ErrorCode::InputPastEndOfFile);
        return float(++given);
    };
    EXPECT_THROW(designer::read_design_values(designer::LpFormat::LPA, four_then_end, g),
                 console::RuntimeError);
    EXPECT_EQ(g.CALCFLAG, 0);
    EXPECT_EQ(g.SIGMA, 4);
    EXPECT_EQ(g.BL, 0);
    EXPECT_EQ(g.PARMFLAG, 0);

    given = 0;
    // Each value equals its place in the file, so a field's value tells which number filled it:
    // the ninth and last of an LPA fills both diameters, while an LPD gives them separately.
    auto count = [&] { return float(++given); };
    designer::read_design_values(designer::LpFormat::LPA, count, g);
    EXPECT_EQ(given, 9);
    EXPECT_EQ(g.DIAF, 9);
    EXPECT_EQ(g.DIAR, 9);
    EXPECT_EQ(g.PARMFLAG, 1);
    given = 0;
    designer::read_design_values(designer::LpFormat::LPD, count, g);
    EXPECT_EQ(given, 12);
    EXPECT_EQ(g.DIAF, 10);
    EXPECT_EQ(g.DIAR, 11);
    EXPECT_EQ(g.ZCHAR, 12);
}

// A recalled element count is whole, halves to the even neighbour, as a
// typed one is; a whole count, however large, comes back as it was.
TEST(DesignFile, RecalledElementCountIsWhole) {
    // 1E+30 is far outside the range of an integer type, so rounding by way of one would not bring
    // it back.
    const std::pair<const char*, float> cases[] = {
        {"4.5", 4}, {"5.5", 6},   {"4.4999", 4},    {"4.5001", 5},
        {"11", 11}, {"-2.5", -2}, {"1E+30", 1e30f},
    };
    for (const auto& [typed, whole] : cases) {
        // The count is the sixth number of an LPD file; the others stay fixed.
        const Design g =
            recalled("14 30 .9 .17 100 " + std::string(typed) + " 40 400 .5 .5 .5 200");
        EXPECT_EQ(g.N, whole) << typed;
    }
}
