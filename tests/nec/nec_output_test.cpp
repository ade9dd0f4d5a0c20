/*
 * Checks that nec2c's printed output is read into segments, impedances, patterns and currents, and
 * that an output which is not whole is refused. One helper holds the figures of a dipole and is
 * used on a stored output and on a live run of the same deck, with a tolerance to suit each. The
 * other tests write their text by hand or damage the stored output, so they need no nec2c. A bad
 * output is reported by a thrown OutputError, while the complaint about a rejected deck is drawn
 * out as a string.
 */
#include "nec/nec_output.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "nec/engine.hpp"
#include "tests/support/analysis/analysis_harness.hpp"
#include "tests/support/work_dir.hpp"

namespace analysis {
namespace {

using analysis_test::fixture;
using testing_support::read_file;

// The stored output of tests/fixtures/analysis/dipole.nec: one frequency,
// six directions, a dipole of 11 segments along z.
void expect_dipole(const NecOutput& out, double tolerance) {
    // ASSERT macros return from this helper alone, which must be void for them; the calling test
    // goes on. The counts asserted here and below guard the indexing that follows them.
    ASSERT_EQ(out.segments.size(), 11u);
    // Segments are looked up by nec2c's number, which starts at 1: 6 is the middle one of 11, and
    // 12 gives null.
    const Segment* fed = out.segment(6);
    ASSERT_NE(fed, nullptr);
    EXPECT_EQ(fed->tag, 1);
    EXPECT_NEAR(fed->alpha, 90, tolerance);
    EXPECT_NEAR(fed->beta, 0, tolerance);
    EXPECT_NEAR(fed->z, 0, tolerance);
    // The middle of the last segment lies five segment lengths above the feed: 5 * 0.0909 =
    // 0.4545.
    EXPECT_NEAR(out.segment(11)->z, 0.4545, tolerance);
    EXPECT_NEAR(fed->length, 0.0909, tolerance);
    EXPECT_NEAR(fed->radius, 0.001, tolerance);
    EXPECT_EQ(out.segment(12), nullptr);

    ASSERT_EQ(out.frequencies.size(), 1u);
    const FrequencyBlock& f = out.frequencies[0];
    EXPECT_DOUBLE_EQ(f.mhz, 142);
    ASSERT_TRUE(f.has_input);
    EXPECT_EQ(f.source_segment, 6);
    // The tolerance is scaled to the size of the impedance: 1e-3 allows 0.07 ohm.
    EXPECT_NEAR(f.z.real(), 69.620, tolerance * 70);
    EXPECT_NEAR(f.z.imag(), -11.111, tolerance * 70);
    ASSERT_EQ(f.patterns.size(), 1u);
    const Pattern& p = f.patterns[0];
    ASSERT_EQ(p.size(), 6u);
    // Along the wire nec2c finds no field: no gain at all.
    const double none = -std::numeric_limits<double>::infinity();
    // Theta runs fastest: all of its values at one phi come before the next phi.
    const Sample expected[] = {{0, 0, none},  {45, 0, -1.86},  {90, 0, 2.11},
                               {0, 90, none}, {45, 90, -1.86}, {90, 90, 2.11}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(p[i].theta, expected[i].theta) << i;
        EXPECT_DOUBLE_EQ(p[i].phi, expected[i].phi) << i;
        // A direction without field is asked about, not compared: the difference of two infinities
        // is NaN, which would fail EXPECT_NEAR.
        if (has_field(expected[i])) {
            // The expected gains have two decimals, so half of the last digit is allowed on top of
            // the tolerance.
            EXPECT_NEAR(p[i].gain, expected[i].gain, 0.005 + tolerance) << i;
        } else {
            EXPECT_FALSE(has_field(p[i])) << i;
        }
    }
    // The currents: the feed's is the source's, the two halves alike.
    ASSERT_EQ(f.currents.size(), 11u);
    // Currents are indexed from 0, so the feed, segment 6, is at 5. The value agrees with 1 V over
    // the impedance above: 1 / (69.62 - 11.111j) = 0.014007 + 0.002235j.
    EXPECT_NEAR(f.currents[5].real(), 1.4007e-2, tolerance * 1e-2);
    EXPECT_NEAR(f.currents[5].imag(), 2.2355e-3, tolerance * 1e-2);
    // The current grows from the end to the feed, and index k mirrors 10 - k, as 4 does 6. Both
    // sides come from the same output, so the tolerance of the caller is not needed.
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_LT(std::abs(f.currents[k]), std::abs(f.currents[k + 1])) << k;
        EXPECT_NEAR(std::abs(f.currents[k]), std::abs(f.currents[10 - k]), 1e-9) << k;
    }
}

TEST(NecOutputTest, ReadsTheStoredOutput) {
    // The stored text does not change, so the match can be all but exact; the live run below gets
    // 1e-3.
    expect_dipole(read_nec_output(read_file(fixture("dipole.out"))), 1e-9);
}

TEST(NecOutputTest, ReadsALiveRunOfTheSameDeck) {
    REQUIRE_NEC2C();
    Engine engine(*find_nec2c());
    const std::vector<NecOutput> out =
        engine.run({{read_file(fixture("dipole.nec")), 1, std::chrono::seconds(60)}});
    ASSERT_EQ(out.size(), 1u);
    expect_dipole(out[0], 1e-3);
}

TEST(NecOutputTest, SeveralFrequenciesAndPatternsInOrder) {
    // The %MHZ mark is replaced for each copy. The second direction has -999.99 as its total,
    // which must read as no field, and a blank where the first has LINEAR, which must not upset
    // the columns.
    const std::string block =
        "                                FREQUENCY : %MHZ MHz\n"
        "                        --------- ANTENNA INPUT PARAMETERS ---------\n"
        "  TAG   SEG       VOLTAGE (VOLTS)         CURRENT (AMPS)         IMPEDANCE (OHMS)\n"
        "  No:   No:     REAL      IMAGINARY     REAL      IMAGINARY     REAL      IMAGINARY\n"
        "    3    38  1.0000E+00  0.0000E+00  7.0829E-03  3.7096E-03  1.1079E+02 -5.8028E+01  "
        "7.0829E-03  3.7096E-03  3.5414E-03\n"
        "\n"
        "                             ---------- RADIATION PATTERNS -----------\n"
        "\n"
        " ---- ANGLES -----     --- DIRECTIVE GAINS ---\n"
        "  THETA      PHI       VERTC    HORIZ    TOTAL\n"
        " DEGREES   DEGREES        DB       DB       DB\n"
        "   90.00      0.00   -999.99     5.41     5.41      0.0000    -90.00 LINEAR\n"
        "   90.00     90.00   -999.99  -999.99  -999.99      0.0000      0.00         3.1e-12\n"
        "\n"
        "                             ---------- RADIATION PATTERNS -----------\n"
        "\n"
        "  THETA      PHI       VERTC    HORIZ    TOTAL\n"
        "   10.00     20.00   -999.99     1.25     1.25      0.0000    -90.00 LINEAR\n"
        "\n";
    std::string text;
    for (const char* mhz : {"1.4000E+01", "1.4500E+01"}) {
        std::string b = block;
        b.replace(b.find("%MHZ"), 4, mhz);
        text += b;
    }
    // The run time line marks an output as finished; without it the text would be refused.
    const NecOutput out = read_nec_output(text + "  TOTAL RUN TIME: 0 msec\n");
    ASSERT_EQ(out.frequencies.size(), 2u);
    EXPECT_DOUBLE_EQ(out.frequencies[1].mhz, 14.5);
    EXPECT_EQ(out.frequencies[1].source_segment, 38);
    EXPECT_DOUBLE_EQ(out.frequencies[1].z.real(), 110.79);
    // The two patterns under one frequency stay apart, with 2 directions and 1.
    ASSERT_EQ(out.frequencies[1].patterns.size(), 2u);
    EXPECT_EQ(out.frequencies[1].patterns[0].size(), 2u);
    EXPECT_FALSE(has_field(out.frequencies[1].patterns[0][1]));
    EXPECT_DOUBLE_EQ(out.frequencies[1].patterns[1][0].phi, 20);
}

// An output nec2c did not finish, or one with numbers that are not
// numbers, is refused whole: never read as a shorter or a made-up one.
TEST(NecOutputTest, WhatIsNotAWholeOutputIsAnError) {
    const std::string stored = read_file(fixture("dipole.out"));
    const std::size_t pattern = stored.find("RADIATION PATTERNS");
    const std::size_t input = stored.find("ANTENNA INPUT PARAMETERS");
    const std::size_t impedance = stored.find("6.9620E+01");
    std::string nan_impedance = stored;
    // The replacement is 10 characters wide like the number it covers, so the columns stay in
    // place.
    nan_impedance.replace(impedance, 10, "      -NAN");
    std::string inf_gain = stored;
    // The search starts at the pattern heading, as the same digits may stand earlier. Starting 4
    // characters before the number and covering 8 ends the field where the number ended.
    inf_gain.replace(stored.find("2.11", pattern) - 4, 8, "     INF");
    struct Case {
        std::string text;
        const char* message;
    };
    // The output cut within its input parameters gets its run time line back, so that the missing
    // figures are what is reported. The bare frequency line has no run time either, yet the bad
    // line is the error named.
    const Case cases[] = {
        {"", "nec2c wrote no output"},
        {" \n\n", "nec2c wrote no output"},
        {"garbage\n", "nec2c's output ends early, without its run time"},
        {stored.substr(0, stored.find("\n", pattern + 600)),
         "nec2c's output ends early, without its run time"},
        {stored.substr(0, input + 40) + "\n\n  TOTAL RUN TIME: 0 msec\n",
         "unexpected nec2c output: input parameters"},
        {nan_impedance,
         "nec2c gave no number (NaN or infinity) in its input parameters at 142 MHz"},
        {inf_gain, "nec2c gave no number (NaN or infinity) in its radiation pattern at 142 MHz"},
        {"  FREQUENCY : MHz\n", "unexpected nec2c output: frequency line"},
    };
    for (const Case& c : cases) {
        try {
            read_nec_output(c.text);
            ADD_FAILURE() << "read: " << c.message;
        } catch (const OutputError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(NecOutputTest, TheMessageOfARejectedDeck) {
    // The echoed card is dropped and the complaint alone is kept.
    EXPECT_EQ(nec2c_message("  DATA CARD No:   1 EX   0     7\n\n  NO SEGMENT HAS AN ITAG OF 7\n"),
              "NO SEGMENT HAS AN ITAG OF 7");
    // A complaint over two lines is joined with a space, and the echoed numbers before it are left
    // out.
    EXPECT_EQ(nec2c_message("     1     0.0\n  GEOMETRY DATA CARD ERROR:\n  CARD'S MNEMONIC CODE "
                            "TOO SHORT OR MISSING.\n"),
              "GEOMETRY DATA CARD ERROR: CARD'S MNEMONIC CODE TOO SHORT OR MISSING.");
    // Blank output gives an empty message, not an error.
    EXPECT_EQ(nec2c_message("\n \n"), "");
}

}  // namespace
}  // namespace analysis
