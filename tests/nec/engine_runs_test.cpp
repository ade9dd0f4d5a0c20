// Two runs of the engine at once, as a search runs its batches: the
// failure of one ends its own nec2c processes and leaves the other's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "nec/engine.hpp"
#include "tests/support/analysis/analysis_harness.hpp"

namespace analysis_test {
namespace {

// About two seconds of nec2c: a dipole of 301 segments at 40 frequencies.
const std::string long_deck =
    "CM long\nCE\nGW 1 301 0 0 -0.5 0 0 0.5 0.001\nGE 0\nEX 0 1 151 0 1 0\n"
    "FR 0 40 0 0 100 2\nRP 0 19 37 1000 0 0 10 10\nEN\n";

// Rejected by nec2c at once.
const std::string rejected_deck =
    "CM\nCE\nGW 1 21 0 0 -0.5 0 0 0.5 0.001\nGE 0\nEX 0 1 11 0 1 0\nZZ 1\nEN\n";

TEST(EngineRuns, AFailureEndsOnlyItsOwnRunsChildren) {
    REQUIRE_NEC2C();
    const std::chrono::seconds limit(120);
    std::vector<analysis::NecOutput> long_outputs;
    std::string long_error;
    std::atomic<bool> long_done{false};
    std::thread long_run([&] {
        try {
            analysis::Engine engine(*analysis::find_nec2c());
            long_outputs = engine.run({{long_deck, 40, limit}, {long_deck, 40, limit}});
        } catch (const analysis::EngineError& e) {
            long_error = e.what();
        }
        long_done = true;
    });
    // The failing run starts once both of the long run's nec2c processes
    // are there, and so are all this process's children.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::size_t seen = 0;
    while (!long_done && seen < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        seen = children_of(getpid()).size();
    }
    EXPECT_GE(seen, 2u) << "the long run's nec2c processes were never seen running";
    analysis::Engine engine(*analysis::find_nec2c());
    EXPECT_THROW(engine.run({{rejected_deck, 1, limit}, {long_deck, 40, limit}}),
                 analysis::EngineError);
    long_run.join();
    EXPECT_EQ(long_error, "");
    ASSERT_EQ(long_outputs.size(), 2u);
    EXPECT_EQ(long_outputs[0].frequencies.size(), 40u);
}

}  // namespace
}  // namespace analysis_test
