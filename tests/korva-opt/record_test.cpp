// The record korva-opt writes is the antenna it verified: a deck written
// here from the record's fields alone, at twice its segments, run in the
// real nec2c, holds the limits the search claims.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "nec/nec_output.hpp"
#include "system/programs.hpp"
#include "tests/korva-opt/opt_harness.hpp"
#include "tests/support/work_dir.hpp"

namespace {

using json = nlohmann::json;
using testing_support::read_file;

// A deck from the record alone: element k (rear first) as wire k across
// the boom at its x, `split` segments for each recorded one and one more
// so that the middle stays a segment, the feed at the front element's
// middle, the line crossed between neighbours' middles; the beam along
// +x sampled ahead and behind at each frequency.
std::string deck_of(const json& record, int split, const std::vector<double>& mhz) {
    std::ostringstream d;
    d.precision(12);
    d << "CM from the record\nCE\n";
    const json& elements = record.at("elements");
    std::vector<int> middles;
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const json& e = elements[k];
        const int segments = split * e.at("segments").get<int>() + (split - 1);
        middles.push_back((segments + 1) / 2);
        const double x = e.at("x_m"), half = e.at("length_m").get<double>() / 2;
        d << "GW " << k + 1 << " " << segments << " " << x << " " << -half << " 0 " << x << " "
          << half << " 0 " << e.at("diameter_m").get<double>() / 2 << "\n";
    }
    d << "GE 0\n";
    if (record.at("model").at("kernel") == "extended") d << "EK 0\n";
    d << "EX 0 " << elements.size() << " " << middles.back() << " 0 1 0\n";
    for (std::size_t k = 0; k + 1 < elements.size(); ++k) {
        d << "TL " << k + 1 << " " << middles[k] << " " << k + 2 << " " << middles[k + 1] << " -"
          << record.at("feeder_ohm").get<double>() << " 0 0 0 0 0\n";
    }
    for (double f : mhz) {
        d << "FR 0 1 0 0 " << f << " 0\n";
        d << "RP 0 1 2 1000 90 0 0 180\n";
    }
    d << "EN\n";
    return d.str();
}

double swr(std::complex<double> z, double r) {
    const double g = std::abs((z - r) / (z + r));
    return (1 + g) / (1 - g);
}

TEST(OptimiseRecord, ADeckBuiltFromTheRecordHoldsWhatTheSearchClaims) {
    const sys::FoundProgram nec2c = sys::find_program("nec2c");
    ASSERT_TRUE(nec2c) << "nec2c not found (Debian package nec2c)";
    testing_support::ScopedTempDir dir;
    const opt_test::Outcome r = opt_test::run_korva_opt(
        {"--from", "430", "--to", "440", "--diameter-range", "3mm,10mm", "--elements-max", "8",
         "--boom-max", "0.6m", "--evaluations", "40", "--jobs", "2", "--out", "best.lpd"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("best.lpd, best.json"), std::string::npos) << r.out;
    const json record = json::parse(read_file("best.json"));
    const json& figures = record.at("figures");
    const json& limits = record.at("limits");
    EXPECT_EQ(record.at("program").at("name"), "korva-opt");
    EXPECT_EQ(record.at("operating_band_mhz"), json::array({430.0, 440.0}));

    const std::vector<double> mhz{430, 432.5, 435, 437.5, 440};
    std::ofstream("check.nec") << deck_of(record, 2, mhz);
    const std::string command = "timeout 120 " + nec2c.path + " -i check.nec -o check.out";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const analysis::NecOutput out = analysis::read_nec_output(read_file("check.out"));
    ASSERT_EQ(out.frequencies.size(), mhz.size());

    const double reference =
        record.at("z0_ohm").get<double>() * record.at("balun_ratio").get<double>();
    double weakest = 1e9;
    for (const analysis::FrequencyBlock& f : out.frequencies) {
        ASSERT_TRUE(f.has_input);
        ASSERT_EQ(f.patterns.size(), 1u);
        ASSERT_EQ(f.patterns[0].size(), 2u);
        const double ahead = f.patterns[0][0].gain, behind = f.patterns[0][1].gain;
        weakest = std::min(weakest, ahead);
        EXPECT_LE(swr(f.z, reference), limits.at("swr_max").get<double>() + 0.05) << f.mhz;
        EXPECT_GE(ahead - behind, limits.at("fb_min_db").get<double>() - 0.5) << f.mhz;
    }
    EXPECT_NEAR(weakest, figures.at("gain_min_dbi").get<double>(), 0.3);
}

}  // namespace
