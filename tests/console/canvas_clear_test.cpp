// A clear wipes only the rows drawn since the last one: whatever drew
// them (text, fills, scrolling, pixels through change_rows), nothing may
// be left after it.
#include <gtest/gtest.h>

#include <utility>

#include "console/canvas.hpp"

namespace console {
namespace {

bool blank(const Canvas& c) {
    for (int y = 0; y < Canvas::height; ++y) {
        for (int x = 0; x < Canvas::width; ++x) {
            if (c.pixel(x, y) != 0) return false;
        }
    }
    return true;
}

TEST(CanvasClear, LeavesNothingOfAnyDrawing) {
    // Each alone after a clear, so that no other drawing covers its rows.
    const std::pair<const char*, void (*)(Canvas&)> drawings[] = {
        {"text", [](Canvas& c) { c.put_char(12, 40, 'A', 15); }},
        {"a fill",
         [](Canvas& c) {
             c.fill({100, 200, 300, 349}, 3);
         }},
        {"scrolling",
         [](Canvas& c) {
             c.clear();
             c.put_char(25, 10, 'W', 7);
             c.clear();
             c.put_char(25, 10, 'W', 7);
             c.scroll_up();
         }},
        {"pixels", [](Canvas& c) { c.change_rows(170, 171)[170 * Canvas::width + 5] = 9; }},
    };
    for (const auto& [what, draw] : drawings) {
        Canvas c;
        ASSERT_TRUE(blank(c));
        c.put_char(1, 1, '#', 14);
        c.clear();
        draw(c);
        EXPECT_FALSE(blank(c)) << what;
        c.clear();
        EXPECT_TRUE(blank(c)) << what;
        draw(c);
        c.set_rows(43);
        EXPECT_TRUE(blank(c)) << what << ", then 43 rows";
    }
}

}  // namespace
}  // namespace console
