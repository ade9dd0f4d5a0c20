// A design file named on the command line: recalled when the main menu first
// comes up, with the file's name as the design name.
#include <gtest/gtest.h>

#include <filesystem>

#include "designer/files/design_file.hpp"
#include "tests/designer/designer_harness.hpp"

using testing_support::run_designer;
using testing_support::ScopedTempDir;
using testing_support::screen_lines;
using testing_support::shows_main_menu;

namespace fs = std::filesystem;

TEST(NamedRecall, FormatFollowsTheExtensionInAnyCase) {
    using designer::LpFormat;
    EXPECT_EQ(designer::design_file_format("a/b/ARRAY.LPD"), LpFormat::LPD);
    EXPECT_EQ(designer::design_file_format("array.lpa"), LpFormat::LPA);
    EXPECT_EQ(designer::design_file_format("x.LpD"), LpFormat::LPD);
    EXPECT_EQ(designer::design_file_format("array.nec"), std::nullopt);
    EXPECT_EQ(designer::design_file_format("lpd"), std::nullopt);
    EXPECT_EQ(designer::design_file_format("dir.lpd/array"), std::nullopt);
}

TEST(NamedRecall, RecallsAtTheFirstMainMenuThenTheMenuIsAsUsual) {
    struct Case {
        const char* fixture;
        const char* given;  // the path on the command line
        const char* name;   // the design name it gives
        float DIAF;
    };
    const Case cases[] = {
        {"typical.lpd", "designs/Typical.LpD", "Typical", 0.375f},
        {"example.lpa", "designs/example.LPA", "example", 0.5f},  // DIAF becomes DIA
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        fs::create_directory("designs");
        fs::copy_file(fs::path(KORVA_FIXTURE_DIR) / "designer" / c.fixture, c.given);
        // Instructions no, American units, the recall's pause, no edit, then
        // the main menu again: R is not run a second time.
        auto run = run_designer("NN\nN", c.given);
        EXPECT_EQ(run->design.DESNAME, c.name) << c.given;
        EXPECT_EQ(run->design.PARMFLAG, 1) << c.given;
        EXPECT_EQ(run->design.F1, 14.0f) << c.given;
        EXPECT_EQ(run->design.DIAF, c.DIAF) << c.given;
        EXPECT_TRUE(shows_main_menu(run->last_screen())) << c.given;
        const auto& screens = run->display.screens();
        ASSERT_GE(screens.size(), 3u);
        const auto recall = screen_lines(screens[screens.size() - 3]);
        ASSERT_GE(recall.size(), 2u);
        EXPECT_EQ(recall[0], c.given);
        EXPECT_EQ(recall[1], "Finished recalling parameters.");
        EXPECT_EQ(screen_lines(screens[screens.size() - 2])[0],
                  " These are the current Design Parameters:");
    }
}

TEST(NamedRecall, AMissingFileLeadsToTheMainMenu) {
    ScopedTempDir dir;
    auto run = run_designer("NN", "nowhere/gone.lpd");
    EXPECT_EQ(run->design.DESNAME, "gone");
    EXPECT_EQ(run->design.PARMFLAG, 0);
    EXPECT_TRUE(shows_main_menu(run->last_screen()));
}
