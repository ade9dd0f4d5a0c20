// A nec2c that never returns, in the search: every run ends at its time
// limit (shortened here through the environment), and the search with it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/korva-opt/opt_harness.hpp"
#include "tests/support/work_dir.hpp"

namespace opt_test {
namespace {

namespace fs = std::filesystem;

TEST(KorvaOptTimeLimit, ANec2cThatNeverReturnsEndsTheSearch) {
    testing_support::ScopedTempDir dir;
    fs::create_directories("bin");
    fs::create_directory("tmp");
    write_script("bin/nec2c", "#!/bin/sh\nexec sleep 1000\n");
    RunSettings s;
    s.env["KORVA_NEC2C_TIME_LIMIT"] = "1";
    s.env["TMPDIR"] = (fs::current_path() / "tmp").string();
    s.env["PATH"] = (fs::current_path() / "bin").string() + ":/usr/bin:/bin";
    const Outcome r =
        finish_within(start_korva_opt(small_search(12), s), std::chrono::seconds(120));
    EXPECT_FALSE(r.timed_out) << "the search waited on a nec2c that never returns";
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("nec2c ran past its time limit (1 second"), std::string::npos) << r.err;
    EXPECT_EQ(folder_names(), (std::vector<std::string>{"bin", "tmp"}));
    EXPECT_TRUE(fs::is_empty("tmp"));
}

}  // namespace
}  // namespace opt_test
