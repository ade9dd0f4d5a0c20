// The sheet of two bands, read back from korva-nec's picture: grey between
// the bands on the panels against frequency, the curves drawn inside the
// bands and lifted across the gap.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>

#include "sheet/plot.hpp"
#include "sheet/plot_axes.hpp"
#include "tests/support/analysis/analysis_harness.hpp"
#include "tests/support/work_dir.hpp"

namespace analysis {
namespace {

using analysis_test::run_korva_nec;
using testing_support::ScopedTempDir;

// Owns one decoded picture and compares single pixels of it. cairo returns a surface object even
// when the file cannot be read, so the caller asks for its status before the first is().
struct Png {
    cairo_surface_t* surface;
    explicit Png(const std::string& file)
        : surface(cairo_image_surface_create_from_png(file.c_str())) {}
    ~Png() { cairo_surface_destroy(surface); }
    bool is(int x, int y, std::array<double, 3> colour, double by) const {
        // Rows lie a stride apart, which may be more than the width times the four bytes of a
        // pixel.
        const unsigned char* p = cairo_image_surface_get_data(surface) +
                                 y * cairo_image_surface_get_stride(surface) + x * 4;
        // On a little-endian machine cairo's 32-bit pixel lies in memory as blue, green, red, so
        // the bytes are taken in reverse to match the red, green, blue of colour.
        const double c[3] = {p[2] / 255.0, p[1] / 255.0, p[0] / 255.0};
        for (int k = 0; k < 3; ++k) {
            if (std::abs(c[k] - colour[k]) > by) return false;
        }
        return true;
    }
};

constexpr std::array<double, 3> first_series{0.12, 0.35, 0.75};
constexpr std::array<double, 3> shaded_grey{0.8425, 0.8425, 0.8425};  // grey at 0.35 on white

TEST(BandsSheet, GreyBetweenTheBandsAndNoCurveThere) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    testing_support::copy_fixture("analysis/twoband.lpd");
    ASSERT_EQ(run_korva_nec({"twoband.lpd", "--band", "144-148", "--band", "420-450", "--points",
                             "3", "--jobs", "2", "--plot", "b.png"})
                  .status,
              0);
    Png png("b.png");
    ASSERT_EQ(cairo_surface_status(png.surface), CAIRO_STATUS_SUCCESS);
    const SheetLayout layout = sheet_layout(true);
    // The axis runs from the lower edge of the first band to the upper edge of the second, so the
    // gap is part of it.
    const Axis x = frequency_axis(144, 450);
    for (const Box& box : {layout.swr, layout.impedance}) {
        const Box f = frame_of(box, XYPanel{});
        auto column = [&](double mhz) { return int(f.x + x.share(mhz) * f.w); };
        int grey = 0, curve = 0, rows = 0;
        // 160 to 410 MHz keeps clear of the band edges at 148 and 420, and the 8 pixels left off
        // above and below keep the frame out. Despite its name, rows counts every pixel looked at,
        // over all sampled columns.
        for (int px = column(160); px < column(410); px += 7) {
            for (int y = int(f.y) + 8; y < int(f.y + f.h) - 8; ++y, ++rows) {
                grey += png.is(px, y, shaded_grey, 0.03);
                curve += png.is(px, y, first_series, 0.1);
            }
        }
        // One pixel in five may be something other than the shading.
        EXPECT_GT(grey, rows * 8 / 10) << "the gap between the bands is not grey";
        EXPECT_EQ(curve, 0) << "a curve crosses the gap between the bands";
        // Without this count the zero above would also pass on a panel with no curve at all.
        int inside = 0;
        for (int px = column(422); px < column(448); ++px) {
            for (int y = int(f.y); y < int(f.y + f.h); ++y)
                inside += png.is(px, y, first_series, 0.1);
        }
        EXPECT_GT(inside, 10) << "no curve inside 420-450 MHz";
    }
}

}  // namespace
}  // namespace analysis
