/*
 * Pins the exact text of the plain number formatter and of three writers: the sweep CSV, the
 * currents CSV and the Touchstone file. The writers share one hand-made sweep of two points, built
 * afresh for each test and altered there when a case needs missing figures or currents.
 */
#include "analysis/outputs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "tests/support/work_dir.hpp"

namespace analysis {
namespace {

TEST(OutputsTest, PlainDecimalsOfAtLeastFourDigits) {
    struct Case {
        double value;
        const char* text;
    };
    // Up to six significant digits are kept and at least four shown, without an exponent: 141.8734
    // is cut to 141.873 and 14 is filled out to 14.00. Zero stays a bare 0, and NaN gives an empty
    // text.
    const Case cases[] = {
        {14, "14.00"},
        {21.875, "21.875"},
        {141.8734, "141.873"},
        {-58.02812, "-58.0281"},
        {0.0123456, "0.0123456"},
        {0.5, "0.5000"},
        {123456.7, "123457"},
        {1e7, "10000000"},
        {0, "0"},
        {-0.0000001, "-0.0000001000"},
        {std::nan(""), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(plain_decimal(c.value), c.text) << c.value;
}

SweepResult two_points() {
    SweepResult s;
    for (double mhz : {14.0, 14.5}) {
        Point p;
        p.mhz = mhz;
        p.z = {mhz == 14 ? 100.0 : 50.0, mhz == 14 ? -50.0 : 0.0};
        // One entry for each reference impedance, in the order the test passes them. The CSV
        // prints these as stored: 14.5 MHz shows 2.62 although its 50 ohm impedance is a perfect
        // match.
        p.swr = {2.618034, 1.0};
        p.net = {6.9, 7.5};
        p.figures = {7.5, {90, 0}, 20.25, 11, 64, std::nan("")};
        s.points.push_back(p);
    }
    return s;
}

TEST(OutputsTest, CsvHeaderAndRows) {
    EXPECT_EQ(csv_text(two_points(), {50, 153.9}),
              "mhz,r_ohm,x_ohm,gain_dbi,fb_db,fr_db,phi_deg,theta_deg,bw_e_deg,bw_h_deg,swr_50,"
              "swr_153.9,net_50,net_153.9\n"
              "14.0,100.0,-50.0,7.50,20.25,11.00,0.0,90.0,64.0,,2.62,1.00,6.90,7.50\n"
              "14.5,50.0,0.0,7.50,20.25,11.00,0.0,90.0,64.0,,2.62,1.00,6.90,7.50\n");
}

// A row has every cell of the heading, empty where the figure is missing:
// nothing nec2c did not give, and nothing left out.
TEST(OutputsTest, EveryRowHasEveryCell) {
    SweepResult s = two_points();
    const double nan = std::nan("");
    Point& p = s.points[1];
    p.figures = {nan, {nan, nan}, nan, nan, nan, nan};
    p.swr = {std::numeric_limits<double>::infinity()};
    p.net.clear();
    const std::string text = csv_text(s, {50, 153.9});
    EXPECT_EQ(text.substr(text.rfind("14.5")), "14.5,50.0,0.0,,,,,,,,,,,\n");
}

TEST(OutputsTest, TheCurrentsOfEverySegment) {
    SweepResult s = two_points();
    // The first number is the segment and the second its tag, but the CSV prints the tag first:
    // {2, 1, ...} becomes "1,2". Currents pair with segments by position.
    s.structure = {{1, 1, 0, 0, -0.25, 0.5, 90, 0, 0.001}, {2, 1, 0, 0, 0.25, 0.5, 90, 0, 0.001}};
    s.points[0].currents = {{0.01, 0.01}, {0.005, -0.005}};
    s.points[1].currents = {{0.02, 0}, {0, 0.001}};
    EXPECT_EQ(currents_csv_text(s),
              "mhz,tag,segment,x_m,y_m,z_m,length_m,i_real,i_imag,i_mag,i_phase_deg\n"
              "14.0,1,1,0,0,-0.2500,0.5000,0.01000,0.01000,0.0141421,45.0\n"
              "14.0,1,2,0,0,0.2500,0.5000,0.005000,-0.005000,0.00707107,-45.0\n"
              "14.5,1,1,0,0,-0.2500,0.5000,0.02000,0,0.02000,0.0\n"
              "14.5,1,2,0,0,0.2500,0.5000,0,0.001000,0.001000,90.0\n");
}

TEST(OutputsTest, TouchstoneLines) {
    // (100 - j50 - 50) / (150 - j50) = 0.4 - j0.2
    EXPECT_EQ(s1p_text(two_points(), 50, "dipole.nec"),
              "! korva-nec: dipole.nec\n"
              "! reflection coefficient against 50 ohm\n"
              "# MHZ S RI R 50\n"
              "14.0 0.4000 -0.2000\n"
              "14.5 0 0\n");
}

}  // namespace
}  // namespace analysis
