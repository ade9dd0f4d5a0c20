// The save menu and the four writers, driven through their dialogues: a
// design file is recalled, calculated (by menu C, or by the report where a
// feeder impedance beyond what C accepts is wanted) and saved.  Every NEC
// deck goes through the real nec2c.
#include <gtest/gtest.h>

#include "tests/designer/designer_harness.hpp"
#include "tests/support/golden.hpp"
#include "tests/support/nec2c.hpp"

using testing_support::calculate;
using testing_support::copy_design;
using testing_support::crlf_lines;
using testing_support::expect_golden;
using testing_support::nec2c_accepts;
using testing_support::print_report;
using testing_support::read_file;
using testing_support::recall_lpd;
using testing_support::run_designer;
using testing_support::run_nec2c;
using testing_support::ScopedTempDir;
using testing_support::screen_lines;
using testing_support::shows_main_menu;

namespace {

// Recalls a design of the fixtures and calculates it.
std::string calculated(const std::string& fixture) {
    copy_design(fixture + ".lpd");
    return "NN" + recall_lpd(fixture) + calculate;
}

const std::string nec_comments = "Example LPDA\n14 to 30 MHz 3 elements\nTAU .875 SIGMA .16\n";

}  // namespace

TEST(Writers, FilesMatchGolden) {
    struct Case {
        const char* fixture;
        std::string keys;  // from the save menu on
        const char* file;
        const char* golden;
    };
    const Case cases[] = {
        {"example", "Lexample\n\n", "example.LPA", "files/example.lpa"},
        {"example", "Dexample\n\n", "example.LPD", "files/example.lpd"},
        {"example_taper", "Wnw\nExample LPDA\n14.25\nN\nN\n\n", "nw.ANT", "files/nw_straight.ant"},
        {"example_taper", "Wnw\nExample LPDA\n14.25\nn\n\n20\n\n", "nw.ANT",
         "files/nw_termination.ant"},
        {"example_taper", "Aao\nExample LPDA\n14.25\n4\n0.5\nN\n\n", "ao.ANT",
         "files/ao_straight.ant"},
        {"example_taper", "Aao\nExample LPDA\n14.25\n4\n0.5\nY\n20\n\n", "ao.ANT",
         "files/ao_termination.ant"},
        {"example_taper", "N\nN\nnec\n" + nec_comments + "Korva team 2026\n14.25\n\n", "nec.NEC",
         "files/nec_blank.nec"},
        {"example_taper", "Ny\nn\nnec\n" + nec_comments + "Korva team 2026\n14.25\n\n", "nec.NEC",
         "files/nec_comma.nec"},
        {"example_taper",
         "N\ny\n0\nnec\n" + nec_comments + "Sweep angle 0\nKorva team 2026\n14.25\n\n", "nec.NEC",
         "files/nec_swept.nec"},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        auto run = run_designer(calculated(c.fixture) + "S" + c.keys);
        EXPECT_TRUE(shows_main_menu(run->last_screen())) << c.golden;
        expect_golden(c.golden, read_file(c.file));
        if (std::string(c.file) == "nec.NEC") {
            EXPECT_TRUE(nec2c_accepts(run_nec2c(c.file))) << c.golden;
        }
    }
}

TEST(Writers, SaveMenuAndItsGuard) {
    ScopedTempDir dir;
    copy_design("example.lpd");
    // A recalled design is not calculated: the save refuses until the
    // report has computed it.
    auto run = run_designer("NN" + recall_lpd("example") + "S\n" + print_report + "Sx");
    const auto refusal = screen_lines(testing_support::first_screen_starting(
        run->display.screens(), " You must calculate the design before you save it."));
    ASSERT_GE(refusal.size(), 3u);
    EXPECT_EQ(refusal[0], " You must calculate the design before you save it.");
    EXPECT_EQ(refusal[2], "PRESS ENTER TO CONTINUE:");
    const auto menu = screen_lines(run->last_screen());
    ASSERT_GE(menu.size(), 15u);
    EXPECT_EQ(menu[1], "                          Korva 2.7 SAVE  MENU");
    EXPECT_EQ(menu[4], "                    Save as Korva (.LPA) file   = L");
    EXPECT_EQ(menu[12], "                    Save as NEC-2 (NEC81) file   = N");
    EXPECT_EQ(menu[14], "                    Return to Main Menu          = M");
}

TEST(Writers, FormatFollowsTheKeyAndASecondSaveReplacesTheFirst) {
    ScopedTempDir dir;
    copy_design("example.lpd");
    auto run = run_designer("NN" + recall_lpd("example") + print_report +
                            "SDsame\n\nSLsame\n\nSdsame\n\n");
    EXPECT_EQ(read_file("same.LPA"), " 14  30  .875  .16  240  3  128  400  .5 \r\n");
    EXPECT_EQ(read_file("same.LPD"),
              " 14  30  .875  .16  240  3  128  400  .5  .375  .625  200 \r\n");
    const auto lines = screen_lines(run->display.screens()[run->display.screens().size() - 2]);
    EXPECT_EQ(lines[4],
              "F1,FH,TAU,SIGMA,BL,N,D(1),L(1),DIA,DIAF,DIAR, and ZCHAR saved to:   same.LPD");
}

TEST(Writers, RearTerminationDialogue) {
    ScopedTempDir dir;
    copy_design("example_taper.lpd");
    // An empty answer asks for a termination; L(1) / 4 is 100 inches.
    auto run = run_designer(calculated("example_taper") +
                            "SWt\nd\n14.25\nN\n\n1\n0.99\n100\n150\n1.01\n\n");
    const auto lines = screen_lines(run->display.screens()[run->display.screens().size() - 2]);
    const std::vector<std::string> expected = {
        "A feedline termination is recommended for this design!",
        "",
        "Add rear termination to antenna? (Y/N)",
        "Enter distance between short and rear element (inches):1",
        "Short distance must be positive and greater than 1 inch.",
        "Enter distance between short and rear element (inches):0.99",
        "Short distance must be positive and greater than 1 inch.",
        "Enter distance between short and rear element (inches):100",
        "Short should be less than one-eigth wavelength at F(1).",
        "Enter distance between short and rear element (inches):150",
        "Short should be less than one-eigth wavelength at F(1).",
        "Enter distance between short and rear element (inches):1.01",
    };
    ASSERT_GE(lines.size(), 8 + expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[6 + i], expected[i]) << i;
    const auto file = crlf_lines(read_file("t.ANT"));
    ASSERT_GE(file.size(), 6u);
    EXPECT_EQ(file[5], " 1 -1.01 -20  0 -1.01  20  0  .5 ");
}

TEST(Writers, NoTerminationAdviceForAWideTau) {
    ScopedTempDir dir;
    copy_design("sixty.lpd");
    auto run = run_designer("NN" + recall_lpd("sixty") + print_report + "SWt\nd\n10\nN\nN\n\n");
    const auto lines = screen_lines(run->display.screens()[run->display.screens().size() - 2]);
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[6], "Add rear termination to antenna? (Y/N)N");
}

TEST(Writers, SweptNwFileStepsThroughTheCentrePieces) {
    ScopedTempDir dir;
    auto run = run_designer(calculated("example_taper") + "SWsw\nd\n14.25\ny\n0\nN\n\n");
    const auto file = crlf_lines(read_file("sw.ANT"));
    ASSERT_EQ(file.size(), 21u);
    EXPECT_EQ(file[3], " 9 6061-T6 Wires, Inches");
    // Every swept wire carries the average diameter.
    EXPECT_EQ(file[5], " 1  0 -20  0  0  20  0  .5 ");
    EXPECT_EQ(file[6], " 1  0 -20  0  0 -200  0  .5 ");
    EXPECT_EQ(file[13], " 1  240  15.3125  0  240  153.125  0  .5 ");
    EXPECT_EQ(file[16], "Wire  7 , Center");
    EXPECT_EQ(file[18], " 2  transmission lines");
    EXPECT_EQ(file[19], "Wire  1  center to wire  4  center  z= 200 ");
    EXPECT_EQ(file[20], "Wire  4  center to wire  7  center  z= 200 ");

    ScopedTempDir dir2;
    run = run_designer(calculated("example_taper") + "SWsw\nd\n14.25\nY\n0\nY\n20\n\n");
    const auto term = crlf_lines(read_file("sw.ANT"));
    ASSERT_EQ(term.size(), 23u);
    EXPECT_EQ(term[17], "Wire  8 , Center");
    EXPECT_EQ(term[20], "Wire  1  center to wire  2  center  z= 200 short end1");
    EXPECT_EQ(term[21], "Wire  2  center to wire  5  center  z= 200 ");
    EXPECT_EQ(term[22], "Wire  5  center to wire  8  center  z= 200 ");
}

TEST(Writers, AoFeederWiresCarryTheFeederTubing) {
    ScopedTempDir dir;
    auto run = run_designer(calculated("example_taper") + "SAao\nd\n14.25\n0\n.25\nY\n20\n\n");
    const auto file = crlf_lines(read_file("ao.ANT"));
    ASSERT_EQ(file.size(), 29u);
    // Termination: halves in the element diameter, feeder pieces in the
    // tubing; with no feeder spacing both conductors lie on the boom.
    EXPECT_EQ(file[5], " 1 -20 -20  0 -20  0  0  .5 ");
    EXPECT_EQ(file[7], " 1 -20  0  0  0  0  0  .25 ");
    EXPECT_EQ(file[10], " 1  0 -200  0  0  0  0  .5 ");
    EXPECT_EQ(file[20], " 1  0  0  0  128  0  0  .25 ");
    EXPECT_EQ(file[24], " 1  240  0  0  240  0  0  .25 ");
}

TEST(Writers, CommaFormOfASweptDeck) {
    ScopedTempDir dir;
    auto run = run_designer(calculated("example_taper") + "SNY\nY\n0\nnec\n" + nec_comments +
                            "Sweep angle 0\nKorva team 2026\n14.25\n\n");
    const auto deck = crlf_lines(read_file("nec.NEC"));
    ASSERT_EQ(deck.size(), 23u);
    EXPECT_EQ(deck[3], "CM Sweep angle 0");
    EXPECT_EQ(deck[5], "GW, 1, 3, 0.000, -20.000, 0.000, 0.000,  20.000, 0.000, .25 ");
    EXPECT_EQ(deck[6], "GW, 2, 7, 0.000, -20.000, 0.000,   0.000,-200.000, 0.000, .25 ");
    EXPECT_EQ(deck[8], "GW, 4,3, 128.000, -17.500, 0.000, 128.000,  17.500, 0.000, 0.250");
    EXPECT_EQ(deck[9], "GW, 5,7, 128.000, -17.500, 0.000, 128.000,-175.000, 0.000, 0.250");
    EXPECT_EQ(deck[16], "EX,0, 7,2,00,1.,0.");
    EXPECT_EQ(deck[19], "TL, 1,2, 4,2,-200.0,0.,0.,0.,0.,0.");
    EXPECT_TRUE(nec2c_accepts(run_nec2c("nec.NEC"))) << "comma, swept";
}

TEST(Writers, SeparatorAndSweepAnswers) {
    struct Case {
        const char* separator;
        const char* sweep;
        bool commas;
        bool swept;
    };
    const Case cases[] = {{"", "", false, false},
                          {"N", "Y", false, true},
                          {"yes", "y", false, true},
                          {"y", "N", true, false},
                          {"Y", "yes", true, false}};
    for (const Case& c : cases) {
        ScopedTempDir dir;
        std::string keys = calculated("example_taper") + "SN" + c.separator + "\n" + c.sweep + "\n";
        if (c.swept) keys += "10\n";
        keys += "deck\none\ntwo\nthree\n";
        if (c.swept) keys += "sweep\n";
        keys += "ce\n14.25\n\n";
        auto run = run_designer(keys);
        const std::string deck = read_file("deck.NEC");
        EXPECT_EQ(deck.find("GW,") != std::string::npos, c.commas) << c.separator;
        EXPECT_EQ(deck.find("CM sweep\r\n") != std::string::npos, c.swept) << c.sweep;
        EXPECT_EQ(deck.find(c.commas ? "GS,0,0,0.0254" : "GS 0 0 0.0254") != std::string::npos,
                  true);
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
                EXPECT_EQ(deck.find('%'), std::string::npos) << label;
                const auto nec = run_nec2c("deck.NEC");
                EXPECT_EQ(nec.status, 0) << label;
                EXPECT_EQ(nec.segments, design.elements * (swept ? 17 : 15)) << label;
                ASSERT_TRUE(nec.total_gain.count(0) && nec.total_gain.count(180)) << label;
                EXPECT_GT(nec.total_gain.at(0), nec.total_gain.at(180)) << label;
            }
        }
    }
}

// Values too wide for a comma-form picture are written in full, never in
// the overflow form that NEC codes cannot read.
TEST(Writers, CommaFormWritesWideValuesInFull) {
    {
        ScopedTempDir dir;
        copy_design("sixty.lpd");
        auto run = run_designer("NN" + recall_lpd("sixty") + print_report +
                                "SNY\nN\ndeck\na\nb\nc\nd\n10\n\n");
        const auto deck = crlf_lines(read_file("deck.NEC"));
        ASSERT_GE(deck.size(), 5u);
        EXPECT_EQ(deck[4], "GW, 1, 15, 0.000,-1003.680, 0.000, 0.000,1003.680, 0.000, 1 ");
        EXPECT_TRUE(nec2c_accepts(run_nec2c("deck.NEC"))) << "sixty, commas";
    }
    {
        ScopedTempDir dir;
        copy_design("sixty.lpd");
        auto run = run_designer("NN" + recall_lpd("sixty") + print_report +
                                "SNY\nY\n15\ndeck\na\nb\nc\ns\nd\n10\n\n");
        const std::string deck = read_file("deck.NEC");
        EXPECT_NE(deck.find("\r\nGW,100,3,"), std::string::npos);
        EXPECT_NE(deck.find("\r\nGW,180,7,"), std::string::npos);
        EXPECT_NE(deck.find("\r\nEX,0,178,2,00,1.,0.\r\n"), std::string::npos);
        EXPECT_NE(deck.find("\r\nTL,175,2,178,2,-300.0,0.,0.,0.,0.,0.\r\n"), std::string::npos);
        EXPECT_TRUE(nec2c_accepts(run_nec2c("deck.NEC"))) << "sixty, commas, swept";
    }
    {
        ScopedTempDir dir;
        copy_design("wide.lpd");
        auto run = run_designer("NN" + recall_lpd("wide") + print_report +
                                "SNY\nN\ndeck\na\nb\nc\nd\n17\n\n");
        const std::string deck = read_file("deck.NEC");
        EXPECT_NE(deck.find("\r\nTL, 1,8, 2,8,-1000.0,0.,0.,0.,0.,0.\r\n"), std::string::npos);
        EXPECT_TRUE(nec2c_accepts(run_nec2c("deck.NEC"))) << "feeder of 1000 ohms";
    }
}
