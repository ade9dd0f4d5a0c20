// Each quantity in one form wherever a sweep's figures are shown: the
// table, the CSV, the summary and the warnings.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/outputs.hpp"
#include "analysis/summary.hpp"

namespace analysis {
namespace {

// Three points on a grid of 1/32 MHz, figures with more digits than any
// form shows; the F/B low enough for a warning.
SweepResult sweep() {
    SweepResult s;
    s.beam = true;
    s.reference = {90, 0};
    for (const double mhz : {14.0, 14.03125, 14.0625}) {
        Point p;
        p.mhz = mhz;
        p.z = {50.0449, -12.3456};
        p.swr = {swr(p.z, 50)};
        p.net = {net_gain(7.4567, p.z, 50)};
        p.figures = {7.4567, {89.96, 0.04}, 9.87654, 8.1234, 41.9394, 63.27};
        s.points.push_back(p);
    }
    return s;
}

TEST(NumberForms, OneFormAQuantityInTheTableTheCsvTheSummaryAndTheWarnings) {
    const SweepResult s = sweep();
    const Summary summary = summarise(s, std::nullopt);
    const std::string table = table_text(s, {50});
    const std::string csv = csv_text(s, {50});
    std::string lines;
    for (const std::string& line : summary_lines(summary, {50}, false)) lines += line + "\n";
    struct Case {
        const char* quantity;
        std::string shown;     // in that form
        std::string not_seen;  // in another
        bool table, csv, summary;
    };
    const Case cases[] = {
        {"MHz on the grid", "14.03125", "14.0313", true, true, false},
        {"the lowest MHz", "14.00000", "14.0 ", true, true, true},
        {"dBi", "7.46", "7.4567", true, true, true},
        {"F/B dB", "9.88", "9.9 ", true, true, true},
        {"F/R dB", "8.12", "8.1234", true, true, false},
        {"ohms", "50.0", "50.04", true, true, false},
        {"ohms", "-12.3", "-12.35", true, true, false},
        {"beamwidth degrees", "41.9", "41.94", true, true, false},
        {"beamwidth degrees", "63.3", "63.27", true, true, false},
        {"direction degrees", "90.0", "89.96", true, true, false},
    };
    for (const Case& c : cases) {
        for (const auto& [where, text, shown] :
             {std::tuple{"table", table, c.table}, std::tuple{"CSV", csv, c.csv},
              std::tuple{"summary", lines, c.summary}}) {
            if (shown) {
                EXPECT_NE(text.find(c.shown), std::string::npos)
                    << c.quantity << " not as " << c.shown << " in the " << where << ":\n"
                    << text;
            }
            EXPECT_EQ(text.find(c.not_seen), std::string::npos)
                << c.quantity << " as " << c.not_seen << " in the " << where << ":\n"
                << text;
        }
    }
    // The warning's range, worst value and frequencies in the same forms.
    EXPECT_NE(lines.find("warning: F/B under 10 dB from 14.00000 to 14.06250 MHz (lowest 9.88 dB "
                         "at 14.00000 MHz)"),
              std::string::npos)
        << lines;
}

// The ends of the 2:1 range fall between the points: shown in the grid's
// decimals all the same, not in as many as they happen to have.
TEST(NumberForms, TheTwoToOneRangeInTheGridsDecimals) {
    SweepResult s = sweep();
    s.points[0].swr = {2.0};  // the range starts on the point
    s.points[2].swr = {3.1};
    std::string line;
    for (const std::string& l : summary_lines(summarise(s, std::nullopt), {50}, false)) {
        if (l.rfind("SWR 2:1", 0) == 0) line = l;
    }
    EXPECT_TRUE(std::regex_match(
        line, std::regex("SWR 2:1 against 50 ohm: 14\\.00000 to 14\\.[0-9]{5} MHz, "
                         "0\\.[0-9]{5} MHz in all")))
        << line;
}

// A band too narrow for its points names both ends in one form.
TEST(NumberForms, TheEndsOfABandInOneForm) {
    SweepSettings s;
    s.from = 78.05043292;
    s.to = 78.050433;
    s.points = 33;
    EXPECT_EQ(band_refusal(s),
              "33 points from 78.05043292 to 78.05043300 MHz lie closer together than "
              "frequency cards can tell apart");
}

}  // namespace
}  // namespace analysis
