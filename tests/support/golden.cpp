/*
 * Compares a text byte for byte with a stored one, or stores it when the environment asks for
 * that.
 */
#include "tests/support/golden.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/work_dir.hpp"

namespace testing_support {

void expect_golden(const std::string& name, const std::string& actual) {
    const std::filesystem::path path = std::filesystem::path(KORVA_GOLDEN_DIR) / name;
    if (std::getenv("KORVA_UPDATE_GOLDEN") != nullptr) {
        // The name may contain subdirectories, which a new golden file might not have yet.
        std::filesystem::create_directories(path.parent_path());
        write_file(path, actual);
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << "missing golden file " << path;
    EXPECT_EQ(read_file(path), actual) << "differs from golden file " << path;
}

}  // namespace testing_support
