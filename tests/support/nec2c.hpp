// Runs of the real NEC-2 engine on a deck written by a test.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace testing_support {

// What nec2c made of a deck.
struct NecResult {
    int status = -1;
    int segments = -1;
    std::map<int, double> total_gain;  // dB by phi, in the theta = 90 cut
};

NecResult run_nec2c(const std::string& deck);

// Success when nec2c ends without error and prints a pattern that beams
// forward: more gain towards the front element (phi = 0) than away from
// it (phi = 180).
testing::AssertionResult nec2c_accepts(const NecResult& nec);

}  // namespace testing_support
