// The plot sheet: its axes, the data each panel draws, and the pictures of
// the built korva-nec read back: every curve inside its panel, the Smith
// chart's locus where R and X put it, the paper of a PDF.
#include "sheet/plot.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>

#include "nec/nec_output.hpp"
#include "sheet/plot_axes.hpp"
#include "tests/support/analysis/analysis_harness.hpp"
#include "tests/support/work_dir.hpp"

namespace analysis {
namespace {

using analysis_test::csv_rows;
using analysis_test::run_korva_nec;
using analysis_test::shell;
using testing_support::read_file;
using testing_support::ScopedTempDir;
using testing_support::write_file;

TEST(PlotTest, AxesLeaveNoCurveOnAFrame) {
    struct Case {
        std::vector<double> values;
        AxisLimits limits;
        bool zero_tick;
        bool off_high;
    };
    AxisLimits through_zero;
    through_zero.zero = true;
    AxisLimits swr;
    swr.fixed_lo = 1;
    swr.highest = 10;
    AxisLimits fb;
    fb.least_span = 10;
    const Case cases[] = {
        {{7.0, 7.5, 8.0}, {}, false, false},         // an estimate at a round top
        {{0, 0, 0}, fb, true, false},                // a vertical's F/B: none at all
        {{12, 40, 150}, through_zero, true, false},  // R all above 0: 0 still ticked
        {{-880, -660}, through_zero, true, false},
        {{1.2, 3000}, swr, false, true},  // SWR off the scale at 10
    };
    for (const Case& c : cases) {
        const Axis a = value_axis(c.values, c.limits);
        const std::vector<double> t = ticks(a);
        EXPECT_EQ(a.off_scale_high, c.off_high);
        if (c.zero_tick) {
            EXPECT_NE(std::find(t.begin(), t.end(), 0.0), t.end()) << c.values[0];
        }
        for (double v : c.values) {
            if (c.off_high && v > a.hi) continue;
            // Inside the frame by a margin, not on it.
            EXPECT_GT(a.share(v), 0.01) << v;
            EXPECT_LT(a.share(v), 0.99) << v;
        }
    }
    const Axis capped = value_axis({1.2, 3000}, swr);
    EXPECT_EQ(capped.lo, 1);
    EXPECT_EQ(capped.hi, 10);
    EXPECT_EQ(tick_label(capped, 10), "\u226510");
    EXPECT_EQ(tick_label(capped, 4), "4");
}

// A sweep of three points on a structure of three elements of five
// segments, with currents where the test says.
SweepResult three_elements() {
    SweepResult s;
    for (int tag = 1; tag <= 3; ++tag) {
        for (int k = 0; k < 5; ++k) {
            const double length = 1.0 - 0.2 * tag;
            s.structure.push_back({int(s.structure.size()) + 1, tag, 0.5 * tag,
                                   length * (k - 2) / 5, 0, length / 5, 0, 90, 0.001});
        }
    }
    for (double mhz : {10.0, 11.0, 12.0}) {
        Point p;
        p.mhz = mhz;
        p.figures.fb = mhz == 11 ? 3 : 20;
        p.currents.assign(15, {0.001, 0});
        const int active = int(mhz) - 10;  // element 1 at 10 MHz, 2 at 11, 3 at 12
        p.currents[std::size_t(active * 5 + 2)] = {0, 0.004};
        s.points.push_back(p);
    }
    return s;
}

TEST(PlotTest, TheStructureAndItsCurrents) {
    SweepResult s = three_elements();
    const std::vector<DrawnSegment> drawn = structure_segments(s, 1);
    ASSERT_EQ(drawn.size(), 15u);
    // The ends of a segment, from nec2c's centre, length and angles: the
    // segments of a wire follow on, end to end.
    EXPECT_NEAR(drawn[0].a.y, -0.40, 1e-12);
    EXPECT_NEAR(drawn[0].b.y, -0.24, 1e-12);
    for (std::size_t k = 0; k + 1 < 5; ++k) EXPECT_NEAR(drawn[k].b.y, drawn[k + 1].a.y, 1e-12);
    EXPECT_DOUBLE_EQ(drawn[7].share, 1);
    EXPECT_DOUBLE_EQ(drawn[0].share, 0.25);

    const ActiveRegion a = active_region(s);
    EXPECT_EQ(a.tags, (std::vector<int>{1, 2, 3}));
    EXPECT_NEAR(a.lengths[0], 0.8, 1e-12);
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t e = 0; e < 3; ++e) EXPECT_DOUBLE_EQ(a.share[i][e], i == e ? 1 : 0.25);
    }

    // --at, else the lowest F/B of a beam, else the middle.
    EXPECT_EQ(currents_point(s, 11.9), 2u);
    s.beam = true;
    EXPECT_EQ(currents_point(s, std::nullopt), 1u);
    s.beam = false;
    s.points[1].figures.fb = 50;
    EXPECT_EQ(currents_point(s, std::nullopt), 1u);
    s.points.front().currents.clear();
    EXPECT_TRUE(std::isnan(structure_segments(s, 0)[0].share));
}

// The helix, the arc and their images, drawn from nec2c's own segments: the
// chords of the helix end on the helix, those of the arc on its circle.
TEST(PlotTest, EveryGeometryCardDrawnFromNec2csSegments) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    write_file("cards.nec",
               "CM\nCE\nGA 1 8 0.5 0 90 0.002\nGH 2 16 0.1 0.4 0.05 0.05 0.05 0.05 0.001\n"
               "GM 0 0 0 0 0 1 0 0 2\nGW 3 5 0 0.3 0.1 0 0.3 0.5 0.001\nGX 10 001\nGE 0\n"
               "EX 0 3 3 0 1 0\nEN\n");
    ASSERT_EQ(shell("nec2c -i cards.nec -o cards.out > /dev/null 2>&1"), 0);
    SweepResult s;
    s.structure = read_nec_output(read_file("cards.out")).segments;
    const std::vector<DrawnSegment> drawn = structure_segments(s, 0);
    ASSERT_EQ(drawn.size(), 58u);
    constexpr double printed = 2e-4;  // nec2c's four decimals
    for (const DrawnSegment& d : drawn) {
        for (const Vec& end : {d.a, d.b}) {
            if (d.tag % 10 == 1) {
                EXPECT_NEAR(std::hypot(end.x, end.z), 0.5, printed) << d.tag;
                EXPECT_NEAR(end.y, 0, printed);
            }
            if (d.tag % 10 == 2) {
                EXPECT_NEAR(std::hypot(end.x - 1, end.y), 0.05, printed);
            }
            if (d.tag % 10 == 3) {
                EXPECT_NEAR(end.y, 0.3, printed);
            }
        }
    }
    for (std::size_t k = 0; k + 1 < drawn.size(); ++k) {
        if (drawn[k].tag != drawn[k + 1].tag) continue;
        EXPECT_NEAR(drawn[k].b.x, drawn[k + 1].a.x, 2 * printed) << k;
        EXPECT_NEAR(drawn[k].b.y, drawn[k + 1].a.y, 2 * printed) << k;
        EXPECT_NEAR(drawn[k].b.z, drawn[k + 1].a.z, 2 * printed) << k;
    }
}

struct Picture {
    cairo_surface_t* surface;
    explicit Picture(const std::string& file)
        : surface(cairo_image_surface_create_from_png(file.c_str())) {}
    ~Picture() { cairo_surface_destroy(surface); }
    bool ok() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
    // Red, green and blue from 0 to 1.
    std::array<double, 3> at(int x, int y) const {
        const unsigned char* p = cairo_image_surface_get_data(surface) +
                                 y * cairo_image_surface_get_stride(surface) + x * 4;
        return {p[2] / 255.0, p[1] / 255.0, p[0] / 255.0};
    }
    bool near(int x, int y, int radius, std::array<double, 3> colour, double by = 0.12) const {
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const auto c = at(x + dx, y + dy);
                if (std::abs(c[0] - colour[0]) < by && std::abs(c[1] - colour[1]) < by &&
                    std::abs(c[2] - colour[2]) < by) {
                    return true;
                }
            }
        }
        return false;
    }
};

constexpr std::array<double, 3> first_series{0.12, 0.35, 0.75};

// An SWR near 3000 all through the band: its curve along the top of the
// SWR panel, inside the frame, with the marks that say it goes further.
TEST(PlotTest, AnSwrOffTheScaleIsDrawnInsideItsPanel) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    testing_support::copy_fixture("viewer/blank.NEC");
    ASSERT_EQ(run_korva_nec({"blank.NEC", "--points", "9", "--plot", "b.png"}).status, 0);
    Picture png("b.png");
    ASSERT_TRUE(png.ok());
    ASSERT_EQ(cairo_image_surface_get_width(png.surface), sheet_width);
    const Box box = sheet_layout(false).swr;
    XYPanel panel;
    const Box frame = frame_of(box, panel);
    int top = 0, columns = 0;
    for (int x = int(frame.x) + 2; x < int(frame.x + frame.w) - 2; ++x, ++columns) {
        bool drawn = false;
        for (int y = int(frame.y) + 1; y < int(frame.y) + 9 && !drawn; ++y) {
            drawn = png.near(x, y, 0, first_series);
        }
        top += drawn;
    }
    EXPECT_GT(top, columns * 9 / 10) << "the SWR curve is not along the top of its panel";
    // Nothing of it below the frame's top band: it is not drawn off the scale.
    int lower = 0;
    for (int y = int(frame.y) + 20; y < int(frame.y + frame.h); ++y) {
        for (int x = int(frame.x) + 2; x < int(frame.x + frame.w) - 2; ++x) {
            lower += png.near(x, y, 0, first_series, 0.05);
        }
    }
    EXPECT_LT(lower, 50);
}

// The locus passes where the table's R and X put it on the chart.
TEST(PlotTest, TheSmithChartsLocusIsWhereTheTableSaysItIs) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    testing_support::copy_fixture("designer/typical.lpd");
    ASSERT_EQ(
        run_korva_nec({"typical.lpd", "--points", "9", "--plot", "t.png", "--csv", "t.csv"}).status,
        0);
    const auto rows = csv_rows(read_file("t.csv"));
    Picture png("t.png");
    ASSERT_TRUE(png.ok());
    const SmithChart c = smith_chart(sheet_layout(true).smith);
    const double z0 = std::stod(rows[0][10].substr(4));  // swr_157.1
    auto gamma = [&](std::size_t i) {
        const std::complex<double> z(std::stod(rows[i][1]), std::stod(rows[i][2]));
        return (z - z0) / (z + z0);
    };
    // Three points clear of the band ends' marks, which are drawn over it.
    std::vector<std::size_t> clear;
    for (std::size_t i = 2; i + 1 < rows.size(); ++i) {
        if (std::abs(gamma(i) - gamma(1)) > 0.06 &&
            std::abs(gamma(i) - gamma(rows.size() - 1)) > 0.06)
            clear.push_back(i);
    }
    ASSERT_GE(clear.size(), 3u);
    for (const std::size_t i : {clear.front(), clear[clear.size() / 2], clear.back()}) {
        const std::complex<double> g = gamma(i);
        const int x = int(std::lround(c.cx + g.real() * c.radius));
        const int y = int(std::lround(c.cy - g.imag() * c.radius));
        EXPECT_TRUE(png.near(x, y, 2, first_series)) << rows[i][0] << " MHz at " << x << "," << y;
        // Capacitive below the real axis, not above it: the typical
        // design's X stays under 0.
        const int mirrored = int(std::lround(c.cy + g.imag() * c.radius));
        if (std::abs(mirrored - y) > 10) {
            EXPECT_FALSE(png.near(x, mirrored, 1, first_series)) << rows[i][0];
        }
    }
    EXPECT_FALSE(png.near(int(c.cx), int(c.cy - 0.9 * c.radius), 3, first_series));
}

TEST(PlotTest, APdfOnItsPaper) {
    REQUIRE_NEC2C();
    ScopedTempDir dir;
    write_file("dipole.nec",
               "CM\nCE\nGW 1 21 0 0 -0.5 0 0 0.5 0.001\nGE 0\nEX 0 1 11 0 1 0\n"
               "FR 0 1 0 0 142 0\nEN\n");
    struct Case {
        std::vector<std::string> paper;
        const char* size;
    };
    const Case cases[] = {{{}, "842 x 595 pts (A4)"},
                          {{"--paper", "letter"}, "792 x 612 pts (letter)"},
                          {{"--paper", "sheet"}, "990 x 700 pts"}};
    for (const Case& c : cases) {
        std::vector<std::string> args{"dipole.nec", "--points", "3", "--plot", "d.pdf"};
        args.insert(args.end(), c.paper.begin(), c.paper.end());
        ASSERT_EQ(run_korva_nec(args).status, 0);
        EXPECT_EQ(shell("pdfinfo d.pdf | grep -q 'Page size: *" + std::string(c.size) + "'"), 0)
            << c.size;
    }
    const PdfPage a4 = pdf_page(Paper::A4);
    EXPECT_NEAR(a4.x * 2 + sheet_width * a4.scale, 842, 1e-9);
    EXPECT_GE(a4.x, 18);
    EXPECT_GE(a4.y, 18 - 1e-9);
}

}  // namespace
}  // namespace analysis
