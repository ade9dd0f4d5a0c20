// What korva-opt analyses is the builder's model of each candidate: its
// tubes (the taper, never thicker at the front unless asked, or the
// stocked tubes), segments NEC-2's thin-wire rules take, and a design that
// breaks them refused with its reason; a record is a start as a design
// file is.
#include <gtest/gtest.h>

#include <fstream>

#include "analysis/record.hpp"
#include "designer/entry/basis.hpp"
#include "korva-opt/evaluation.hpp"
#include "korva-opt/outputs.hpp"
#include "korva-opt/problem.hpp"
#include "korva-opt/report.hpp"
#include "tests/support/work_dir.hpp"

namespace {

// The count the designer gives the band's high end at the variables' TAU.
optimise::Variables counted(optimise::Variables v, double to) {
    v.N = int(designer::elements_for_band(float(v.F1), float(1.3 * to), float(v.TAU)));
    return v;
}

optimise::Options band(double from, double to) {
    optimise::Options o;
    o.from = from;
    o.to = to;
    return o;
}

// The thickest tubes of the default range on the most elements the band
// takes: the shortest segments against the fattest radii.
TEST(OptimiseModel, TheDefaultTubingKeepsTheThinWireKernelOnEveryBand) {
    for (const auto& [from, to] :
         {std::pair{420.0, 450.0}, {144.0, 148.0}, {14.0, 30.0}, {470.0, 790.0}}) {
        const optimise::Problem p = optimise::make_problem(band(from, to));
        const optimise::Space& s = p.space;
        EXPECT_LT(s.rear.low, s.rear.high) << from;
        int made = 0;
        for (double tau : {0.8, 0.9, 0.95}) {
            const optimise::Variables v =
                counted({from, tau, 0.08, 200, s.rear.high, s.front.high, 0}, to);
            const optimise::Candidate c = optimise::make_candidate(v, p.limits.band);
            if (!c.accepted()) continue;
            ++made;
            const int n = v.N;
            const analysis::BuilderModel m = optimise::candidate_model(c, to, {});
            EXPECT_EQ(m.kernel, analysis::Kernel::Thin) << from << " MHz, " << n << " elements";
            EXPECT_EQ(optimise::model_refusal(m), "") << from << " MHz, " << n << " elements";
        }
        EXPECT_GT(made, 0) << from;
    }
}

TEST(OptimiseModel, TheFrontIsNeverThickerThanTheRearUnlessTheTaperIsFree) {
    optimise::Options o = band(14, 30);
    o.diameter_range = optimise::Range{0.010, 0.050};
    optimise::Space s = optimise::make_problem(o).space;
    const optimise::Variables v{13, 0.9, 0.1, 200, 0.020, 0.030, 10};
    EXPECT_LE(s.front_for(v).high, 0.020);
    EXPECT_LE(optimise::from_vector(s, {13, 0.020, 0.5, 0.5, 1, 0.5, 0.5}).DIAF, 0.020);
    o.taper_free = true;
    s = optimise::make_problem(o).space;
    EXPECT_GT(s.front_for(v).high, 0.020);
}

TEST(OptimiseModel, EachElementTakesItsTaperOrTheNearestStockedTube) {
    const optimise::Candidate c =
        optimise::make_candidate(counted({13, 0.88, 0.08, 200, 0.040, 0.012, 0}, 30), {14, 30});
    ASSERT_TRUE(c.accepted()) << c.refusal;
    const analysis::BuilderModel taper = optimise::candidate_model(c, 30, {});
    // The exact metres of the variables at the ends, not the designer's inches.
    EXPECT_EQ(taper.elements.front().diameter_m, 0.040);
    EXPECT_EQ(taper.elements.back().diameter_m, 0.012);
    const std::vector<double> tubes{0.012, 0.020, 0.030, 0.040};
    const analysis::BuilderModel stocked = optimise::candidate_model(c, 30, tubes);
    for (std::size_t k = 0; k < taper.elements.size(); ++k) {
        EXPECT_EQ(stocked.elements[k].diameter_m,
                  analysis::nearest_tube(taper.elements[k].diameter_m, tubes));
    }
    // Segments for the band's top: at most 0.05 wavelengths at 30 MHz.
    for (const analysis::AntennaElement& e : taper.elements) {
        EXPECT_LE(e.length_m / e.segments, 0.05 * analysis::wavelength_m(30) + 1e-12);
        EXPECT_EQ(e.segments % 2, 1);
    }
}

// A rear element of 45 mm at 430 MHz has a radius of 0.03 wavelengths:
// refused before any nec2c run, the reason in the history.
TEST(OptimiseModel, ADesignOutsideTheThinWireRulesIsRefusedWithItsReason) {
    optimise::Pool pool("/nonexistent/nec2c", 1);
    optimise::Limits limits;
    limits.band = {430, 440};
    const optimise::Evaluator e{pool, limits, optimise::Objective::Weakest, 1};
    const optimise::Evaluation thick =
        e.evaluate(counted({400, 0.9, 0.1, 200, 0.045, 0.005, 0}, 440));
    ASSERT_TRUE(thick.calculated);
    EXPECT_FALSE(thick.feasible());
    ASSERT_FALSE(thick.breaches.empty());
    EXPECT_EQ(thick.breaches.back().limit, optimise::Limit::Model);
    const std::string reason = optimise::breach_text(thick.breaches.back());
    EXPECT_EQ(reason.rfind("element 1: ", 0), 0u) << reason;
    EXPECT_NE(reason.find("over the 0.01 a thin wire may have"), std::string::npos) << reason;
    EXPECT_NE(optimise::history_csv({thick}).find(reason), std::string::npos);
}

// The record's elements give the designer's variables back.
TEST(OptimiseModel, ARecordStartsTheSearchWithItsBandAndDesign) {
    testing_support::ScopedTempDir dir;
    const optimise::Variables v = counted({48, 0.88, 0.11, 180, 0.016, 0.010, 0}, 54);
    const optimise::Candidate c = optimise::make_candidate(v, {50, 54});
    ASSERT_TRUE(c.accepted()) << c.refusal;
    optimise::Checked check;
    check.model = optimise::candidate_model(c, 54, {});
    check.figures = {7.1, 7.4, 7.6, 18.2, 1.62, 4, 0, 33};
    optimise::Limits limits;
    limits.band = {50, 54};
    optimise::Options o;
    const analysis::AntennaRecord record = optimise::design_record(check, limits, o);
    EXPECT_EQ(record.balun_ratio, 4);
    EXPECT_EQ(record.program.name, "korva-opt");
    std::ofstream("start.json") << analysis::record_text(record);

    o.design = "start.json";
    const optimise::Problem p = optimise::make_problem(o);
    EXPECT_EQ(p.limits.band.from, 50);
    EXPECT_EQ(p.limits.band.to, 54);
    EXPECT_EQ(p.start_name, "start.json");
    ASSERT_TRUE(p.start.accepted()) << p.start.refusal;
    const optimise::Variables& back = p.start.variables;
    EXPECT_EQ(back.N, c.variables.N);
    EXPECT_NEAR(back.F1, v.F1, 1e-3 * v.F1);
    EXPECT_NEAR(back.TAU, v.TAU, 1e-4);
    EXPECT_NEAR(back.SIGMA, v.SIGMA, 1e-4);
    EXPECT_EQ(back.ZCHAR, 180);
    EXPECT_EQ(back.DIAR, 0.016);
    EXPECT_EQ(back.DIAF, 0.010);
    // Its tubing held, as a design file's is.
    EXPECT_EQ(p.space.rear.low, 0.016);
    EXPECT_EQ(p.space.front.high, 0.010);
}

}  // namespace

namespace {

// The designer's own start for 14 to 30 MHz has 11 elements on 24.2 m;
// held to 10 m and 10 elements it keeps both, and says so.
TEST(OptimiseModel, TheDesignersOwnStartIsHeldToTheLimits) {
    optimise::Options o = band(14, 30);
    o.boom_max = 10;
    o.elements_max = 10;
    const optimise::Problem p = optimise::make_problem(o);
    ASSERT_TRUE(p.start.accepted()) << p.start.refusal;
    EXPECT_LE(p.start.boom_metres(), 10);
    EXPECT_LE(p.start.variables.N, 10);
    EXPECT_NE(p.start_name.find("held to the limits"), std::string::npos) << p.start_name;
    const optimise::Problem free = optimise::make_problem(band(14, 30));
    EXPECT_GT(free.start.boom_metres(), 20);
    EXPECT_EQ(free.start_name, "TAU 0.90, SIGMA 0.17");
}

}  // namespace
