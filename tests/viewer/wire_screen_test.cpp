// The wire screen: the highlighted wire, the colour keys, the key loop and
// the panel's numbers.  The screen as it first shows and its wide values
// are cases viewer_*.
#include <gtest/gtest.h>

#include "tests/viewer/viewer_harness.hpp"

using testing_support::angles_row;
using testing_support::open_deck;
using testing_support::panel;
using testing_support::run_viewer;
using testing_support::ScopedTempDir;
using testing_support::screen_lines;
using testing_support::shows_exit_screen;
using testing_support::write_file;

namespace {

// Runs the whole viewer with scripted keys on a deck of three wires, then checks the scene's
// fields and the screens it left. The deck is written into the current directory, so a test holds
// a ScopedTempDir before it calls run_three. The keys of open_deck pass the start screen and name
// the deck, and the test's own keys follow. Wire n has tag n and 3 + 2n segments, so the expected
// wire row can be worked out from n.
const char* const three_wires =
    "CE\r\n"
    "GW 1 5 1 0 0 1 0 1 0.01\r\n"
    "GW 2 7 2 0 0 2 0 1 0.01\r\n"
    "GW 3 9 3 0 0 3 0 1 0.01\r\n"
    "GE\r\n";

// The wire row of the last screen the user saw.
std::string highlighted_row(const testing_support::ViewerRun& run) {
    return screen_lines(run.last_wait()).at(testing_support::wire_row);
}

std::unique_ptr<testing_support::ViewerRun> run_three(const std::string& keys) {
    write_file("THREE.NEC", three_wires);
    // The name typed is THREE, not THREE.NEC, because file_selection adds the extension.
    return run_viewer(open_deck("THREE") + keys);
}

}  // namespace

TEST(WireScreen, PageKeysWrapAroundTheWires) {
    struct Case {
        const char* keys;
        int hiwire;
    };
    const Case cases[] = {
        {"{PGUP}", 2}, {"{PGUP}{PGUP}{PGUP}", 1}, {"{PGDN}", 3}, {"{PGDN}{PGDN}", 2}, {"II", 3},
        {"Q", 3},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        auto run = run_three(c.keys);
        EXPECT_EQ(run->show->HIWIRE, c.hiwire) << c.keys;
        EXPECT_EQ(highlighted_row(*run).substr(0, 12), "   " + std::to_string(c.hiwire) + "   " +
                                                           std::to_string(c.hiwire) + "   " +
                                                           std::to_string(3 + 2 * c.hiwire))
            << c.keys;
    }
}

TEST(WireScreen, WireNumberIsKeptWithinTheWires) {
    struct Case {
        const char* typed;
        int hiwire;
    };
    const Case cases[] = {{"2", 2}, {"0", 1}, {"-5", 1}, {"99", 3}, {"3", 3}};
    for (const Case& c : cases) {
        ScopedTempDir dir;
        auto run = run_three(std::string("N") + c.typed + "\n");
        EXPECT_EQ(run->show->HIWIRE, c.hiwire) << c.typed;
        EXPECT_EQ(highlighted_row(*run).substr(0, 4), "   " + std::to_string(c.hiwire)) << c.typed;
    }
    ScopedTempDir dir;
    // "abc" is no number, so the prompt must come again; the 2 then answers it.
    auto run = run_three("nabc\n2\n");
    EXPECT_EQ(run->show->HIWIRE, 2);
    const auto& waits = run->display.waits();
    bool redo_shown = false;
    for (const std::string& w : waits) {
        const auto lines = screen_lines(w);
        const std::size_t at = testing_support::wire_prompt_row;
        // Screens from before the wire screen may have fewer lines, so the size is tested before
        // the rows are indexed.
        if (lines.size() > at + 2 && lines[at].rfind("  Enter wire number? abc", 0) == 0 &&
            lines[at + 1].rfind("Redo from start", 0) == 0 &&
            lines[at + 2].rfind("Enter wire number? ", 0) == 0) {
            redo_shown = true;
        }
    }
    EXPECT_TRUE(redo_shown);
}

TEST(WireScreen, ColourKeysCycle) {
    ScopedTempDir dir;
    // Sixteen presses come round to the start value; one more is one past it.
    const std::string sixteen(16, 'L');
    auto run =
        run_three(sixteen + "l" + "s" + std::string(4, 'S') + "x" + "YYYYYYYYYYYYY" + "zzzzzzzzz");
    const viewer::Scene& s = *run->show;
    EXPECT_EQ(s.WIRECOL, 15);
    EXPECT_EQ(s.HILITECOL, 1);  // 12 + 5, past 15
    EXPECT_EQ(s.XAXCOL, 6);
    EXPECT_EQ(s.YAXCOL, 15);  // 2 + 13
    EXPECT_EQ(s.ZAXCOL, 0);   // 7 + 9, past 15
    EXPECT_EQ(s.BACKCOL, 0);

    std::vector<int> seen;
    for (int presses = 0; presses <= 3; ++presses) {
        ScopedTempDir d;
        // The run lives until the end of this statement, so BACKCOL is read before the scene goes.
        seen.push_back(run_three(std::string(presses, 'b'))->show->BACKCOL);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 0, 1}));
}

TEST(WireScreen, EscLeavesForTheExitScreenAndOtherKeysOnlyRedraw) {
    ScopedTempDir dir;
    // Small q must not step as Q does, and 5 is the one digit that shift_key does not take.
    auto run = run_three("wq5{F1}{ESC}");
    EXPECT_TRUE(shows_exit_screen(run->last_screen()));
    const viewer::Scene& s = *run->show;
    EXPECT_EQ(s.HIWIRE, 1);
    EXPECT_EQ(s.PHI, 320);
    EXPECT_EQ(s.THETA, 60);
    EXPECT_EQ(s.SHIFTX, 0);
    EXPECT_EQ(s.SHIFTY, 0);
    EXPECT_EQ(s.WIRECOL, 14);
}

TEST(WireScreen, PanelNumbersLeaveNothingOfWiderOnes) {
    ScopedTempDir dir;
    std::string keys;
    // THETA starts at 60 and is not wrapped: sixteen steps down give -100, and the step up gives
    // -90. The shorter number must leave no character of the longer one behind.
    for (int i = 0; i < 16; ++i) keys += "{DOWN}";
    keys += "{UP}";
    auto run = run_three(keys);
    EXPECT_EQ(run->show->THETA, -90);
    const auto& waits = run->display.waits();
    EXPECT_EQ(panel(waits.at(waits.size() - 2), angles_row), " 320 %-100");
    EXPECT_EQ(panel(run->last_wait(), angles_row), " 320 -90");
}
