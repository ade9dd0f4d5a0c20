// The sheet made in the test's own process, into files: two drawings in
// one run, a file that fails while cairo is writing it, a drawing that
// fails part way.  Under the AddressSanitizer build the leak check at exit
// holds these too.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "analysis/summary.hpp"
#include "sheet/plot.hpp"
#include "system/output_file.hpp"
#include "tests/support/process_state.hpp"
#include "tests/support/work_dir.hpp"

namespace analysis {
namespace {

using testing_support::directory_names;
using testing_support::FileSizeLimit;
using testing_support::read_file;
using testing_support::ScopedTempDir;
using testing_support::write_file;
namespace fs = std::filesystem;

// A sweep of five points across 14 to 15 MHz on a wire of eleven
// segments, with both cuts and currents: every panel has something to
// draw, text in every font the sheet uses.
struct SmallSweep {
    SweepResult sweep;
    Summary summary;
    PlotSheet sheet;

    SmallSweep() {
        for (int k = 0; k < 11; ++k) {
            sweep.structure.push_back(
                {k + 1, 1, 0, -0.5 + (k + 0.5) / 11, 0, 1.0 / 11, 0, 90, 1e-3});
        }
        for (int i = 0; i < 5; ++i) {
            Point p;
            p.mhz = 14 + 0.25 * i;
            p.z = {60.0 + 10 * i, -20.0 + 12 * i};
            p.swr = {swr(p.z, 50)};
            p.net = {2.0};
            p.figures.gain = 2.1 + 0.05 * i;
            p.figures.fb = 0;
            for (double t = 0; t < 360; t += 10) {
                const double g = 2 - 20 * std::pow(std::cos(t * M_PI / 180), 2);
                p.e.t.push_back(t), p.e.gain.push_back(g), p.e.samples.push_back({t, 0, g});
                p.h.t.push_back(t), p.h.gain.push_back(2), p.h.samples.push_back({90, t, 2});
            }
            for (int k = 0; k < 11; ++k) p.currents.push_back({std::sin(M_PI * (k + 0.5) / 11), 0});
            p.source_segment = 6;
            sweep.points.push_back(p);
        }
        summary = summarise(sweep, std::nullopt);
        sheet = PlotSheet{"a wire", &sweep, &summary, {50}, std::nullopt, false, std::nullopt};
    }
};

// A drawing ends by leaving cairo's and fontconfig's caches as they were:
// the next one, in any format, draws its text as the first did.
TEST(PlotFiles, TwoDrawingsInOneProcess) {
    const SmallSweep small;
    const std::string first = plot_bytes(small.sheet, PlotFormat::Png);
    EXPECT_FALSE(plot_bytes(small.sheet, PlotFormat::Svg).empty());
    EXPECT_FALSE(plot_bytes(small.sheet, PlotFormat::Pdf).empty());
    EXPECT_EQ(plot_bytes(small.sheet, PlotFormat::Png), first);
}

// Drawings at once on threads of their own: one ending never takes the
// fonts from under another.
TEST(PlotFiles, DrawingsAtOnceOnSeveralThreads) {
    auto words = [](cairo_t* cr) {
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, 14);
        cairo_move_to(cr, 10, 30);
        cairo_show_text(cr, "front to back 21.5 dB");
    };
    const std::string one = drawing_bytes(240, 60, PlotFormat::Png, Paper::Sheet, words);
    std::vector<std::string> last(4);
    std::vector<std::thread> threads;
    for (std::string& mine : last) {
        threads.emplace_back([&] {
            for (int i = 0; i < 40; ++i)
                mine = drawing_bytes(240, 60, PlotFormat::Png, Paper::Sheet, words);
        });
    }
    for (std::thread& t : threads) t.join();
    for (const std::string& bytes : last) EXPECT_EQ(bytes, one);
}

// Short lines of every colour all over a page, in an order no
// compression undoes: larger in every format than a file's buffer, so
// that a write fails while cairo is still writing.
void busy(cairo_t* cr) {
    unsigned state = 12345;
    auto next = [&] { return (state = state * 1103515245u + 12345u) / 65536 % 1000 / 1000.0; };
    cairo_set_line_width(cr, 1);
    for (int i = 0; i < 6000; ++i) {
        cairo_set_source_rgb(cr, next(), next(), next());
        const double x = 800 * next(), y = 600 * next();
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 20 * next(), y + 20 * next());
        cairo_stroke(cr);
    }
}

const std::string old_text = "the old file\n";

// A file that fails while the drawing is written into it: the drawing
// ends with the file's name and the system's reason, as the file gave
// them, and no part of it is left (the old file as it was, nothing
// beside it).
TEST(PlotFiles, AFileThatFailsWhileCairoWritesIt) {
    const SmallSweep small;
    struct Drawing {
        const char* what;
        const char* extension;
        std::function<void(sys::OutputFile&)> write;
    };
    const Drawing drawings[] = {
        {"the sheet as PNG", "png",
         [&](sys::OutputFile& f) { plot_to(f, small.sheet, PlotFormat::Png); }},
        {"the sheet as SVG", "svg",
         [&](sys::OutputFile& f) { plot_to(f, small.sheet, PlotFormat::Svg); }},
        {"a busy PDF", "pdf",
         [](sys::OutputFile& f) { drawing_to(f, 800, 600, PlotFormat::Pdf, Paper::Sheet, busy); }},
    };
    struct Target {
        const char* what;
        const char* name;
        rlim_t size_limit;
        const char* reason;
    };
    const Target targets[] = {
        {"a link to a full device", "full", RLIM_INFINITY, "No space left on device"},
        {"an old file under a file-size limit", "old", 20000, "File too large"},
    };
    for (const Drawing& d : drawings) {
        for (const Target& t : targets) {
            SCOPED_TRACE(std::string(d.what) + " to " + t.what);
            ScopedTempDir dir;
            const std::string name = std::string(t.name) + "." + d.extension;
            fs::create_symlink("/dev/full", "full." + std::string(d.extension));
            write_file("old." + std::string(d.extension), old_text);
            const auto before = directory_names();
            std::string error;
            bool while_drawing = false;
            {
                const FileSizeLimit limit(t.size_limit);
                try {
                    sys::OutputFile file(name);
                    while_drawing = true;
                    d.write(file);
                    while_drawing = false;
                    file.commit();
                } catch (const sys::FileError& e) {
                    error = e.what();
                }
            }
            EXPECT_EQ(error, name + ": " + t.reason);
            EXPECT_TRUE(while_drawing) << "the write failed only once cairo had done";
            EXPECT_EQ(directory_names(), before);
            EXPECT_EQ(read_file("old." + std::string(d.extension)), old_text);
        }
    }
}

// A drawing that fails part way, in each format: its own exception
// reaches the caller as it was and the file is left as it was.  In the
// sanitizer build the leak check at exit sees the context and the surface
// if they were left (a drawing without text: a context that has drawn
// text stays reachable through the font caches).
TEST(PlotFiles, ADrawingThatFailsPartWayLeavesNothing) {
    ScopedTempDir dir;
    write_file("old.out", old_text);
    auto half = [](cairo_t* cr) {
        busy(cr);
        throw std::out_of_range("no such point");
    };
    for (const PlotFormat format : {PlotFormat::Png, PlotFormat::Svg, PlotFormat::Pdf}) {
        std::string error;
        try {
            sys::OutputFile file("old.out");
            drawing_to(file, 800, 600, format, Paper::A4, half);
            file.commit();
        } catch (const std::out_of_range& e) {
            error = e.what();
        }
        EXPECT_EQ(error, "no such point") << int(format);
        EXPECT_THROW(drawing_bytes(200, 100, format, Paper::A4, half), std::out_of_range);
    }
    EXPECT_EQ(directory_names(), std::set<std::string>{"old.out"});
    EXPECT_EQ(read_file("old.out"), old_text);
}

}  // namespace
}  // namespace analysis
