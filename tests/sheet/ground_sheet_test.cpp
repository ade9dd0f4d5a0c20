// The sheet of an antenna over ground, read back from korva-nec's PNG: the
// elevation cut above its ground line and nothing of it below, the take-off
// angle and the asked elevations marked where the CSV puts them.
#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "sheet/plot.hpp"
#include "sheet/plot_panels.hpp"
#include "tests/support/analysis/analysis_harness.hpp"
#include "tests/support/work_dir.hpp"

namespace analysis {
namespace {

using analysis_test::csv_rows;
using analysis_test::run_korva_nec;
using testing_support::read_file;
using testing_support::ScopedTempDir;
using Rgb = std::array<double, 3>;

class Png {
public:
    explicit Png(const std::string& file)
        : surface_(cairo_image_surface_create_from_png(file.c_str())) {}
    ~Png() { cairo_surface_destroy(surface_); }
    Png(const Png&) = delete;
    Png& operator=(const Png&) = delete;
    bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    bool is(int x, int y, Rgb c, double by = 0.12) const {
        const unsigned char* p = cairo_image_surface_get_data(surface_) +
                                 y * cairo_image_surface_get_stride(surface_) + x * 4;
        return std::abs(p[2] / 255.0 - c[0]) < by && std::abs(p[1] / 255.0 - c[1]) < by &&
               std::abs(p[0] / 255.0 - c[2]) < by;
    }
    bool near(int x, int y, int radius, Rgb c, double by = 0.12) const {
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                if (is(x + dx, y + dy, c, by)) return true;
            }
        }
        return false;
    }

private:
    cairo_surface_t* surface_;
};

constexpr Rgb lowest{0.12, 0.35, 0.75}, middle{0.15, 0.6, 0.2}, highest{0.85, 0.4, 0.05};
constexpr Rgb earth{0.45, 0.3, 0.15}, ink{0, 0, 0};

TEST(GroundSheetTest, TheElevationCutStandsOnItsGroundLineWithItsMarks) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    testing_support::copy_fixture("designer/typical.lpd");
    const analysis_test::Outcome run =
        run_korva_nec({"typical.lpd", "--height", "15m", "--ground", "average", "--points", "3",
                       "--jobs", "2", "--elevation", "30", "--plot", "g.png", "--csv", "g.csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    Png png("g.png");
    ASSERT_TRUE(png.ok());
    const Box box = sheet_layout(true).e_plane;
    const HalfPlane h = elevation_half_plane(box);
    for (double x : {h.cx - 0.9 * h.radius, h.cx + 0.5 * h.radius, h.cx + h.radius}) {
        EXPECT_TRUE(png.near(int(x), int(h.cy), 1, earth)) << "no ground line at x " << x;
    }
    // Below the ground line, down to the legend, no curve.
    int below = 0;
    for (int y = int(h.cy) + 4; y < int(box.y + box.h) - 45; ++y) {
        for (int x = int(box.x); x < int(box.x + box.w); ++x) {
            below += png.is(x, y, lowest) || png.is(x, y, middle) || png.is(x, y, highest);
        }
    }
    EXPECT_EQ(below, 0);
    // The lowest frequency's take-off angle: its mark just past the rim.
    const auto rows = csv_rows(read_file("g.csv"));
    std::size_t takeoff = 0;
    while (takeoff < rows[0].size() && rows[0][takeoff] != "takeoff_deg") ++takeoff;
    ASSERT_LT(takeoff, rows[0].size());
    auto along = [&](double elevation, double r, int within, Rgb c, double by = 0.12) {
        const double a = elevation * M_PI / 180;
        return png.near(int(std::lround(h.cx + r * std::cos(a))),
                        int(std::lround(h.cy - r * std::sin(a))), within, c, by);
    };
    const double e = std::stod(rows[1][takeoff]);
    EXPECT_TRUE(along(e, h.radius + 5, 1, lowest)) << "no mark at " << e << " degrees";
    EXPECT_FALSE(along(e + 8, h.radius + 5, 1, lowest));
    // The asked elevation, a dashed line of ink from the centre out.
    int dashes = 0;
    for (double r = 0.3; r < 0.95; r += 0.05) dashes += along(30, r * h.radius, 1, ink, 0.3);
    EXPECT_GE(dashes, 4);
}

}  // namespace
}  // namespace analysis
