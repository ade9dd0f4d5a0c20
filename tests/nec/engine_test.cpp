// nec2c as the engine runs it: progress read from each output as it grows,
// a process that spins ended at its time limit, the processes a machine
// can hold.
#include "nec/engine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <new>
#include <stdexcept>

#include "tests/support/analysis/analysis_harness.hpp"

namespace analysis {
namespace {

// 300 segments and a pattern at every frequency: a tenth of a second or
// so of nec2c's work per frequency.
std::string heavy_deck(int frequencies) {
    std::string deck = "CM\nCE\n";
    for (int w = 0; w < 10; ++w) {
        const std::string x = std::to_string(0.3 * w);
        deck += "GW " + std::to_string(w + 1) + " 30 " + x + " -2.5 0 " + x + " 2.5 0 0.005\n";
    }
    deck += "GE 0\nEX 0 1 15 0 1 0\nPT -1\nFR 0 " + std::to_string(frequencies) +
            " 0 0 30 0.5\nRP 0 37 72 1000 0 0 5 5\nEN\n";
    return deck;
}

TEST(EngineTest, ProgressCountsFrequenciesAsNec2cFinishesThem) {
    REQUIRE_NEC2C();
    Engine engine(*find_nec2c());
    std::vector<int> seen;
    const auto out = engine.run({{heavy_deck(12), 12, std::chrono::seconds(120)}},
                                [&](int done) { seen.push_back(done); });
    ASSERT_EQ(out.front().frequencies.size(), 12u);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 12);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // Frequencies counted while the one process was still running.
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int d) { return d > 0 && d < 12; }))
        << "progress only when the process ended";
}

// A wire of no length makes nec2c spin for ever; the deck reader refuses
// it, and should another deck spin, its time limit ends it.
TEST(EngineTest, ASpinningNec2cIsEndedAtItsTimeLimit) {
    REQUIRE_NEC2C();
    Engine engine(*find_nec2c());
    const std::string spins =
        "CM\nCE\nGW 1 7 0 0 0.5 0 0 0.5 0.001\nGE 0\nEX 0 1 4 0 1 0\nFR 0 1 0 0 142 0\nXQ\nEN\n";
    try {
        engine.run({{spins, 1, std::chrono::seconds(1)}});
        ADD_FAILURE() << "no time limit";
    } catch (const EngineError& e) {
        EXPECT_STREQ(e.what(),
                     "nec2c ran past its time limit (1 second for 1 frequency) and was ended: it "
                     "spins on some decks");
    }
}

// What the callbacks throw fails the run once its threads are done, memory
// run out said as such; never an exception past running threads.
TEST(EngineTest, WhatTheCallbacksThrowFailsTheRun) {
    REQUIRE_NEC2C();
    Engine engine(*find_nec2c(), 2);
    const ChunkDeck deck(heavy_deck(2), 2, std::chrono::seconds(120));
    try {
        engine.run({deck, deck, deck}, {},
                   [](std::size_t, const NecOutput&) { throw std::bad_alloc(); });
        ADD_FAILURE() << "the run went on";
    } catch (const EngineError& e) {
        EXPECT_STREQ(e.what(), "out of memory reading nec2c's output");
    }
    try {
        engine.run({deck, deck}, [](int) { throw std::runtime_error("no progress"); });
        ADD_FAILURE() << "the run went on";
    } catch (const EngineError& e) {
        EXPECT_STREQ(e.what(), "no progress");
    }
    EXPECT_THROW(engine.run({deck}, [](int) { throw std::bad_alloc(); }), std::bad_alloc);
}

TEST(EngineTest, TheDefaultProcessesFitTheMachine) {
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    for (const std::size_t segments : {std::size_t(0), std::size_t(100), std::size_t(5000)}) {
        const int jobs = default_jobs(segments);
        EXPECT_GE(jobs, 1) << segments;
        EXPECT_LE(jobs, CPU_COUNT(&set)) << segments << " segments: more than the mask's CPUs";
    }
    // Fewer for a larger deck, never more.
    EXPECT_GE(default_jobs(100), default_jobs(5000));
    // A matrix of a million segments is 16 TB: one process at a time.
    EXPECT_EQ(default_jobs(1000000), 1);
}

// The mask is the process's own: a process held to one CPU runs one nec2c
// at a time.
TEST(EngineTest, TheDefaultProcessesFollowTheAffinityMask) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    int first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int jobs = default_jobs(100);
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(jobs, 1);
}

// A run without a time limit cannot be asked for.
TEST(EngineTest, EveryRunHasATimeLimit) {
    EXPECT_THROW(ChunkDeck("EN\n", 1, std::chrono::seconds(0)), std::invalid_argument);
    EXPECT_THROW(ChunkDeck("EN\n", 1, std::chrono::seconds(-1)), std::invalid_argument);
    EXPECT_EQ(time_limit_for(0), std::chrono::seconds(60));
    EXPECT_EQ(time_limit_for(2.01), std::chrono::seconds(81));
}

}  // namespace
}  // namespace analysis
