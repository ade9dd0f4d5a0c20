// The layout view: its captions, scale notes and the element lines on the
// canvas, for one design of each scale.  Its guard is the case
// designer_layout_before_calculation.
#include <gtest/gtest.h>

#include "console/number_forms.hpp"
#include "tests/designer/designer_harness.hpp"

using testing_support::Lines;
using testing_support::lines_from_prefix;
using testing_support::recall_lpa;
using testing_support::run_designer;
using testing_support::ScopedTempDir;
using testing_support::write_file;

namespace {

constexpr int line_colour = 15;

// A caption row: the text at the left, and from column 60 the right one.
std::string beside(std::string left, const std::string& right) {
    if (right.empty()) return left;
    left.resize(59, ' ');
    return left + right;
}

// Whether the canvas holds exactly the horizontal run from x1 to x2 at y,
// in the line colour, with the pixels just outside it left alone.
void expect_element(const console::Canvas& canvas, int x1, int x2, int y,
                    const std::string& label) {
    EXPECT_EQ(canvas.pixel(x1, y), line_colour) << label << " left end";
    EXPECT_EQ(canvas.pixel(x2, y), line_colour) << label << " right end";
    EXPECT_EQ(canvas.pixel((x1 + x2) / 2 - 5, y), line_colour) << label << " middle";
    EXPECT_NE(canvas.pixel(x1 - 1, y), line_colour) << label << " left of it";
    EXPECT_NE(canvas.pixel(x2 + 1, y), line_colour) << label << " right of it";
}

}  // namespace

TEST(Layout, ScalesCaptionsAndElements) {
    struct Case {
        const char* label;
        float A, B;        // rear element and boom, inches
        const char* note;  // beside the design's name
        int rear_x1, rear_x2;
        int front_x1, front_x2, front_y;
    };
    // Two elements, the front one 0.9 times the rear one; the boom is D(1).
    const Case cases[] = {
        {"base", 499, 300, "", 70, 570, 95, 545, 256},
        {"1:2", 500, 300, "Scale = 1:2", 195, 445, 208, 432, 140},
        {"1:4", 1200, 100, "Scale = 1:4", 170, 470, 185, 455, 44},
        {"2:1", 200, 150, "Scale = 2:1", 120, 520, 140, 500, 256},
        {"base, long boom", 200, 200, "", 220, 420, 230, 410, 179},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        write_file("two.LPA", " 14  30  .9  .1  " + console::free_form(c.B) + "  2 " +
                                  console::free_form(c.B) + " " + console::free_form(c.A) +
                                  "  .5 \r\n");
        auto run = run_designer("NN" + recall_lpa("two") + "PP200\n\nPL");
        EXPECT_EQ(run->design.I, 3) << c.label;
        const console::Canvas& canvas = run->console.canvas();
        expect_element(canvas, c.rear_x1, c.rear_x2, 25, c.label);
        expect_element(canvas, c.front_x1, c.front_x2, c.front_y, c.label);
        // The boom joins the rear element to the front one.
        EXPECT_EQ(canvas.pixel(320, (25 + c.front_y) / 2), line_colour) << c.label;
        EXPECT_NE(canvas.pixel(320, c.front_y + 2), line_colour) << c.label;

        // The captions at the foot, the scale note and the prompt at the right.
        EXPECT_EQ(lines_from_prefix(run->last_screen(), "   two"),
                  (Lines{beside("   two", c.note), "   2  elements",
                         beside("   TAU= 0.90", "Press 'ENTER' to"),
                         beside("   SIGMA= 0.10", "return to Main Menu"), "   14  -  30  MHz"}))
            << c.label;
    }
}
