// The designer's spine: title, help pages, unit question, main menu, the
// refusal, the pause prompt and the exit screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/designer/designer_harness.hpp"
#include "tests/support/golden.hpp"

using testing_support::expect_golden;
using testing_support::run_designer;
using testing_support::ScopedTempDir;
using testing_support::screen_lines;
using testing_support::shows_main_menu;

TEST(Spine, InstructionsUnitsAndMainMenuMatchGolden) {
    ScopedTempDir dir;
    auto run = run_designer("Y\n\n\n\nN");
    EXPECT_EQ(run->outcome.status, 3);
    EXPECT_EQ(run->design.METRIC, "N");
    expect_golden("shell/instructions_screens.txt", run->display.transcript());
    // What the user saw at each wait: the title, the four pages, the unit
    // question and the main menu.
    expect_golden("shell/instructions_waits.txt", run->display.transcript_of_waits());
}

TEST(Spine, TitleAndUnitQuestionIgnoreOtherKeys) {
    ScopedTempDir dir;
    auto run = run_designer("xq\r7Nzn");
    EXPECT_EQ(run->design.HELPANS, "N");
    EXPECT_EQ(run->design.METRIC, "n");
    EXPECT_TRUE(shows_main_menu(run->last_screen()));
}

TEST(Spine, MetricAnswerIsStoredUpperCase) {
    ScopedTempDir dir;
    auto run = run_designer("ny");
    EXPECT_EQ(run->design.METRIC, "Y");
    EXPECT_TRUE(run->design.metric());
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

TEST(Spine, RefusalBeforeAnyDesign) {
    for (const char* key : {"E", "e", "C", "c"}) {
        ScopedTempDir dir;
        auto run = run_designer(std::string("NN") + key + "\n");
        const auto& screens = run->display.screens();
        // The refusal screen is dumped when the main menu clears it again.
        ASSERT_GE(screens.size(), 2u) << key;
        const auto lines = screen_lines(screens[screens.size() - 2]);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], " You must enter design parameters first.") << key;
        EXPECT_EQ(lines[1], "") << key;  // one blank, removed as trailing
        EXPECT_EQ(lines[2], "PRESS ENTER TO CONTINUE:") << key;
        EXPECT_TRUE(shows_main_menu(run->last_screen())) << key;
    }
}

TEST(Spine, PauseAnswers) {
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
        const auto lines = screen_lines(run->last_screen());
        const std::string expect = c.expect;
        if (expect == "menu") {
            EXPECT_TRUE(shows_main_menu(run->last_screen())) << c.answer;
        } else if (expect == "exit") {
            EXPECT_EQ(run->display.screens().size() >= 2, true);
            EXPECT_EQ(lines[1], "If you have suggestions or corrections for this software -")
                << c.answer;
        } else {
            // Back on the exit screen, below the pause prompt.
            EXPECT_EQ(lines[1], "If you have suggestions or corrections for this software -");
            const std::string typed = c.answer;
            EXPECT_EQ(lines[22], " MAIN MENU ? (M) EXIT ? (E) OR CONTINUE ? (C):" +
                                     (typed.empty() ? "" : " " + typed))
                << c.answer;
        }
        EXPECT_EQ(run->outcome.status, 3);
    }
}

TEST(Spine, HotKeyPressedWhileTypingActsWhenTheLineIsComplete) {
    ScopedTempDir dir;
    // On the refusal prompt: F10 in the middle of typed text, then Enter
    // completes the line, and only then the pause prompt appears; M leads
    // to the main menu.
    auto run = run_designer("NNEab{F10}c\nM\n");
    const auto& waits = run->display.waits();
    bool prompt_after_line = false;
    for (const std::string& w : waits) {
        const auto lines = screen_lines(w);
        if (lines.size() >= 4 && lines[2] == "PRESS ENTER TO CONTINUE:abc" &&
            lines[3] == " MAIN MENU ? (M) EXIT ? (E) OR CONTINUE ? (C):") {
            prompt_after_line = true;
        }
    }
    EXPECT_TRUE(prompt_after_line);
    EXPECT_TRUE(shows_main_menu(run->last_screen()));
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
        // No viewer beside the test program nor here: "File not found",
        // which the trap turns into the main menu.
        ScopedTempDir dir;
        auto run = run_designer("NNQn");
        EXPECT_TRUE(run->outcome.start.empty());
        EXPECT_TRUE(shows_main_menu(run->last_screen()));
    }
    {
        ScopedTempDir dir;
        testing_support::write_file("tesquin2", "#!/bin/sh\n");
        std::filesystem::permissions("tesquin2", std::filesystem::perms::owner_all);
        auto run = run_designer("NNQN");
        EXPECT_EQ(run->outcome.start, (dir.path() / "tesquin2").string());
    }
}
