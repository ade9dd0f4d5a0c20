#include "analysis/outputs.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/work_dir.hpp"

namespace analysis {
namespace {

TEST(OutputsTest, PlainDecimalsOfAtLeastFourDigits) {
    struct Case {
        double value;
        const char* text;
    };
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
        p.swr = {2.618034, 1.0};
        p.figures = {7.5, {90, 0}, 20.25, 11, 64, std::nan("")};
        s.points.push_back(p);
    }
    return s;
}

TEST(OutputsTest, CsvHeaderAndRows) {
    EXPECT_EQ(csv_text(two_points(), {50, 153.9}),
              "mhz,r_ohm,x_ohm,gain_dbi,fb_db,fr_db,phi_deg,theta_deg,bw_e_deg,bw_h_deg,swr_50,"
              "swr_153.9\n"
              "14.00,100.0,-50.00,7.500,20.25,11.00,0,90.00,64.00,,2.61803,1.000\n"
              "14.50,50.00,0,7.500,20.25,11.00,0,90.00,64.00,,2.61803,1.000\n");
}

TEST(OutputsTest, TouchstoneLines) {
    // (100 - j50 - 50) / (150 - j50) = 0.4 - j0.2
    EXPECT_EQ(s1p_text(two_points(), 50, "dipole.nec"),
              "! korva-nec: dipole.nec\n"
              "! reflection coefficient against 50 ohm\n"
              "# MHZ S RI R 50\n"
              "14.00 0.4000 -0.2000\n"
              "14.50 0 0\n");
}

}  // namespace
}  // namespace analysis
