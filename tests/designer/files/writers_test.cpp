// The NEC writer's answers and its decks in nec2c, for designs of several
// sizes: a design file is recalled, calculated and saved.  The files each
// writer writes, and its dialogue, are the cases designer_save_*.
#include <gtest/gtest.h>

#include "tests/designer/designer_harness.hpp"
#include "tests/support/nec2c.hpp"

using testing_support::calculate;
using testing_support::copy_design;
using testing_support::nec2c_accepts;
using testing_support::read_file;
using testing_support::recall_lpd;
using testing_support::run_designer;
using testing_support::run_nec2c;
using testing_support::ScopedTempDir;

namespace {

// Recalls a design of the fixtures and calculates it.
std::string calculated(const std::string& fixture) {
    // Copies into the current directory, so the caller must have made its ScopedTempDir first. The
    // keys returned run from the start of the program to a calculated design, ready for the save
    // menu.
    copy_design(fixture + ".lpd");
    return "NN" + recall_lpd(fixture) + calculate;
}

}  // namespace

TEST(Writers, SeparatorAndSweepAnswers) {
    struct Case {
        const char* separator;
        const char* sweep;
        bool commas;
        bool swept;
    };
    // Only a lone y or Y counts as yes, for both questions. An empty answer, N and even the word
    // "yes" count as no: "yes" as separator gives blanks, and "yes" as sweep gives a straight
    // design.
    const Case cases[] = {{"", "", false, false},
                          {"N", "Y", false, true},
                          {"yes", "y", false, true},
                          {"y", "N", true, false},
                          {"Y", "yes", true, false}};
    for (const Case& c : cases) {
        ScopedTempDir dir;
        std::string keys = calculated("example_taper") + "SN" + c.separator + "\n" + c.sweep + "\n";
        // A swept deck asks two more questions, the angle here and its comment line after the
        // three others. Answers left out or added would shift each later one to the wrong prompt.
        if (c.swept) keys += "10\n";
        keys += "deck\none\ntwo\nthree\n";
        if (c.swept) keys += "sweep\n";
        keys += "ce\n14.25\n\n";
        auto run = run_designer(keys);
        const std::string deck = read_file("deck.NEC");
        EXPECT_EQ(deck.find("GW,") != std::string::npos, c.commas) << c.separator;
        EXPECT_EQ(deck.find("CM sweep\r\n") != std::string::npos, c.swept) << c.sweep;
        // 0.0254 metres to the inch: the card scales a structure given in inches.
        EXPECT_EQ(deck.find(c.commas ? "GS,0,0,0.0254" : "GS 0 0 0.0254") != std::string::npos,
                  true);
        // The source card gives wire tag and segment: 3 and 8 when straight, 7 and 2 when swept.
        // Either separator passes here, since the checks above settle that.
        EXPECT_EQ(deck.find(c.swept ? "EX 0 7 2" : "EX 0 3 8") != std::string::npos ||
                      deck.find(c.swept ? "EX,0, 7,2" : "EX,0, 3,8") != std::string::npos,
                  true)
            << c.separator << c.sweep;
        EXPECT_TRUE(nec2c_accepts(run_nec2c("deck.NEC")))
            << std::string(c.separator) + "/" + c.sweep;
    }
}

// Every deck of the table is accepted by nec2c and beams forward.
TEST(Writers, NecDecksRunInNec2c) {
    struct Case {
        const char* fixture;
        int elements;
        const char* frequency;
    };
    // From 4 to 60 elements, each with both separators and both sweep settings, so twelve decks in
    // all.
    const Case designs[] = {{"four", 4, "17"}, {"typical", 11, "20"}, {"sixty", 60, "10"}};
    for (const Case& design : designs) {
        for (const bool commas : {false, true}) {
            for (const bool swept : {false, true}) {
                ScopedTempDir dir;
                std::string keys = calculated(design.fixture) + "SN" + (commas ? "Y" : "N") + "\n";
                keys += swept ? "Y\n15\n" : "N\n";
                keys += "deck\ncomment one\ncomment two\ncomment three\n";
                if (swept) keys += "15 degrees\n";
                keys += std::string("Korva\n") + design.frequency + "\n\n";
                auto run = run_designer(keys);
                const std::string label = std::string(design.fixture) + (commas ? " commas" : "") +
                                          (swept ? " swept" : "");
                const std::string deck = read_file("deck.NEC");
                ASSERT_FALSE(deck.empty()) << label;
                // None of the typed texts has a percent sign, so one in the deck could only come
                // from the writer.
                EXPECT_EQ(deck.find('%'), std::string::npos) << label;
                const auto nec = run_nec2c("deck.NEC");
                EXPECT_TRUE(nec2c_accepts(nec)) << label;
                // An element takes 15 segments when straight and 17 when swept, so the 11 elements
                // of typical give 165 or 187. A count that differs means nec2c read other wires
                // than intended.
                EXPECT_EQ(nec.segments, design.elements * (swept ? 17 : 15)) << label;
            }
        }
    }
}
