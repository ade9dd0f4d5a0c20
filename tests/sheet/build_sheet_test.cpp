// The build sheet of a small record, checked by hand: the booms' spacing
// by the designer's feedline formula, every figure of the table in both
// units, the CSV read back, and the PDF page in a file, or a file that
// fails.
#include "sheet/build_sheet.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "designer/calc/impedances.hpp"
#include "system/output_file.hpp"
#include "tests/support/work_dir.hpp"

namespace analysis {
namespace {

using testing_support::directory_names;
using testing_support::read_file;
using testing_support::ScopedTempDir;
namespace fs = std::filesystem;

// Metres in one inch, 0.02540005. Figures in inches are multiplied by it on the way in and divided
// by it on the way out.
constexpr double inch = 1 / 39.37;  // the designer's inch, as --boom-tube 0.5in reads

TEST(BoomSpacing, TheDesignersFeedlineFormula) {
    struct Case {
        double ohm, tube_m, spacing_m;
        double back_ohm;  // what the spacing makes by the same formula
    };
    const Case cases[] = {
        {200, 0.010, 0.0274168, 200},   // 10 mm cosh(200 / 120)
        {100, 0.010, 0.01367787, 100},  // 10 mm cosh(100 / 120)
        {200, 0.5 * inch, 1.37084 * inch, 200},
        // The exact form still, where the log form takes over on the way
        // back: the designer's two forms overlap by half an ohm.
        {299.9, 0.5 * inch, 3.06362 * inch, 300.37},
        {300, 0.5 * inch, 3.05419 * inch, 300},  // d/2 10^(Z / 276) from here
        {400, 0.010, 0.140684, 400},
        {500, 0.5 * inch, 16.2007 * inch, 500},
    };
    // Each spacing is put back through feeder_ohm_for. Near 300 ohm that does not return the
    // impedance asked for, hence the column of its own: 299.9 ohm gives 3.06362 in for a 0.5 in
    // tube, and 276 log10(2 * 3.06362 / 0.5) is 300.37.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ohm) + " ohm");
        const double s = boom_spacing_for(c.ohm, c.tube_m);
        EXPECT_NEAR(s, c.spacing_m, c.spacing_m * 2e-6);
        EXPECT_NEAR(feeder_ohm_for(s, c.tube_m), c.back_ohm, 0.01);
    }
    // Menu C's figure for the same feeder and tube, in its inches.
    for (double ohm = 80; ohm <= 500; ohm += 15) {
        // The impedances step from 290 to 305, so both forms are compared but the change at 300 is
        // not hit. The designer's function works in float, which is why the tolerance is relative
        // and as wide as 1e-5.
        for (double tube_in : {0.25, 0.5, 1.0, 1.25}) {
            EXPECT_NEAR(boom_spacing_for(ohm, tube_in * inch) / inch,
                        designer::feedline_spacing(float(ohm), float(tube_in)),
                        1e-5 * boom_spacing_for(ohm, tube_in * inch) / inch)
                << ohm << " ohm, " << tube_in << " in";
        }
    }
    // 10^(1e6 / 276) is about 10^3623, far beyond the largest double, so no finite spacing exists
    // to return.
    EXPECT_THROW(boom_spacing_for(1e6, 0.01), UsageError);
}

// Five elements of round lengths, a 4:1 balun on a 200 ohm feeder.
AntennaRecord small_record() {
    // The expected tables and sentences below are worked out from these numbers, so a change here
    // has to be carried into each of them. The balun and the impedances belong together: 4 * 50
    // ohm is the feeder's 200.
    AntennaRecord r;
    r.operating_band_mhz = {144, 148};
    r.z0_ohm = 50;
    r.balun_ratio = 4;
    r.feeder_ohm = 200;
    // Metres from the rear element forward. The gaps are 0.2, 0.18, 0.162 and 0.1458, each 0.9 of
    // the one before, so no two rows share a figure in the gap column.
    const double x[] = {0, 0.2, 0.38, 0.542, 0.6878};
    const double length[] = {1.002, 0.9, 0.81, 0.729, 0.6562};
    const double diameter[] = {0.010, 0.009, 0.008, 0.006, 0.005};
    // The last member runs 9, 11, 13, 15, 17, which the sheet sums up as "9 to 17 an element".
    for (int k = 0; k < 5; ++k) r.elements.push_back({x[k], length[k], diameter[k], 9 + 2 * k});
    r.model.segments_rule.at_mhz = 148;
    r.figures = RecordFigures{7.12, 7.5, 7.91, 18.3, 1.62, 41};
    r.limits.swr_max = 2;
    r.program = {"korva-opt", "1.0"};
    return r;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    // getline gives no extra empty line after a final newline, so the CSV test can expect exactly
    // six lines: the heading and five elements.
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The rows of the element table: the lines after the one headed "#".
std::vector<std::vector<std::string>> table_rows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    bool in_table = false;
    for (const std::string& l : lines_of(text)) {
        std::istringstream words(l);
        std::vector<std::string> row;
        for (std::string w; words >> w;) row.push_back(w);
        // Rows are split at white space, so column widths may change without breaking a test. An
        // empty cell would shift the rest of its row, and the front element's missing gap
        // therefore has to show as "-".
        if (!row.empty() && row[0] == "#") {
            in_table = true;
        } else if (in_table && row.empty()) {
            // Blank lines count only after the heading, where the first one ends the table; those
            // higher up the sheet are passed over.
            break;
        } else if (in_table && row[0] != "mm" && row[0] != "in") {
            rows.push_back(row);
        }
    }
    return rows;
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(BuildSheetText, MetricWithABoomTube) {
    BuildSettings s;
    s.boom_tube_m = 0.010;
    const std::string text = build_sheet_text(small_record(), s);
    // Element 1 by hand: half of 1002.0 is 501.0, and the cut length is that less half the 10 mm
    // boom tube, 496.0. The last two columns name the boom of the left and the right half, which
    // swap from each element to the next.
    const std::vector<std::vector<std::string>> want = {
        {"1", "0.0", "200.0", "1002.0", "501.0", "496.0", "10.0", "A", "B"},
        {"2", "200.0", "180.0", "900.0", "450.0", "445.0", "9.0", "B", "A"},
        {"3", "380.0", "162.0", "810.0", "405.0", "400.0", "8.0", "A", "B"},
        {"4", "542.0", "145.8", "729.0", "364.5", "359.5", "6.0", "B", "A"},
        {"5", "687.8", "-", "656.2", "328.1", "323.1", "5.0", "A", "B"},
    };
    EXPECT_EQ(table_rows(text), want) << text;
    EXPECT_TRUE(has(text, "144.0-148.0 MHz")) << text;
    EXPECT_TRUE(has(text, "687.8 mm from the rear element to the front one")) << text;
    EXPECT_TRUE(has(text, "4:1 (200 ohm to 50 ohm) at the front element's feed point")) << text;
    EXPECT_TRUE(has(text, "27.4 mm apart centre to centre")) << text;
    EXPECT_TRUE(has(text, "element 5 (the front)")) << text;
    EXPECT_TRUE(has(text, "gain 7.12 to 7.91 dBi (mean 7.50), F/B at least 18.30 dB")) << text;
    EXPECT_TRUE(has(text, "9 to 17 an element")) << text;
    for (const std::string& l : lines_of(text)) {
        EXPECT_LE(l.size(), 80u) << l;
        // A field's line broken between a number and its unit.
        const std::string indent(13, ' ');
        for (const std::string unit : {"MHz", "mm", "ohm", "dB"}) {
            // The min keeps substr from throwing on a line shorter than the indent and the unit.
            // The character after the unit tells it from a longer word: a line that starts with
            // "dBi" is not taken for a stray "dB".
            const std::string next = l.substr(std::min(l.size(), 13 + unit.size()), 1);
            EXPECT_FALSE(l.rfind(indent + unit, 0) == 0 && (next.empty() || !std::isalnum(next[0])))
                << l;
        }
    }
}

TEST(BuildSheetText, ImperialFromTheSettingsOverTheRecord) {
    BuildSettings s;
    s.units = Units::Imperial;
    s.boom_tube_m = 0.5 * inch;
    const std::string text = build_sheet_text(small_record(), s);
    // Element 1 again: 1.002 m is 39.449 in, half of it 19.724, and less half the 0.5 in tube
    // 19.474, shown as 19.47. Tube diameters get three decimals where the lengths get two.
    const std::vector<std::vector<std::string>> want = {
        {"1", "0.00", "7.87", "39.45", "19.72", "19.47", "0.394", "A", "B"},
        {"2", "7.87", "7.09", "35.43", "17.72", "17.47", "0.354", "B", "A"},
        {"3", "14.96", "6.38", "31.89", "15.94", "15.69", "0.315", "A", "B"},
        {"4", "21.34", "5.74", "28.70", "14.35", "14.10", "0.236", "B", "A"},
        {"5", "27.08", "-", "25.83", "12.92", "12.67", "0.197", "A", "B"},
    };
    EXPECT_EQ(table_rows(text), want) << text;
    EXPECT_TRUE(has(text, "0.500 in tube, 1.37 in apart centre to centre")) << text;
    EXPECT_TRUE(has(text, "lengths in inches")) << text;
}

TEST(BuildSheetText, BoomsAsGivenOrNone) {
    const AntennaRecord r = small_record();
    // With no boom tube there is nothing to take off the halves, so the cut column goes and a row
    // has eight cells in place of nine.
    BuildSettings none;
    const std::string bare = build_sheet_text(r, none);
    EXPECT_EQ(table_rows(bare)[0],
              (std::vector<std::string>{"1", "0.0", "200.0", "1002.0", "501.0", "10.0", "A", "B"}));
    EXPECT_FALSE(has(bare, " cut ")) << bare;
    BuildSettings given;
    given.boom_tube_m = 0.010;
    given.boom_spacing_m = 0.025;  // 120 acosh(2.5) = 188.0 ohm
    EXPECT_TRUE(has(build_sheet_text(r, given), "as given: 188.0 ohm"));

    // Centres 10 mm apart on 10 mm tubes mean the booms touch: acosh(1) is 0, a feeder of no
    // impedance.
    BuildSettings touching = given;
    touching.boom_spacing_m = 0.010;
    EXPECT_THROW(build_sheet_text(r, touching), UsageError);
    // Half of 0.7 m is 0.35 m, more than the front element's half length of 0.3281 m, so its cut
    // length would fall below zero. This one goes through the CSV, so that both writers are seen
    // to refuse.
    BuildSettings wide;
    wide.boom_tube_m = 0.7;
    EXPECT_THROW(build_sheet_csv(r, wide), UsageError);

    // Only the rear element is left, which is then the front one too. A ratio of 1 stands for no
    // balun, and a record without figures must say that nothing was verified.
    AntennaRecord one = r;
    one.elements.resize(1);
    one.balun_ratio = 1;
    one.figures.reset();
    const std::string single = build_sheet_text(one, none);
    EXPECT_TRUE(has(single, "none: the 50 ohm line connects at the front element's")) << single;
    EXPECT_TRUE(has(single, "Verified     nothing")) << single;
}

TEST(BuildSheetCsv, OneRowAnElementReadBack) {
    BuildSettings s;
    s.boom_tube_m = 0.010;
    const std::vector<std::string> lines = lines_of(build_sheet_csv(small_record(), s));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0],
              "element,position_mm,to_next_mm,length_mm,half_mm,cut_mm,tube_mm,left_half_boom,"
              "right_half_boom");
    const double want_x[] = {0, 200, 380, 542, 687.8};
    for (int k = 1; k <= 5; ++k) {
        std::vector<std::string> cells;
        std::istringstream in(lines[k]);
        // getline drops an empty cell after a final comma, so the next line puts it back. Element
        // 5's empty gap lies inside the row and comes through by itself.
        for (std::string c; std::getline(in, c, ',');) cells.push_back(c);
        if (lines[k].back() == ',') cells.push_back("");
        ASSERT_EQ(cells.size(), 9u) << lines[k];
        EXPECT_EQ(std::stoi(cells[0]), k);
        EXPECT_DOUBLE_EQ(std::stod(cells[1]), want_x[k - 1]);
        EXPECT_EQ(cells[7], k % 2 ? "A" : "B");
        EXPECT_EQ(cells[8], k % 2 ? "B" : "A");
    }
    // The front element has no next one, and its gap is left empty here where the text sheet
    // prints "-".
    EXPECT_EQ(lines[5], "5,687.8,,656.2,328.1,323.1,5.0,A,B");
    s.units = Units::Imperial;
    EXPECT_TRUE(has(build_sheet_csv(small_record(), s), "element,position_in,to_next_in,"));
}

// Gives what the command wrote to standard output. The exit status is not kept, so a command that
// fails or never starts looks like one that printed nothing, and callers judge by the text alone.
std::string command_output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

TEST(BuildSheetPdf, APageWithTheTable) {
    ScopedTempDir dir;
    BuildSettings s;
    s.format = BuildFormat::Pdf;
    s.boom_tube_m = 0.010;
    {
        // The sheet is written first and committed after, and the block ends the file object's
        // life before the bytes are read back.
        sys::OutputFile file("array.pdf");
        write_build_sheet(file, small_record(), s);
        file.commit();
    }
    const std::string bytes = read_file("array.pdf");
    ASSERT_EQ(bytes.substr(0, 5), "%PDF-");
    // The shell prints a path only when it finds the program. A skip leaves the whole test, so
    // without pdftotext the signature above is all that is checked and the one-element page is not
    // drawn.
    if (command_output("command -v pdftotext").empty()) GTEST_SKIP() << "no pdftotext";
    const std::string text = command_output("pdftotext -layout array.pdf - 2>/dev/null");
    EXPECT_TRUE(has(text, "5 elements for 144.0-148.0 MHz")) << text;
    EXPECT_TRUE(has(text, "687.8")) << text;
    EXPECT_TRUE(has(text, "FEED POINT")) << text;

    AntennaRecord one = small_record();  // a dipole: no boom to dimension
    one.elements.resize(1);
    {
        sys::OutputFile file("one.pdf");
        write_build_sheet(file, one, s);
        file.commit();
    }
    EXPECT_TRUE(has(command_output("pdftotext one.pdf - 2>/dev/null"), "1 element for"));
}

TEST(BuildSheetPdf, AFileThatFailsNamesItselfAndLeavesNothing) {
    ScopedTempDir dir;
    // Every write to /dev/full fails with "No space left on device", though opening it succeeds.
    // The link is made before the folder is listed, so it must still be there afterwards, with
    // nothing beside it.
    fs::create_symlink("/dev/full", "full.pdf");
    const auto before = directory_names();
    BuildSettings s;
    s.format = BuildFormat::Pdf;
    std::string error;
    // Writing and committing are both inside the try, so the error may come from either. If
    // neither throws, error stays empty and the comparison below fails. The message has to name
    // the link, not the device it leads to.
    try {
        sys::OutputFile file("full.pdf");
        write_build_sheet(file, small_record(), s);
        file.commit();
    } catch (const sys::FileError& e) {
        error = e.what();
    }
    EXPECT_EQ(error, "full.pdf: No space left on device");
    EXPECT_EQ(directory_names(), before);
}

}  // namespace
}  // namespace analysis
