// The designer's spine: title, unit question, main menu, the pause prompt
// and the exit screen, as the record and the outcome see them.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/designer/designer_harness.hpp"

using testing_support::has_line;
using testing_support::Lines;
using testing_support::run_designer;
using testing_support::ScopedTempDir;
using testing_support::screen_lines;
using testing_support::shows_main_menu;

namespace {

// The exit screen's pause prompt comes on this row (an index of its lines).
constexpr std::size_t exit_pause_row = 22;

}  // namespace

TEST(Spine, TitleAndUnitQuestionIgnoreOtherKeys) {
    ScopedTempDir dir;
    auto run = run_designer("xq\r7Nzn");
    EXPECT_EQ(run->design.HELPANS, "N");
    EXPECT_EQ(run->design.METRIC, "n");
    EXPECT_TRUE(shows_main_menu(run->last_screen()));
}

// The unit answer as stored, after the instructions or without them.
TEST(Spine, UnitAnswerIsStoredUpperCase) {
    struct Case {
        const char* keys;
        const char* METRIC;
    };
    for (const Case c : {Case{"ny", "Y"}, Case{"Y\n\n\n\nN", "N"}}) {
        ScopedTempDir dir;
        auto run = run_designer(c.keys);
        EXPECT_EQ(run->design.METRIC, c.METRIC) << c.keys;
        EXPECT_EQ(run->design.metric(), std::string(c.METRIC) == "Y") << c.keys;
    }
}

TEST(Spine, HotKeyAtTheUnitQuestionLeavesTheEmptyPollInMetric) {
    ScopedTempDir dir;
    // Metric chosen at start-up; F1 from the main menu leads back to the unit
    // question, where F10 and M leave before a key was polled.
    auto run = run_designer("Y\n\n\n\nY{F1}\n\n\n\n{F10}M\n");
    EXPECT_EQ(run->design.METRIC, "");
    EXPECT_FALSE(run->design.metric());
    EXPECT_TRUE(shows_main_menu(run->last_screen()));
}

TEST(Spine, PauseAnswers) {
    const std::string suggestions = "If you have suggestions or corrections for this software -";
    const std::string prompt = " MAIN MENU ? (M) EXIT ? (E) OR CONTINUE ? (C):";
    struct Case {
        const char* answer;
        const char* expect;  // "menu", "exit" or "continue"
    };
    const Case cases[] = {{"M", "menu"},    {"m", "menu"},        {"E", "exit"},
                          {"e", "exit"},    {"C", "continue"},    {"c", "continue"},
                          {"", "continue"}, {"MENU", "continue"}, {"x", "continue"}};
    for (const Case& c : cases) {
        ScopedTempDir dir;
        // F10 on the exit screen's key poll, then the answer.
        auto run = run_designer(std::string("NNQ{F10}") + c.answer + "\n");
        const std::string& screen = run->last_screen();
        const std::string expect = c.expect;
        if (expect == "menu") {
            EXPECT_TRUE(shows_main_menu(screen)) << c.answer;
        } else if (expect == "exit") {
            EXPECT_TRUE(has_line(screen, suggestions)) << c.answer;
        } else {
            // Back on the exit screen, the answer beside the pause prompt
            // on the row below the screen's text.
            const std::string typed = c.answer;
            const Lines lines = screen_lines(screen);
            ASSERT_EQ(lines.size(), 25u);
            EXPECT_TRUE(has_line(screen, suggestions)) << c.answer;
            EXPECT_EQ(lines[exit_pause_row], prompt + (typed.empty() ? "" : " " + typed))
                << c.answer;
        }
        EXPECT_EQ(run->outcome.status, 3);
    }
}

TEST(Spine, F1ReturnsToMenuOrUnitQuestionAsTheStartUpAnswerSays) {
    {
        ScopedTempDir dir;
        auto run = run_designer("NN{F1}\n\n\n\n");
        EXPECT_TRUE(shows_main_menu(run->last_screen()));
        EXPECT_EQ(run->design.METRIC, "N");
    }
    {
        ScopedTempDir dir;
        auto run = run_designer("Y\n\n\n\nN{F1}\n\n\n\nY");
        EXPECT_TRUE(shows_main_menu(run->last_screen()));
        EXPECT_EQ(run->design.METRIC, "Y");
    }
}

TEST(Spine, ExitScreenEndsOrStartsTheViewer) {
    {
        ScopedTempDir dir;
        auto run = run_designer("NNQxE");
        EXPECT_EQ(run->outcome.status, 0);
        EXPECT_TRUE(run->outcome.start.empty());
        EXPECT_EQ(run->last_screen(), std::string(25, '\n'));
    }
    {
        ScopedTempDir dir;
        auto run = run_designer("NNQc");
        EXPECT_TRUE(shows_main_menu(run->last_screen()));
    }
    {
        // No viewer beside the test program nor on PATH: "File not found",
        // which the trap turns into the main menu.
        ScopedTempDir dir;
        testing_support::ScopedPath path(dir.path());
        auto run = run_designer("NNQn");
        EXPECT_TRUE(run->outcome.start.empty());
        EXPECT_TRUE(shows_main_menu(run->last_screen()));
    }
    {
        ScopedTempDir dir;
        testing_support::ScopedPath path(dir.path());
        testing_support::write_file("tesquin2", "#!/bin/sh\n");
        std::filesystem::permissions("tesquin2", std::filesystem::perms::owner_all);
        auto run = run_designer("NNQN");
        EXPECT_EQ(run->outcome.start, (dir.path() / "tesquin2").string());
    }
}
