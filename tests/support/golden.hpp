// Expected texts that live under tests/golden.
#pragma once

#include <string>

namespace testing_support {

// Compares text with the golden file tests/golden/<name>.  With the
// environment variable KORVA_UPDATE_GOLDEN set, writes it instead.
void expect_golden(const std::string& name, const std::string& actual);

}  // namespace testing_support
