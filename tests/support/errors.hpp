// Checking that an action raises a given run-time error.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "console/runtime_error.hpp"

namespace testing_support {

// Success when `action` raises the run-time error `code`; otherwise a
// failure that says what it raised instead, or that it raised nothing:
//     EXPECT_TRUE(raises(ErrorCode::Overflow, [&] { ... })) << label;
testing::AssertionResult raises(console::ErrorCode code, const std::function<void()>& action);

}  // namespace testing_support
