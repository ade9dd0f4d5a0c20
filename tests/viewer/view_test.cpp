// The wire view: projection, the view size and its keys, and the drawing.
#include "viewer/view.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "console/checked_math.hpp"
#include "tests/viewer/viewer_harness.hpp"

using testing_support::angles_row;
using testing_support::axis_length_row;
using testing_support::load_only;
using testing_support::open_deck;
using testing_support::panel;
using testing_support::place_fixture;
using testing_support::run_viewer;
using testing_support::ScopedTempDir;
using testing_support::screen_lines;
using testing_support::shows_exit_screen;
using testing_support::table_heading_row;
using testing_support::wire_row;
using testing_support::write_file;

namespace {

// Wire 1 at height 2 across the y axis, wire 2 down from (10, 0, 0), whose
// first end sets the view size to 11, and wire 3 far out to the -y side.
const char* const cross_deck =
    "CM canvas check\r\nCE\r\n"
    "GW 1 5 0 -3 2 0 3 2 0.01\r\n"
    "GW 2 5 10 0 0 10 0 -4 0.01\r\n"
    "GW 3 5 0 0 -1 0 -40 -1 0.01\r\n"
    "GE\r\n";

struct Pixel {
    const char* what;
    int x, y;
    int colour;
};

void expect_pixels(const console::Canvas& canvas, std::initializer_list<Pixel> pixels) {
    for (const Pixel& p : pixels) EXPECT_EQ(canvas.pixel(p.x, p.y), p.colour) << p.what;
}

}  // namespace

TEST(View, ProjectionOfTheAxes) {
    viewer::Scene s;
    s.DEG = viewer::degree();
    struct Case {
        const char* view;
        float phi, theta;
        float x, y, z;
        float h, v;
    };
    const Case cases[] = {
        // Along -x: y to the right, z up, x a point.
        {"side x", 0, 90, 1, 0, 0, 0, 0},
        {"side y", 0, 90, 0, 1, 0, 1, 0},
        {"side z", 0, 90, 0, 0, 1, 0, 1},
        // From above: z a point, y to the right, x down.
        {"top x", 0, 0, 1, 0, 0, 0, -1},
        {"top y", 0, 0, 0, 1, 0, 1, 0},
        {"top z", 0, 0, 0, 0, 1, 0, 0},
        // Along -y: x to the left.
        {"phi 90 x", 90, 90, 1, 0, 0, -1, 0},
        {"phi 90 y", 90, 90, 0, 1, 0, 0, 0},
        // Past the pole the picture turns over.
        {"theta 180 x", 0, 180, 1, 0, 0, 0, 1},
        {"theta 180 z", 0, 180, 0, 0, 1, 0, 0},
        {"theta -90 z", 0, -90, 0, 0, 1, 0, -1},
        {"theta 450 z", 0, 450, 0, 0, 1, 0, 1},
        // The start view.
        {"start x", 320, 60, 1, 0, 0, 0.6427876f, -0.3830222f},
        {"start z", 320, 60, 0, 0, 1, 0, 0.8660254f},
        {"scaled", 320, 60, 0, 4, 0, 3.0641778f, 1.2855752f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(viewer::project_h(s, c.x, c.y, c.z, c.phi, c.theta), c.h, 1e-6) << c.view;
        EXPECT_NEAR(viewer::project_v(s, c.x, c.y, c.z, c.phi, c.theta), c.v, 1e-6) << c.view;
    }
}

// The first ends size the view; only when they all lie at the origin do the
// second ends.
TEST(View, SizeFromTheFirstEndsOrElseTheSecondEnds) {
    struct Case {
        const char* what;
        std::string deck;
        float size;
    };
    const Case cases[] = {
        {"second ends beyond the first", "CE\r\nGW 1 3 0 0 0.5 0 0 40 0.01\r\nGE\r\n", 0.55f},
        {"one first end off the origin",
         "CE\r\nGW 1 3 0 0 0 0 0 40 0.01\r\nGW 2 3 0 0 -2 0 0 -4 0.01\r\nGE\r\n", 2.2f},
        {"from the origin", "CE\r\nGW 1 3 0 0 0 1 0 1 0.01\r\nGE\r\n",
         console::to_single(1.1f * std::sqrt(2.0))},
        {"from the origin, the farthest end last",
         "CE\r\nGW 1 3 0 0 0 0 3 0 0.01\r\nGW 2 3 0 0 0 0 0 -4 0.01\r\n"
         "GW 3 3 0 0 0 2 0 0 0.01\r\nGE\r\n",
         4.4f},
        {"from the origin, commas", "CE\r\nGW,1,3,0,0,0,-5,0,0,0.01\r\nGE\r\n", 5.5f},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        write_file("X.NEC", c.deck);
        EXPECT_FLOAT_EQ(load_only("X.NEC")->show->VSIZE, c.size) << c.what;
    }
}

// A vertical whose two halves start at the feed point, as decks of other
// programs often have it: drawn up and down from the origin.
TEST(View, DeckOfWiresFromTheOriginIsDrawn) {
    ScopedTempDir dir;
    place_fixture("vertical.NEC", "VERTICAL.NEC");
    auto run = run_viewer(open_deck("VERTICAL"));
    ASSERT_FALSE(shows_exit_screen(run->last_wait()));
    EXPECT_FLOAT_EQ(run->show->VSIZE, 3.3f);
    const auto lines = screen_lines(run->last_wait());
    EXPECT_EQ(lines.at(table_heading_row),
              "CARD TAG SEGS    X1       Y1       Z1       X2       Y2       Z2      RAD");
    EXPECT_EQ(lines.at(wire_row),
              "   1   1   9   0.0000   0.0000   0.0000   0.0000   0.0000  -2.0000   0.0100");
    // Seen from the start direction z points straight up; the origin is at
    // pixel (196, 150) and both halves run off the drawing area.
    expect_pixels(run->console.canvas(), {
                                             {"upper half", 196, 40, 14},
                                             {"upper half at the edge", 196, 10, 14},
                                             {"lower half, highlighted", 196, 250, 12},
                                             {"lower half at the edge", 196, 290, 12},
                                             {"beside the wires", 200, 40, 0},
                                         });
}

TEST(View, ScaleKeysChangeTheSizeAndShowTheAxisLength) {
    ScopedTempDir dir;
    write_file("X.NEC", cross_deck);
    auto one = run_viewer(open_deck("X") + "-");
    EXPECT_NEAR(one->show->VSIZE, 11 * std::pow(2.0, 0.25), 1e-4);
    EXPECT_EQ(one->show->VORG, -one->show->VSIZE / 2);
    EXPECT_EQ(panel(one->last_wait(), axis_length_row), "    3.270");

    auto back = run_viewer(open_deck("X") + "++++++++--------");
    EXPECT_NEAR(back->show->VSIZE, 11, 1e-5);
    EXPECT_EQ(panel(back->last_wait(), axis_length_row), "    2.750");
}

TEST(View, ShiftKeysMoveTheWindowByATenthOfTheSize) {
    struct Case {
        const char* keys;
        float shiftx, shifty;  // in tenths of the view size
    };
    const Case cases[] = {{"6", -1, 0}, {"4", 1, 0},  {"8", 0, -1}, {"2", 0, 1},     {"9", -1, -1},
                          {"7", 1, -1}, {"3", -1, 1}, {"1", 1, 1},  {"66620", 0, 0}, {"44", 2, 0}};
    for (const Case& c : cases) {
        ScopedTempDir dir;
        write_file("X.NEC", cross_deck);
        auto run = run_viewer(open_deck("X") + c.keys);
        EXPECT_NEAR(run->show->SHIFTX, c.shiftx * 1.1, 1e-5) << c.keys;
        EXPECT_NEAR(run->show->SHIFTY, c.shifty * 1.1, 1e-5) << c.keys;
    }
    // A scale change keeps the shift in the deck's units.
    ScopedTempDir dir;
    write_file("X.NEC", cross_deck);
    auto run = run_viewer(open_deck("X") + "6--");
    EXPECT_NEAR(run->show->SHIFTX, -1.1, 1e-5);
}

TEST(View, ArrowKeysTurnTheViewAndShowTheAngles) {
    struct Case {
        const char* keys;
        float phi, theta;
        const char* shown;
    };
    const Case cases[] = {
        {"{RIGHT}{RIGHT}{RIGHT}{RIGHT}", 0, 60, "   0  60"},
        {"{RIGHT}{RIGHT}{RIGHT}{RIGHT}{LEFT}", 350, 60, " 350  60"},
        {"{UP}{UP}{UP}{UP}", 320, 100, " 320 100"},
        {"{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}{DOWN}", 320, -10, " 320 -10"},
        // The capitals of the arrows' scan codes act as the arrows.
        {"MKMHHP", 330, 70, " 330  70"},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        write_file("X.NEC", cross_deck);
        auto run = run_viewer(open_deck("X") + c.keys);
        EXPECT_EQ(run->show->PHI, c.phi) << c.keys;
        EXPECT_EQ(run->show->THETA, c.theta) << c.keys;
        EXPECT_EQ(panel(run->last_wait(), angles_row), c.shown) << c.keys;
    }
    // Thirty-six turns come round to the start.
    ScopedTempDir dir;
    write_file("X.NEC", cross_deck);
    std::string keys;
    for (int i = 0; i < 36; ++i) keys += "{LEFT}";
    EXPECT_EQ(run_viewer(open_deck("X") + keys)->show->PHI, 320);
}

TEST(View, AxesAndWiresLandOnTheirPixels) {
    ScopedTempDir dir;
    write_file("X.NEC", cross_deck);
    // Turned to look along -x: y to the right, z up.  The window is 15.4
    // wide and 11 high; the origin is at pixel (196, 150).
    auto run = run_viewer(open_deck("X") + "{RIGHT}{RIGHT}{RIGHT}{RIGHT}{UP}{UP}{UP}");
    ASSERT_EQ(run->show->PHI, 0);
    ASSERT_EQ(run->show->THETA, 90);
    const console::Canvas& canvas = run->console.canvas();
    expect_pixels(canvas, {
                              {"origin", 196, 150, 14},  // wire 2 starts there, over the axes
                              {"z axis", 196, 120, 7},   // up to v = 2.75, pixel row 80
                              {"z axis end", 196, 81, 7},
                              {"above z axis", 196, 78, 0},
                              {"y axis", 240, 150, 2},  // right to h = 2.75, pixel column 289
                              {"y axis end", 288, 150, 2},
                              {"past y axis", 291, 150, 0},
                              {"wire 1", 150, 99, 12},  // highlighted, at v = 2
                              {"wire 1 over z axis", 196, 99, 12},
                              {"wire 1 end", 297, 99, 12},
                              {"past wire 1", 300, 99, 0},
                              {"wire 2", 196, 200, 14},  // down to v = -4, pixel row 252
                              {"below wire 2", 196, 256, 0},
                              {"wire 3 at the edge", 10, 175, 14},
                              {"wire 3 clipped", 9, 175, 0},
                              {"background", 400, 250, 0},
                          });
    // Nothing is drawn beyond the area, not even by the wire that leaves it.
    for (int x = 0; x < 10; ++x) EXPECT_EQ(canvas.pixel(x, 175), 0) << x;
}

TEST(View, DrawingAreaIsFilledWithTheBackground) {
    ScopedTempDir dir;
    write_file("X.NEC", cross_deck);
    auto run = run_viewer(open_deck("X") + "B");
    const console::Canvas& canvas = run->console.canvas();
    EXPECT_EQ(canvas.pixel(10, 10), 1);
    EXPECT_EQ(canvas.pixel(530, 290), 1);
    EXPECT_EQ(canvas.pixel(531, 290), 0);
    EXPECT_EQ(canvas.pixel(530, 291), 0);
    EXPECT_EQ(canvas.pixel(9, 10), 0);
}
