// A count typed with a fraction at the elements prompt is taken rounded, so
// the design saved afterwards counts whole elements and wires in every file.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/designer/designer_harness.hpp"
#include "tests/support/nec2c.hpp"

using testing_support::crlf_lines;
using testing_support::nec2c_accepts;
using testing_support::read_file;
using testing_support::run_designer;
using testing_support::run_nec2c;
using testing_support::ScopedTempDir;

namespace {

using Lines = std::vector<std::string>;

// Splitting on runs of blanks makes a field's index independent of the column padding, so .at(5)
// below means the sixth field however the line is spaced.
std::vector<std::string> items(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string item; in >> item;) out.push_back(item);
    return out;
}

// With rfind limited to position 0 the text must stand at the start of the line. A match adds 1, a
// miss 0.
int lines_starting(const Lines& lines, const std::string& start) {
    int count = 0;
    for (const std::string& l : lines) count += l.rfind(start, 0) == 0;
    return count;
}

// Compares whole lines, so extra text after the count also fails.
bool has_line(const Lines& lines, const std::string& line) {
    for (const std::string& l : lines) {
        if (l == line) return true;
    }
    return false;
}

// The design by elements and boom, calculated (feeder 200 ohms, no
// feedline utility) and saved in all five formats and both NEC forms.
std::string design_and_save(const std::string& count) {
    // The nw and ao saves both end in .ANT, and blank and comma both in .NEC, so the base names
    // must differ or a later save would replace the earlier file before it is read.
    return "NND14\n30\n0.5\n1\n0.75\nN\nN\n" + count + "\n950\n\n" + "C\n\n200\nN\n" + "SLlp\n\n" +
           "SDlp\n\n" + "SWnw\nLPDA\n14.25\nN\nN\n\n" + "SAao\nLPDA\n14.25\n4\n0.5\nN\n\n" +
           "SN\nN\nblank\na\nb\nc\nd\n14.25\n\n" + "SNY\nN\ncomma\na\nb\nc\nd\n14.25\n\n";
}

}  // namespace

TEST(ElementsAndBoomRoute, FractionalCountGivesWholeCountsInEveryFile) {
    struct Row {
        const char* typed;
        int N;
    };
    // The two halves round in opposite directions: 4.5 goes down to 4 and 5.5 up to 6. Truncation
    // would give 4 and 5, rounding halves up 5 and 6, so either would fail one row.
    for (const Row r : {Row{"4.5", 4}, Row{"5.5", 6}}) {
        ScopedTempDir dir;
        auto run = run_designer(design_and_save(r.typed));
        EXPECT_EQ(run->design.N, r.N) << r.typed;
        const std::string N = std::to_string(r.N);
        // The expected AO wire count is 15 for four elements and 23 for six, while the NW file has
        // one wire per element.
        const std::string wires_ao = std::to_string(4 * r.N - 1);

        for (const char* lp : {"lp.LPA", "lp.LPD"}) {
            const Lines lines = crlf_lines(read_file(lp));
            ASSERT_EQ(lines.size(), 1u) << lp;
            EXPECT_EQ(items(lines[0]).at(5), N) << lp;
        }

        const Lines nw = crlf_lines(read_file("nw.ANT"));
        EXPECT_EQ(nw.at(3), " " + N + " 6061-T6 Wires, Inches") << r.typed;
        EXPECT_EQ(lines_starting(nw, " 1 "), r.N) << r.typed;  // one wire a line
        EXPECT_TRUE(has_line(nw, "Wire  " + N + " , Center")) << r.typed;
        // Lines join neighbouring elements, so there is one fewer than the elements: 3 for a count
        // of 4.
        EXPECT_TRUE(has_line(nw, " " + std::to_string(r.N - 1) + "  transmission lines"))
            << r.typed;

        const Lines ao = crlf_lines(read_file("ao.ANT"));
        EXPECT_EQ(ao.at(3), " " + wires_ao + " 6061-T6 Wires, Inches") << r.typed;
        EXPECT_TRUE(has_line(ao, "Wire  " + wires_ao + " , Center")) << r.typed;

        const Lines blank = crlf_lines(read_file("blank.NEC"));
        EXPECT_EQ(lines_starting(blank, "GW"), r.N) << r.typed;
        // The blank after N ends the number, so a prefix for wire 4 cannot match a wire 40.
        EXPECT_EQ(lines_starting(blank, "GW " + N + " "), 1) << r.typed;
        // The source sits on wire N at segment 8, the middle one of fifteen.
        EXPECT_TRUE(has_line(blank, "EX 0 " + N + " 8 00 1. 0.")) << r.typed;
        EXPECT_EQ(lines_starting(blank, "TL"), r.N - 1) << r.typed;
        const Lines comma = crlf_lines(read_file("comma.NEC"));
        EXPECT_EQ(lines_starting(comma, "GW, " + N + ","), 1) << r.typed;
        EXPECT_TRUE(has_line(comma, "EX,0, " + N + ",8,00,1.,0.")) << r.typed;

        // The engine reads both decks: fifteen segments on each element.
        for (const char* deck : {"blank.NEC", "comma.NEC"}) {
            const testing_support::NecResult nec = testing_support::run_nec2c(deck);
            EXPECT_EQ(nec.status, 0) << deck << " " << r.typed;
            // Four elements must give 60 segments and six must give 90, so a deck with a missing
            // or surplus wire fails here even when the engine accepts it.
            EXPECT_EQ(nec.segments, 15 * r.N) << deck << " " << r.typed;
        }
    }
}
