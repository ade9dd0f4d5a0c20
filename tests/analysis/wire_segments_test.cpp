// The segments the wires' cards count against nec2c's own, on the
// project's decks and designs: the first runs' processes and time limits
// are chosen by the count before nec2c has segmented the structure.
#include <gtest/gtest.h>

#include "analysis/source.hpp"
#include "analysis/sweep_plan.hpp"
#include "nec/engine.hpp"
#include "tests/support/analysis/analysis_harness.hpp"

namespace analysis_test {
namespace {

TEST(WireSegmentsTest, TheCountIsNec2csOwn) {
    REQUIRE_NEC2C();
    analysis::Engine engine(*analysis::find_nec2c());
    const char* files[] = {"viewer/vertical.NEC", "viewer/lpda_blank.NEC", "viewer/lpda_comma.NEC",
                           "analysis/dipole.nec", "designer/typical.lpd",  "designer/sixty.lpd",
                           "designer/example.lpa"};
    for (const char* file : files) {
        analysis::AnalysisRequest request;
        request.file = (fixture("") / ".." / file).string();
        const analysis::Source source = analysis::load_source(request);
        const std::string bare = source.deck->with_cards({});
        const auto counted = analysis::wire_segments(bare);
        ASSERT_TRUE(counted.has_value()) << file;
        const auto out = engine.run({{bare, 0, std::chrono::seconds(60)}});
        EXPECT_EQ(*counted, out.front().segments.size()) << file;
    }
}

}  // namespace
}  // namespace analysis_test
