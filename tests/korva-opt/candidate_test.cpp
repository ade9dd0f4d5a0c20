// Candidates: every one is the designer's own design, and the search's
// coordinates reach every element count and TAU the band allows.
#include "korva-opt/candidate.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "console/items.hpp"
#include "designer/calc/calculation.hpp"
#include "designer/files/design_file.hpp"
#include "korva-opt/options.hpp"
#include "korva-opt/problem.hpp"
#include "tests/support/work_dir.hpp"

namespace {

using optimise::Variables;

designer::Design recalled(const std::string& text) {
    designer::Design g;
    console::ItemScanner items(text);
    designer::read_design_values(
        designer::LpFormat::LPD, [&] { return items.read_number(); }, g);
    EXPECT_EQ(designer::compute_design(g), "");
    return g;
}

std::string fixture(const std::string& name) {
    return testing_support::read_file(std::string(KORVA_FIXTURE_DIR) + "/designer/" + name);
}

void expect_same_design(const designer::Design& a, const designer::Design& b) {
    for (auto field :
         {&designer::Design::F1, &designer::Design::FH, &designer::Design::TAU,
          &designer::Design::SIGMA, &designer::Design::N, &designer::Design::DIA,
          &designer::Design::DIAF, &designer::Design::DIAR, &designer::Design::ZCHAR}) {
        EXPECT_EQ(a.*field, b.*field);
    }
    EXPECT_EQ(a.L[1], b.L[1]);
    // The saved file's D(1) was typed to seven digits; the route computes it.
    EXPECT_NEAR(a.D[1], b.D[1], 1e-4);
    EXPECT_NEAR(a.BL, b.BL, 1e-3);
}

// The designer's table design for the band at TAU 0.90 and SIGMA 0.17 is
// the typical design the designer saves.
TEST(OptimiseCandidate, TheStartIsTheDesignersOwnDesign) {
    const optimise::Options o = optimise::parse_options(
        {"--from", "14", "--to", "30", "--diameter-range", "0.375in,0.625in"});
    const optimise::Problem p = optimise::make_problem(o);
    ASSERT_TRUE(p.start.accepted()) << p.start.refusal;
    expect_same_design(p.start.design, recalled(fixture("typical.lpd")));
}

// A recalled design's variables make the same design again; its average
// diameter is the mean of its rear and front ones.
TEST(OptimiseCandidate, ARecalledDesignsVariablesMakeItAgain) {
    const designer::Design g = recalled(fixture("typical.lpd"));
    const optimise::Candidate c = optimise::make_candidate(optimise::variables_of(g), {14, 30});
    ASSERT_TRUE(c.accepted()) << c.refusal;
    expect_same_design(c.design, g);
}

// Random places in the search's box: the designer takes almost all of
// them, with the count the coordinates ask for, the design band covering
// the operating band and the boom within the limit.
TEST(OptimiseCandidate, TheSearchBoxIsMadeOfDesigns) {
    optimise::Space s;
    s.band = {50, 54};
    s.boom_max = 3;
    s.f1 = {37.5, 50};
    s.rear = s.front = {0.010, 0.050};
    s.n_high = 20;
    std::mt19937 random(5);
    const auto lo = optimise::lower_bounds(s), hi = optimise::upper_bounds(s);
    int accepted = 0, tried = 0, reachable = 0, room = 0;
    for (; tried < 400; ++tried) {
        std::vector<double> x(lo.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            x[i] = std::uniform_real_distribution<double>(lo[i], hi[i])(random);
        }
        const Variables v = optimise::from_vector(s, x);
        const optimise::Range taus = s.tau_for(v.N, v.F1);
        if (taus.low > taus.high) continue;
        ++reachable;
        EXPECT_GE(v.TAU, taus.low);
        EXPECT_LE(v.TAU, taus.high);
        // Where no SIGMA keeps the boom short enough, the boom check
        // refuses, and where the thinnest tubing is too fat for the front
        // element, the designer does.
        if (s.sigma_for(v).high <= s.sigma.low || s.front_for(v).high <= s.front.low) continue;
        const optimise::Candidate c = optimise::make_candidate(v, s.band);
        ++room;
        if (!c.accepted()) continue;
        ++accepted;
        EXPECT_EQ(int(c.design.N), v.N);
        EXPECT_LE(c.design.F1, 50.0f);
        EXPECT_GE(c.design.FH, 54.0f);
        EXPECT_LE(c.boom_metres(), 3.0);
        // Back to the same places (the count's, a step, to its step).
        const std::vector<double> back = optimise::to_vector(s, c.variables);
        for (std::size_t i = 0; i < x.size(); ++i) {
            if (i != 2) {
                EXPECT_NEAR(back[i], x[i], 1e-3) << i;
            }
        }
        EXPECT_EQ(optimise::from_vector(s, back).N, v.N);
    }
    EXPECT_EQ(reachable, tried);
    EXPECT_EQ(accepted, room);
    EXPECT_GT(accepted, tried / 2);
}

// The count's place is on a log scale: every count from the fewest to the
// most is reached and comes back to itself, and the lower half of the
// places holds the counts up to the geometric mean.
TEST(OptimiseCandidate, EveryCountIsReachedOnALogScale) {
    optimise::Space s;
    s.band = {14, 30};
    s.f1 = {12, 14};
    s.rear = s.front = {0.010, 0.050};
    s.n_high = 60;
    std::vector<double> x{13, 0.03, 0, 0.5, 0.5, 0.5, 0.5};
    const auto [low, high] = s.counts_for(x[0]);
    ASSERT_LT(low, high);
    std::vector<int> reached;
    for (int k = 0; k <= 1000; ++k) {
        x[2] = k / 1000.0;
        const Variables v = optimise::from_vector(s, x);
        if (reached.empty() || reached.back() != v.N) reached.push_back(v.N);
        EXPECT_EQ(optimise::from_vector(s, optimise::to_vector(s, v)).N, v.N) << v.N;
        if (k == 500) {
            EXPECT_LE(v.N, int(std::sqrt(double(low) * (high + 1))) + 1);
        }
    }
    ASSERT_EQ(int(reached.size()), high - low + 1);
    for (int i = 0; i < int(reached.size()); ++i) EXPECT_EQ(reached[i], low + i);
}

TEST(OptimiseCandidate, RefusalsNameTheirReason) {
    optimise::Variables v{14, 0.9, 0.17, 200, 0.016, 0.010, 11};
    EXPECT_EQ(optimise::make_candidate(v, {14, 30}).refusal, "");
    v.N = 6;
    const optimise::Candidate short_band = optimise::make_candidate(v, {14, 30});
    EXPECT_TRUE(short_band.band_short);
    EXPECT_EQ(short_band.refusal, "too few elements to reach 30.0 MHz");
    v.N = 11;
    v.ZCHAR = 600;
    EXPECT_EQ(optimise::make_candidate(v, {14, 30}).refusal,
              "Z is too high, choose a lower value.");
    v.ZCHAR = 200;
    v.DIAF = 0.2;
    EXPECT_EQ(optimise::make_candidate(v, {14, 30}).refusal, "Element diameters are too large!");
}

}  // namespace
