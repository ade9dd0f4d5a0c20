// The built korva-nec, run as a user runs it: on decks made by the tests,
// with its files, messages, exit status and signals.
#include <cairo.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <thread>
#include <tuple>

#include "nec/nec_output.hpp"
#include "sheet/plot.hpp"
#include "tests/support/analysis/analysis_harness.hpp"
#include "tests/support/screens.hpp"
#include "tests/support/work_dir.hpp"

namespace analysis_test {
namespace {

// A folder of its own for the program's temporary folders.
struct Surroundings {
    // Declared before `tmp`, whose initialiser calls dir.path(): members are initialised in the
    // order they are declared.
    ScopedTempDir dir;
    fs::path tmp = dir.path() / "tmp";
    Surroundings() { fs::create_directory(tmp); }
    // A fresh copy at each call, so a test can add a PATH or a terminal to its own settings
    // without touching another run's.
    RunSettings settings() const {
        RunSettings s;
        s.env["TMPDIR"] = tmp.string();
        return s;
    }
};

// std::stod throws on an empty cell, so a figure that may be missing, such as a beamwidth, is
// compared as text instead.
double number(const std::string& cell) { return std::stod(cell); }

TEST(KorvaNecTest, HelpAndVersion) {
    const Outcome help = run_korva_nec({"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 looks at the start alone, so this and its like below are tests of a
    // prefix.
    EXPECT_EQ(help.out.rfind("Usage: korva-nec [options] FILE\n", 0), 0u);
    EXPECT_NE(help.out.find("--fail-on-warning"), std::string::npos);
    EXPECT_EQ(help.err, "");
    const Outcome version = run_korva_nec({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(std::regex_match(version.out, std::regex("korva-nec [0-9][0-9.]*\n")))
        << version.out;
}

// The resonance is found twice, from a fine sweep by nec2c alone and from the program's much
// coarser CSV, and the two must agree. The figures of a half-wave dipole are then checked at the
// row just under it.
TEST(KorvaNecTest, DipoleResonanceGainAndResistance) {
    REQUIRE_NEC2C();
    Surroundings s;
    write_file("dipole.nec", dipole_deck);

    // Where nec2c itself puts the resonance: X changes sign, 10 kHz steps.
    write_file("fine.nec",
               "CM\nCE\nGW 1 21 0 0 -0.5 0 0 0.5 0.001\nGE 0\nEX 0 1 11 0 1 0\n"
               "PT -1\nFR 0 1001 0 0 135 0.01\nXQ\nEN\n");
    // 1001 points by 0.01 MHz from 135 run to 145 MHz, which must hold the resonance.
    ASSERT_EQ(shell("nec2c -i fine.nec -o fine.out"), 0);
    const analysis::NecOutput fine = analysis::read_nec_output(read_file("fine.out"));
    double resonance = 0;
    // Written as i + 1 < size() because size() - 1 would wrap round to a huge number if the output
    // held no frequencies.
    for (std::size_t i = 0; i + 1 < fine.frequencies.size(); ++i) {
        const auto& a = fine.frequencies[i];
        const auto& b = fine.frequencies[i + 1];
        // X goes from capacitive to inductive as the frequency rises through this resonance. With
        // one side strictly below zero the difference of the two is above zero, so the division
        // below is sound.
        if (a.z.imag() < 0 && b.z.imag() >= 0) {
            // A straight line between the two steps: X of -0.1 at 138.50 and 0.3 at 138.51 would
            // give 138.50 + 0.01 x 0.1 / 0.4 = 138.5025 MHz.
            resonance = a.mhz + (b.mhz - a.mhz) * -a.z.imag() / (b.z.imag() - a.z.imag());
        }
    }
    // The value stays 0 when no change of sign was found, and the test must stop there.
    ASSERT_GT(resonance, 135);

    const Outcome r = run_korva_nec({"dipole.nec", "--csv", "d.csv"}, s.settings());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto rows = csv_rows(read_file("d.csv"));
    // Without this flag a CSV whose rows never straddle the resonance would skip every check in
    // the loop and pass.
    bool bracketed = false;
    // Row 0 is the head. Cells are taken by position here: 0 MHz, 1 R, 2 X, 3 gain, 7 theta, 8 and
    // 9 the beamwidths; TableSummaryAndFiles checks that order.
    for (std::size_t i = 1; i + 1 < rows.size(); ++i) {
        const double f0 = number(rows[i][0]), f1 = number(rows[i + 1][0]);
        if (f0 > resonance || f1 < resonance) continue;
        bracketed = true;
        const double x0 = number(rows[i][2]), x1 = number(rows[i + 1][2]);
        EXPECT_LT(x0, 0);
        EXPECT_GE(x1, 0);
        // R where X crosses zero, between the two rows.
        const double w = -x0 / (x1 - x0);
        // w is how far the zero lies from the lower row to the upper: X of -2 and 6 gives 0.25, so
        // R is three quarters of the lower row's and one quarter of the upper's.
        const double r_at = number(rows[i][1]) * (1 - w) + number(rows[i + 1][1]) * w;
        const double f_at = f0 * (1 - w) + f1 * w;
        // X is not quite straight between two rows, hence a twentieth of their gap, plus one step
        // of the fine sweep: rows 1 MHz apart allow 0.06 MHz.
        EXPECT_NEAR(f_at, resonance, 0.05 * (f1 - f0) + 0.01);
        EXPECT_GE(r_at, 70);
        EXPECT_LE(r_at, 75);
        EXPECT_NEAR(number(rows[i][3]), 2.1, 0.1);
        EXPECT_NEAR(number(rows[i][8]), 78, 2);  // the E plane holds the wire
        EXPECT_EQ(rows[i][9], "");               // no -3 dB point round the H plane
        // The wire lies along z, so its strongest direction is square to it, at theta 90.
        EXPECT_NEAR(number(rows[i][7]), 90, 0.01);
    }
    EXPECT_TRUE(bracketed);
    // The folders made for nec2c's runs are gone once the program has ended.
    EXPECT_TRUE(fs::is_empty(s.tmp));
}

// Both decks hold a wire 1 m long: (1, 2, 2) has the length 3, so half a metre along it ends at
// (0.166667, 0.333333, 0.333333). Figures that do not depend on direction must then agree; phi and
// theta are left out, since they may differ.
TEST(KorvaNecTest, ATiltedDipoleHasTheSameFigures) {
    REQUIRE_NEC2C();
    Surroundings s;
    // The same dipole along (1, 2, 2) / 3: in free space the structure is
    // turned so that the cuts pass through the beam and the wire.
    write_file("dipole.nec", dipole_deck);
    write_file("tilted.nec",
               "CM\nCE\nGW 1 21 -0.166667 -0.333333 -0.333333 0.166667 0.333333 "
               "0.333333 0.001\nGE 0\nEX 0 1 11 0 1 0\nFR 0 1 0 0 142 0\nEN\n");
    const Outcome straight =
        run_korva_nec({"dipole.nec", "--points", "3", "--csv", "a.csv"}, s.settings());
    const Outcome tilted =
        run_korva_nec({"tilted.nec", "--points", "3", "--csv", "b.csv"}, s.settings());
    ASSERT_EQ(straight.status, 0) << straight.err;
    ASSERT_EQ(tilted.status, 0) << tilted.err;
    const auto a = csv_rows(read_file("a.csv")), b = csv_rows(read_file("b.csv"));
    // The rows are compared by index, so a different number of them must end the test first.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 1; i < a.size(); ++i) {
        EXPECT_NEAR(number(b[i][1]), number(a[i][1]), 0.05);  // R
        EXPECT_NEAR(number(b[i][3]), number(a[i][3]), 0.02);  // gain
        EXPECT_NEAR(number(b[i][8]), number(a[i][8]), 1.0);   // E-plane beamwidth
        // Still no -3 dB point round the wire, and an empty cell rather than a number, as for the
        // upright dipole.
        EXPECT_EQ(b[i][9], "");
    }
}

TEST(KorvaNecTest, ADeckOverGround) {
    REQUIRE_NEC2C();
    Surroundings s;
    // A horizontal dipole 1 m over perfect ground: its beam rises, nec2c
    // gives the upper half only, and nothing may turn.
    write_file("ground.nec",
               "CM\nCE\nGW 1 21 0 -0.5 1 0 0.5 1 0.001\nGE 1\nGN 1\nEX 0 1 11 0 1 0\n"
               "FR 0 1 0 0 142 0\nEN\n");
    const Outcome r =
        run_korva_nec({"ground.nec", "--points", "3", "--csv", "g.csv"}, s.settings());
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = csv_rows(read_file("g.csv"));
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // In free space the dipole has about 2.1 dBi. The wave from the image can double the
        // field, which is up to 6 dB more.
        EXPECT_GT(number(rows[i][3]), 7);  // gain over ground
        // The beam rises to where the wave from the image adds in phase:
        // sin(elevation) = wavelength / (4 x height).
        const double up = std::asin(299.792458 / number(rows[i][0]) / 4) * 180 / 3.14159265;
        // The height is 1 m, so the division above is by 4 alone. At 142 MHz the wavelength is
        // 2.111 m, the sine 0.528 and the elevation 31.9 degrees, which is theta 58.1, counted
        // from the zenith.
        EXPECT_NEAR(number(rows[i][7]), 90 - up, 2);
        EXPECT_NEAR(number(rows[i][4]), 0, 0.1);  // as much behind, at the same elevation
        // Over ground both cuts fall by 3 dB somewhere, so neither cell is empty, unlike the H
        // plane in free space.
        EXPECT_NE(rows[i][8], "");
        EXPECT_NE(rows[i][9], "");
    }
}

// One run writes the table, the CSV, the Touchstone file and the plot. The CSV is checked first,
// against figures worked out by hand, and then serves as the measure for the number of table rows
// and for the Touchstone data.
TEST(KorvaNecTest, TableSummaryAndFiles) {
    REQUIRE_NEC2C();
    Surroundings s;
    write_file("dipole.nec", dipole_deck);
    const Outcome r = run_korva_nec({"dipole.nec", "--points", "9", "--z0", "50", "--z0", "73",
                                     "--csv", "d.csv", "--s1p", "d.s1p", "--plot", "d.png"},
                                    s.settings());
    ASSERT_EQ(r.status, 0) << r.err;

    // The table: a heading, a row per frequency (the first 10 % under the
    // deck's one frequency), a blank line, the summary.
    const auto csv = csv_rows(read_file("d.csv"));
    // The head and the nine points asked for; refinement may add more.
    ASSERT_GE(csv.size(), 10u);
    const std::string heading = testing_support::line_with(r.out, "MHz");
    EXPECT_EQ(r.out.rfind(heading + "\n", 0), 0u);
    // Compared from "MHz" on, so the padding before the first column is left open.
    EXPECT_EQ(heading.substr(heading.find("MHz")),
              "MHz  R ohm   X ohm  SWR 50  SWR 73  Gain dBi  Net 50  Net 73  F/B dB  F/R dB  Phi  "
              "Theta  BW E  BW H");
    // Every frequency with the decimals the refined ones need.
    const auto rows = testing_support::lines_from_prefix(r.out, "127.800 ");
    // `rows` starts at the first row of data. A CSV of 10 lines has 9 of them, at rows[0] to
    // rows[8], so rows[9] is the blank line and rows[10] the first of the summary. Both must exist
    // before they are read.
    ASSERT_GT(rows.size(), csv.size());
    EXPECT_EQ(rows[csv.size() - 1], "");
    EXPECT_EQ(rows[csv.size()].rfind("Gain dBi: min ", 0), 0u);
    // The whole head, in order: other tests here take cells by their position in it. Each --z0
    // adds one SWR column and one net gain column.
    EXPECT_EQ(testing_support::split_at_ends(read_file("d.csv"), "\n").front(),
              "mhz,r_ohm,x_ohm,gain_dbi,fb_db,fr_db,phi_deg,theta_deg,bw_e_deg,bw_h_deg,swr_50,"
              "swr_73,net_50,net_73");
    EXPECT_NE(r.out.find("\nSWR against 73 ohm: max "), std::string::npos);
    // A dipole has no beam: no F/B warning, only its SWR's.
    EXPECT_NE(r.out.find("\nPattern: omnidirectional, F/B at most 0.00 dB\n"), std::string::npos);
    // With no front or back to compare, an F/B near 0 dB must not be reported as a fault of the
    // antenna.
    EXPECT_EQ(r.out.find("F/B under"), std::string::npos);
    EXPECT_NE(r.out.find("\nwarning: SWR against 50 ohm above 2 from 127.800 to "),
              std::string::npos)
        << r.out;

    // The empty alternative at the end lets a missing figure through as an empty cell, while
    // "nan", "inf" and an exponent fail.
    const std::regex plain("-?[0-9]+(\\.[0-9]+)?|");
    const std::regex three_decimals("[0-9]+\\.[0-9]{3}");
    double previous = 0;
    for (std::size_t i = 1; i < csv.size(); ++i) {
        // Ten fixed columns, two of SWR and two of net gain. It ends the test because cells up to
        // index 13 are read below.
        ASSERT_EQ(csv[i].size(), 14u) << i;
        EXPECT_TRUE(std::regex_match(csv[i][0], three_decimals)) << csv[i][0];
        // Net gain by hand: the gain less the power the mismatch sends back,
        // from figures rounded to 0.1 ohm and 0.01 dB.
        for (const auto& [swr, net, z0] : {std::tuple{10, 12, 50.0}, std::tuple{11, 13, 73.0}}) {
            // An example: 73 ohm against 50 gives gamma = 23 / 123 = 0.187, so the net gain is 10
            // log10(1 - 0.035) = 0.15 dB under the gain and the SWR is 1.187 / 0.813 = 1.46.
            const std::complex<double> z(number(csv[i][1]), number(csv[i][2]));
            const double gamma = std::abs((z - z0) / (z + z0));
            EXPECT_NEAR(number(csv[i][net]), number(csv[i][3]) + 10 * std::log10(1 - gamma * gamma),
                        0.012)
                << csv[i][0];
            const double by_hand = (1 + gamma) / (1 - gamma);
            // 0.006 covers an SWR rounded to 0.01. The part that grows with the SWR covers R and X
            // rounded to 0.1 ohm: at an SWR of 5 the two make 0.016.
            EXPECT_NEAR(number(csv[i][swr]), by_hand, 0.006 + 0.002 * by_hand) << csv[i][0];
        }
        for (const std::string& cell : csv[i]) EXPECT_TRUE(std::regex_match(cell, plain)) << cell;
        // Strictly rising, so a refined frequency is sorted into its place and none comes twice.
        EXPECT_GT(number(csv[i][0]), previous);
        previous = number(csv[i][0]);
        // Ohms to 0.1, as in the table.
        for (const int ohms : {1, 2}) {
            EXPECT_TRUE(std::regex_match(csv[i][ohms], std::regex("-?[0-9]+\\.[0-9]")))
                << csv[i][ohms];
        }
    }

    // Touchstone: the option line, then one line per CSV row, the
    // reflection coefficient of its R and X against 50 ohm.
    const auto s1p = testing_support::screen_lines(read_file("d.s1p"));
    std::vector<std::string> data;
    bool option_line = false;
    for (const std::string& line : s1p) {
        // Empty lines and comments, which start with '!', may stand anywhere and are not counted.
        if (line.empty() || line[0] == '!') continue;
        if (line[0] == '#') {
            // MHz, S parameters, as real and imaginary parts, against 50 ohm, although the run was
            // given 73 ohm as well.
            EXPECT_EQ(line, "# MHZ S RI R 50");
            option_line = true;
            continue;
        }
        data.push_back(line);
    }
    EXPECT_TRUE(option_line);
    // One line for each CSV row, so data[i] belongs to csv[i + 1], past the head.
    ASSERT_EQ(data.size(), csv.size() - 1);
    for (std::size_t i = 0; i < data.size(); ++i) {
        std::istringstream in(data[i]);
        double f, re, im;
        ASSERT_TRUE(in >> f >> re >> im) << data[i];
        // The frequency must be the same number in both files, while the reflection coefficient
        // below has a tolerance.
        EXPECT_DOUBLE_EQ(f, number(csv[i + 1][0]));
        const std::complex<double> z(number(csv[i + 1][1]), number(csv[i + 1][2]));
        // Complex here, not its size alone as for the SWR, so a wrong sign of X would show in the
        // imaginary part.
        const std::complex<double> gamma = (z - 50.0) / (z + 50.0);
        // The CSV's R and X are to 0.1 ohm.
        EXPECT_NEAR(re, gamma.real(), 1e-3);
        EXPECT_NEAR(im, gamma.imag(), 1e-3);
    }

    // The plot: its size, and drawing in colour in every panel.
    cairo_surface_t* png = cairo_image_surface_create_from_png("d.png");
    // cairo returns a surface even when the file cannot be read, with the error in its status. Its
    // pixels would then be null, so the test must end before they are used.
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), analysis::sheet_width);
    EXPECT_EQ(cairo_image_surface_get_height(png), analysis::sheet_height);
    const unsigned char* pixels = cairo_image_surface_get_data(png);
    // The length of a row in bytes, which may be more than 4 x width, so it is asked for and not
    // worked out.
    const int stride = cairo_image_surface_get_stride(png);
    for (const analysis::Box& box : analysis::panel_boxes()) {
        int coloured = 0;
        for (int y = int(box.y); y < int(box.y + box.h); ++y) {
            for (int x = int(box.x); x < int(box.x + box.w); ++x) {
                const unsigned char* p = pixels + y * stride + x * 4;
                // cairo keeps a pixel as one 32-bit word with blue in its lowest byte, so on a
                // little-endian machine the bytes are blue, green, red.
                const int b = p[0], g = p[1], red = p[2];
                // Colour is a wide gap between two channels: (200, 120, 40) has 160 and counts,
                // while white, black and grey have none. Grid lines or lettering in grey thus
                // cannot make an empty panel pass.
                coloured += std::max({std::abs(red - g), std::abs(g - b), std::abs(red - b)}) > 60;
            }
        }
        EXPECT_GT(coloured, 200) << box.x << "," << box.y;
    }
    // The surface owns the memory `pixels` points to, so it goes only after the last panel has
    // been read.
    cairo_surface_destroy(png);
    EXPECT_TRUE(fs::is_empty(s.tmp));
}

// A deck as another program saves it: a banner above its title, and the
// reference impedance on a ZO card that nec2c itself would refuse.
TEST(KorvaNecTest, ADeckWithAZoCardAndABanner) {
    REQUIRE_NEC2C();
    Surroundings s;
    write_file("saved.nec",
               "CM ------------------------------\nCM half-wave dipole for 142 MHz\nCE\n"
               "GW 1 21 0 0 -0.5 0 0 0.5 0.001\nGE 0\nEX 0 1 11 0 1 0\nZO 75\n"
               "FR 0 1 0 0 142 0\nEN\n");
    // No --z0 is given, so the 75 ohm in the results can come from the ZO card alone.
    const Outcome r = run_korva_nec(
        {"saved.nec", "--points", "3", "--csv", "z.csv", "--s1p", "z.s1p"}, s.settings());
    ASSERT_EQ(r.status, 0) << r.err;
    // Index 10 is the first column after the ten fixed ones.
    EXPECT_EQ(csv_rows(read_file("z.csv"))[0][10], "swr_75");
    EXPECT_NE(r.out.find("\nSWR against 75 ohm: max "), std::string::npos) << r.out;
    // The title is the second CM line: the row of dashes above it is passed over.
    EXPECT_EQ(read_file("z.s1p").rfind("! korva-nec: saved.nec: half-wave dipole for 142 MHz\n", 0),
              0u);
}

// The format follows the ending of the file name, in capitals too, as D.PDF shows. Other programs
// then judge the files.
TEST(KorvaNecTest, SvgAndPdfPlots) {
    REQUIRE_NEC2C();
    Surroundings s;
    write_file("dipole.nec", dipole_deck);
    ASSERT_EQ(
        run_korva_nec({"dipole.nec", "--points", "5", "--plot", "d.svg"}, s.settings()).status, 0);
    // xmllint ends with status 0 only if the file is well-formed XML.
    EXPECT_EQ(shell("xmllint --noout d.svg"), 0) << "xmllint (Debian package libxml2-utils)";
    EXPECT_NE(read_file("d.svg").find("<svg"), std::string::npos);
    ASSERT_EQ(
        run_korva_nec({"dipole.nec", "--points", "5", "--plot", "D.PDF"}, s.settings()).status, 0);
    // The pipeline's status is grep's, so it is 0 only when pdfinfo reports exactly one page.
    EXPECT_EQ(shell("pdfinfo D.PDF | grep -q '^Pages: *1$'"), 0)
        << "pdfinfo (Debian package poppler-utils)";
}

// Each case runs in a new folder with the same input files and with all four outputs asked for.
// The names in the folder and the bytes of its files are taken before the run and must be the same
// after it.
TEST(KorvaNecTest, EveryErrorIsOneLineStatusTwoAndNothingWritten) {
    REQUIRE_NEC2C();
    struct Case {
        std::vector<std::string> args;
        // What follows "korva-nec: " on the line, without the hint that ends a usage error.
        const char* message;
        // True for a run whose PATH holds no nec2c.
        bool no_nec2c = false;
        bool plain = false;  // not a usage error, though it names an option
    };
    const std::string usage = " (korva-nec --help lists the options)\n";
    // dipole.nec has the one frequency 142 MHz, so its band is 10 % either side, 127.8 to 156.2.
    // That is why --from 160 alone lies above the upper end and --at 200 outside the band.
    const Case cases[] = {
        {{"--frob", "dipole.nec"}, "unknown option '--frob'"},
        {{"dipole.nec", "--points", "1"}, "--points must be 2 to 10000"},
        {{"dipole.nec", "--plot", "out.gif"},
         "--plot: the file name must end in .png, .svg or .pdf"},
        {{"dipole.nec", "--sweep", "10"}, "--sweep applies to design files only"},
        {{"dipole.nec", "--feeder", "200"}, "--feeder applies to design files only"},
        {{"dipole.nec", "--from", "150", "--to", "140"}, "--from must lie below --to"},
        {{"dipole.nec", "--from", "160"},
         "the band runs from 160.0 to 156.2 MHz: --from must lie below --to"},
        {{"dipole.txt"},
         "FILE must be a design (.LPD, .LPA), a NEC deck (.NEC) or an antenna record (.json): "
         "'dipole.txt'"},
        {{"missing.nec"}, "missing.nec: No such file or directory"},
        {{"badtag.nec"}, "badtag.nec: nec2c: NO SEGMENT HAS AN ITAG OF 7"},
        {{"nolabel.nec"}, "nolabel.nec: line 6: 'ZZ' is not a card nec2c knows"},
        {{"zero.nec"}, "zero.nec: line 4: GW card of zero length"},
        {{"tworuns.nec"},
         "tworuns.nec: line 8: EX after the XQ of line 7 starts a second run; korva-nec analyses "
         "one run a deck"},
        {{"nan.nec"}, "nan.nec: line 6: FR card: 'nan' is not a number"},
        {{"noex.nec"}, "noex.nec: the deck has no EX card"},
        {{"wave.nec"}, "wave.nec: nec2c found no voltage source in the deck (EX type 0 or 5)"},
        {{"dipole.nec"}, "nec2c not found: install Debian's nec2c package", true},
        {{"dipole.nec", "--csv", "nowhere/out.csv"},
         "cannot write nowhere/out.csv: No such file or directory"},
        {{"dipole.nec", "--plot", "folder.png"}, "cannot write folder.png: Is a directory"},
        {{"dipole.nec", "--csv", "dipole.nec"},
         "--csv dipole.nec is the input file dipole.nec, which it would overwrite",
         false,
         true},
        {{"dipole.nec", "--currents", "./x.png", "--plot", "x.png"},
         "--currents ./x.png and --plot x.png are the same file",
         false,
         true},
        {{"dipole.nec", "--from", "1e-300"},
         "--from 1e-300: the lowest frequency is 0 MHz to the 9 decimals of a frequency card"},
        {{"dipole.nec", "--at", "200"}, "--at 200 lies outside the band, 127.8 to 156.2 MHz"},
        {{"zerofr.nec"},
         "zerofr.nec: the deck's FR cards ask for 0 MHz (--from and --to give a band)",
         false,
         true},
        {{"noge.nec"}, "noge.nec: line 4: EX before the GE card that ends the geometry"},
        {{"negative.nec"}, "negative.nec: line 3: GW card with -3 segments (at least 1)"},
    };
    for (const Case& c : cases) {
        Surroundings s;
        const std::string geometry = "CM\nCE\nGW 1 21 0 0 -0.5 0 0 0.5 0.001\nGE 0\n";
        write_file("dipole.nec", dipole_deck);
        write_file("dipole.txt", dipole_deck);
        write_file("badtag.nec", geometry + "EX 0 7 11 0 1 0\nFR 0 1 0 0 142 0\nEN\n");
        write_file("nolabel.nec", geometry + "EX 0 1 11 0 1 0\nZZ 1\nEN\n");
        write_file("noex.nec", geometry + "FR 0 1 0 0 142 0\nEN\n");
        write_file("zero.nec",
                   "CM\nCE\nGW 1 21 0 0 -0.5 0 0 0.5 0.001\nGW 2 3 1 0 0 1 0 0 "
                   ".001\nGE 0\nEX 0 1 11 0 1 0\nEN\n");
        write_file("tworuns.nec", geometry +
                                      "EX 0 1 11 0 1 0\nFR 0 1 0 0 142 0\nXQ\n"
                                      "EX 0 1 10 0 1 0\nFR 0 1 0 0 142 0\nXQ\nEN\n");
        write_file("nan.nec", geometry + "EX 0 1 11 0 1 0\nFR 0 1 0 0 nan 0\nEN\n");
        write_file("wave.nec", geometry + "EX 1 1 1 0 90 0 0\nFR 0 1 0 0 142 0\nEN\n");
        write_file("zerofr.nec", geometry + "EX 0 1 11 0 1 0\nFR 0 1 0 0 0 0\nEN\n");
        write_file("noge.nec", "CM\nCE\nGW 1 21 0 0 -0.5 0 0 0.5 0.001\nEX 0 1 11 0 1 0\nEN\n");
        write_file("negative.nec",
                   "CM\nCE\nGW 1 -3 0 0 -0.5 0 0 0.5 0.001\nGE 0\nEX 0 1 11 0 1 0\nEN\n");
        // A folder under a name that a plot could have, for the case whose output cannot be
        // written over it.
        fs::create_directory("folder.png");
        // Taken after the last input is made, so a name more or fewer later is the program's
        // doing.
        const auto before = testing_support::directory_names();
        std::map<std::string, std::string> contents;
        for (const std::string& name : before) {
            // folder.png is among the names but has no bytes to read.
            if (fs::is_regular_file(name)) contents[name] = read_file(name);
        }
        std::vector<std::string> args = c.args;
        for (const std::string out : {"--csv", "--currents", "--s1p", "--plot"}) {
            // A case that names an output itself keeps its own; the others are added, so that each
            // error is met with four files still to write.
            if (std::find(args.begin(), args.end(), out) != args.end()) continue;
            args.push_back(out);
            // substr(1) takes off one dash of the two, so the names are "out-csv" and "out-s1p".
            // The plot needs an ending the program knows, or that error would hide the one under
            // test.
            args.push_back(out == "--plot"       ? "out.png"
                           : out == "--currents" ? "currents.csv"
                                                 : "out" + out.substr(1));
        }
        RunSettings settings = s.settings();
        // An empty folder as the whole PATH, so the search for nec2c finds nothing.
        if (c.no_nec2c) settings.env["PATH"] = s.tmp.string();
        const Outcome r = run_korva_nec(args, settings);
        // The hint is expected when the message names an option or starts with FILE. `plain` marks
        // the messages that name an option but are not errors of usage, such as an output that is
        // the input file.
        const bool usage_error =
            !c.plain && (std::string(c.message).find("--") != std::string::npos ||
                         std::string(c.message).rfind("FILE", 0) == 0);
        // The whole of standard error is compared, so a second line or a warning would fail too.
        EXPECT_EQ(r.err, "korva-nec: " + std::string(c.message) + (usage_error ? usage : "\n"));
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.out, "") << c.message;
        EXPECT_EQ(testing_support::directory_names(), before) << c.message;
        // The same names are not enough: with --csv dipole.nec the input could be overwritten and
        // keep its name.
        for (const auto& [name, bytes] : contents) EXPECT_EQ(read_file(name), bytes) << name;
        EXPECT_TRUE(fs::is_empty(s.tmp)) << c.message;
    }
}

// nec2c's own failures, each in a line of its own: what it said on
// standard error (here its allocation failure) before where its output
// stopped.
TEST(KorvaNecTest, Nec2csOwnFailures) {
    REQUIRE_NEC2C();
    Surroundings s;
    write_file("huge.nec",
               "CM\nCE\nGW 1 2000000000 0 0 -0.5 0 0 0.5 0.001\nGE 0\nEX 0 1 4 0 1 0\nEN\n");
    // The real nec2c with its memory limited, first on PATH (korva-nec
    // itself runs unlimited, as a sanitizer needs).
    const fs::path bin = s.dir.path() / "bin";
    fs::create_directory(bin);
    // The limit is in units of 1024 bytes, about 1 GB, far too little for 2000000000 segments. The
    // real nec2c is named by its full path, so the wrapper does not find itself, and exec lets it
    // take the shell's place, so its status comes back unchanged.
    write_file(bin / "nec2c", "#!/bin/sh\nulimit -v 1000000\nexec " +
                                  analysis::find_nec2c()->string() + " \"$@\"\n");
    // Without the right to execute, the wrapper could not be run as a program.
    fs::permissions(bin / "nec2c", fs::perms::owner_all);
    RunSettings settings = s.settings();
    // The wrapper's folder comes first, so its nec2c is found before the one of the system.
    settings.env["PATH"] = bin.string() + ":/usr/bin:/bin";
    const Outcome r = run_korva_nec({"huge.nec", "--csv", "out.csv"}, settings);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "korva-nec: huge.nec: nec2c: A memory allocation request has failed - aborting\n");
    EXPECT_FALSE(fs::exists("out.csv"));
    EXPECT_TRUE(fs::is_empty(s.tmp));
}

TEST(KorvaNecTest, ASignalEndsTheChildrenAndRemovesEveryTemporaryFolder) {
    REQUIRE_NEC2C();
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        Surroundings s;
        // A 60-element design: 3 to 25.6 MHz, 900 segments, seconds of work.
        testing_support::copy_fixture("designer/sixty.lpd");
        // Taken once the design is in place, so the comparison at the end shows that neither
        // out.csv nor out.png was left.
        const auto before = testing_support::directory_names();
        const Started started =
            start_korva_nec({"sixty.lpd", "--csv", "out.csv", "--plot", "out.png"}, s.settings());
        // The process numbers are needed before the signal: once the program has gone, its
        // children can no longer be found through it. Two of them show that runs are going on side
        // by side.
        const std::vector<pid_t> children = children_at_least(started.pid, 2);
        ASSERT_GE(children.size(), 2u) << "no nec2c children seen";
        // Gives the runs time to get under way, so that the signal comes in the middle of the
        // work.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kill(started.pid, sig);
        const Outcome r = finish(started);
        // The program must end by the signal itself, not with an exit status, so that a shell that
        // started it sees the interruption.
        EXPECT_EQ(r.signal, sig);
        for (pid_t child : children) {
            // Checked after finish(), when the program has ended: a child still there has been
            // left behind.
            EXPECT_TRUE(process_ended(child)) << "child " << child << " still there after " << sig;
        }
        EXPECT_TRUE(fs::is_empty(s.tmp)) << sig;
        EXPECT_EQ(testing_support::directory_names(), before) << sig;
    }
}

// No handler runs on SIGKILL: the kernel's parent-death signal ends the
// nec2c children all the same.
TEST(KorvaNecTest, TheChildrenDieWithTheProgramEvenOnSigkill) {
    REQUIRE_NEC2C();
    Surroundings s;
    testing_support::copy_fixture("designer/sixty.lpd");
    const Started started = start_korva_nec({"sixty.lpd"}, s.settings());
    const std::vector<pid_t> children = children_at_least(started.pid, 2);
    ASSERT_GE(children.size(), 2u) << "no nec2c children seen";
    kill(started.pid, SIGKILL);
    // The temporary folder is not checked here, since a process killed this way has no chance to
    // remove it.
    EXPECT_EQ(finish(started).signal, SIGKILL);
    for (pid_t child : children) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Signal 0 sends nothing and only asks whether the process exists. The children end
        // shortly after their parent, not with it, and stay visible until they are reaped, hence
        // the wait of up to 5 seconds each.
        while (kill(child, 0) == 0 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_NE(kill(child, 0), 0) << "nec2c " << child << " outlived a killed korva-nec";
    }
}

// nec2c takes file names of limited length: it runs in its own folder and
// is given short names there, whatever the length of TMPDIR.
TEST(KorvaNecTest, ALongTemporaryFolderName) {
    REQUIRE_NEC2C();
    Surroundings s;
    // Two folders of 60 letters each add more than 120 characters to the path, while each name
    // alone stays within what a file system takes.
    const fs::path deep = s.tmp / std::string(60, 't') / std::string(60, 'u');
    fs::create_directories(deep);
    write_file("dipole.nec", dipole_deck);
    RunSettings settings;
    settings.env["TMPDIR"] = deep.string();
    const Outcome r = run_korva_nec({"dipole.nec", "--points", "3"}, settings);
    EXPECT_EQ(r.status, 0) << r.err;
    // `deep` is checked and not s.tmp, which still holds the two long folders.
    EXPECT_TRUE(fs::is_empty(deep));
}

TEST(KorvaNecTest, ProgressOnlyOnATerminal) {
    REQUIRE_NEC2C();
    Surroundings s;
    write_file("dipole.nec", dipole_deck);
    const Outcome plain = run_korva_nec({"dipole.nec"}, s.settings());
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err, "");
    RunSettings terminal = s.settings();
    // Standard error becomes a terminal in this copy of the settings; standard output is still
    // caught apart from it.
    terminal.stderr_terminal = true;
    const Outcome shown = run_korva_nec({"dipole.nec"}, terminal);
    EXPECT_EQ(shown.status, 0);
    // A search, not a match of the whole text, since the progress is written again and again as
    // points are done.
    EXPECT_TRUE(std::regex_search(shown.err, std::regex("korva-nec: [0-9]+ of [0-9]+ points, ")))
        << shown.err;
    // The progress goes to standard error alone, so the table and summary are the same with and
    // without a terminal.
    EXPECT_EQ(shown.out, plain.out);
    const Outcome quiet = run_korva_nec({"dipole.nec", "--quiet"}, terminal);
    EXPECT_EQ(quiet.out, "");
    // --quiet silences the progress on a terminal too, along with the table.
    EXPECT_EQ(quiet.err.find(" points, "), std::string::npos);
}

TEST(KorvaNecTest, QuietAndFailOnWarning) {
    REQUIRE_NEC2C();
    Surroundings s;
    write_file("dipole.nec", dipole_deck);
    // A dipole's SWR against 73 ohm rises above 2 at both ends of the band.
    const Outcome quiet = run_korva_nec({"dipole.nec", "--quiet", "--z0", "73"}, s.settings());
    // A warning alone does not change the status: that takes --fail-on-warning, as below.
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");
    // With the table gone the warning moves to standard error, where it carries the program's
    // name. Its frequency has the decimals this run's refined points need, four here.
    EXPECT_EQ(
        quiet.err.rfind("korva-nec: warning: SWR against 73 ohm above 2 from 127.8000 to ", 0), 0u)
        << quiet.err;
    const Outcome failed = run_korva_nec({"dipole.nec", "--fail-on-warning"}, s.settings());
    // Status 1 tells a finished run with warnings from an error, which is 2; the table and the
    // warning are still on standard output.
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.out.find("\nwarning: "), std::string::npos);
}

}  // namespace
}  // namespace analysis_test
