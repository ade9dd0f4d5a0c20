// The deck reader: both forms of a deck, decks as other programs write
// them, the scratch file, and the errors that end on the exit screen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "console/runtime_error.hpp"
#include "tests/support/errors.hpp"
#include "tests/viewer/viewer_harness.hpp"

using console::ErrorCode;
using console::RuntimeError;
using testing_support::load_only;
using testing_support::open_deck;
using testing_support::place_fixture;
using testing_support::raises;
using testing_support::read_file;
using testing_support::run_viewer;
using testing_support::ScopedTempDir;
using testing_support::shows_exit_screen;
using testing_support::ViewerRun;
using testing_support::write_file;

namespace fs = std::filesystem;

namespace {

struct Wire {
    int tag, segs;
    float x1, y1, z1, x2, y2, z2, rad;
};

void expect_wire(const viewer::Scene& s, int n, const Wire& e, float tolerance = 0) {
    const viewer::WireTables& w = s.wires;
    EXPECT_EQ(w.TAG[n], e.tag) << "wire " << n;
    EXPECT_EQ(w.SEGS[n], e.segs) << "wire " << n;
    EXPECT_NEAR(w.X1[n], e.x1, tolerance) << "wire " << n;
    EXPECT_NEAR(w.Y1[n], e.y1, tolerance) << "wire " << n;
    EXPECT_NEAR(w.Z1[n], e.z1, tolerance) << "wire " << n;
    EXPECT_NEAR(w.X2[n], e.x2, tolerance) << "wire " << n;
    EXPECT_NEAR(w.Y2[n], e.y2, tolerance) << "wire " << n;
    EXPECT_NEAR(w.Z2[n], e.z2, tolerance) << "wire " << n;
    EXPECT_NEAR(w.RAD[n], e.rad, tolerance) << "wire " << n;
}

// Loads a deck in both forms, which must give the same wires to within
// `tolerance`: the blank and the comma run, in that order.
std::pair<std::unique_ptr<ViewerRun>, std::unique_ptr<ViewerRun>> load_both_forms(
    const std::string& blank_fixture, const std::string& comma_fixture, int wires,
    float tolerance) {
    place_fixture(blank_fixture, "BLANK.NEC");
    place_fixture(comma_fixture, "COMMA.NEC");
    auto blank = load_only("BLANK.NEC");
    auto comma = load_only("COMMA.NEC");
    EXPECT_EQ(blank->show->DELIM, "");
    EXPECT_EQ(comma->show->DELIM, "comma");
    EXPECT_EQ(blank->show->NWIRES, wires);
    EXPECT_EQ(comma->show->NWIRES, wires);
    const viewer::WireTables& b = blank->show->wires;
    for (int n = 1; n <= wires; ++n) {
        expect_wire(
            *comma->show, n,
            {b.TAG[n], b.SEGS[n], b.X1[n], b.Y1[n], b.Z1[n], b.X2[n], b.Y2[n], b.Z2[n], b.RAD[n]},
            tolerance);
    }
    EXPECT_NEAR(blank->show->VSIZE, comma->show->VSIZE, 0.001f);
    return {std::move(blank), std::move(comma)};
}

// Writes the deck and loads it, which must fail with `code`.
testing::AssertionResult load_fails(const std::string& deck, ErrorCode code) {
    write_file("DECK.NEC", deck);
    return raises(code, [] { load_only("DECK.NEC"); });
}

std::string gw_cards(int count) {
    std::string cards;
    for (int n = 1; n <= count; ++n) {
        cards += "GW " + std::to_string(n) + " 3 1 0 0 1 0 1 0.01\r\n";
    }
    return cards;
}

bool left_temporary_files() {
    for (const auto& e : fs::directory_iterator(".")) {
        if (e.path().filename().string()[0] == '.') return true;
    }
    return false;
}

}  // namespace

TEST(Deck, BlankAndCommaFormsOfOneDesignLoadTheSameWires) {
    ScopedTempDir dir;
    // The blank form has four decimals.
    const auto [blank, comma] = load_both_forms("blank.NEC", "comma.NEC", 4, 0.00005f);
    const Wire expected[] = {{1, 11, 0, 0, -2.5f, 0, 0, 2.5f, 0.00635f},
                             {2, 11, 0.85f, 0, -2.25f, 0.85f, 0, 2.25f, 0.00635f},
                             {3, 9, 1.615f, 0, -2.025f, 1.615f, 0, 2.025f, 0.00635f},
                             {14, 9, 2.3035f, 0, -1.8225f, 2.3035f, 0, 1.8225f, 0.00635f}};
    for (int n = 1; n <= 4; ++n) expect_wire(*comma->show, n, expected[n - 1]);
    // The first end farthest out is that of wire 4.
    EXPECT_FLOAT_EQ(comma->show->MAXSQ, 2.3035f * 2.3035f + 1.8225f * 1.8225f);
}

// Both forms of one eleven-element design as the designer writes them, tags
// below 100; the comma form has three decimals.
TEST(Deck, DesignersBlankAndCommaDecksLoadTheSameWires) {
    ScopedTempDir dir;
    const auto [blank, comma] = load_both_forms("lpda_blank.NEC", "lpda_comma.NEC", 11, 0.0006f);
    for (int n = 1; n <= 11; ++n) {
        EXPECT_EQ(blank->show->wires.TAG[n], n);
        EXPECT_EQ(comma->show->wires.SEGS[n], 15);
    }
    // The GS card's scale to metres is not applied.
    EXPECT_FLOAT_EQ(blank->show->wires.X1[11], 952.561f);
}

TEST(Deck, DeckOfAnotherProgramWithLowerCaseNameLoads) {
    ScopedTempDir dir;
    place_fixture("yagi.nec", "yagi.nec");
    // Upper-case exponents, runs of blanks, GA and GM cards between the
    // wires, a GS scale factor that is not applied, a GE card with fields.
    auto run = run_viewer(open_deck("yagi"));
    const viewer::Scene& s = *run->show;
    EXPECT_EQ(s.NECNAME, "yagi.NEC");
    ASSERT_EQ(s.NWIRES, 3);
    expect_wire(s, 1, {1, 21, -0.48f, 0, 0, 0.48f, 0, 0, 0.001f});
    expect_wire(s, 2, {2, 21, -0.51f, 0.3f, 0, 0.51f, 0.3f, 0, 0.001f});
    expect_wire(s, 3, {3, 21, -0.46f, -0.25f, 0, 0.46f, -0.25f, 0, 0.001f});
    EXPECT_FALSE(shows_exit_screen(run->last_screen()));
}

TEST(Deck, FormIsTakenFromTheFirstWireCard) {
    struct Case {
        const char* name;
        const char* cards;  // between "CE" and "GE"
        const char* delim;
        int wires;
    };
    const Case cases[] = {
        // A comma as the very last character does not count.
        {"trailing comma", "GW 1 3 1 0 0 1 0 1 0.01,\r\nGW 2 3 2 0 0 2 0 1 0.01\r\n", "", 2},
        {"comma form", "GW,1,3,1,0,0,1,0,1,0.01\r\nGW, 2, 3, 2, 0, 0, 2, 0, 1, 0.01\r\n", "comma",
         2},
        // A semicolon selects the comma form, where it separates nothing,
        // so the card is passed over as one item.
        {"semicolon", "GW 1 3 1 0 0 1 0 1 0.01 ; driven\r\n", "comma", 0},
        // Comma form: a card with a blank after its name is not recognised.
        {"blank after name", "GW,1,3,1,0,0,1,0,1,0.01\r\nGW 2,3,2,0,0,2,0,1,0.01\r\n", "comma", 1},
        {"no wires", "GA 1 4 1 0 90 0.01\r\n", "", 0},
        {"case-sensitive names", "gw 1 3 1 0 0 1 0 1 0.01\r\nGW 2 3 2 0 0 2 0 1 0.01\r\n", "", 1},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        write_file("DECK.NEC", std::string("CM test\r\nCE\r\n") + c.cards + "GE\r\nEN\r\n");
        const auto run = load_only("DECK.NEC", false);
        EXPECT_EQ(run->show->DELIM, c.delim) << c.name;
        EXPECT_EQ(run->show->NWIRES, c.wires) << c.name;
    }
}

// The blank form is one stream of numbers: a card one field short takes the
// first field of the next card, and every later wire moves along by one.
TEST(Deck, BlankFormReadsItsFieldsAcrossCards) {
    ScopedTempDir dir;
    write_file("DECK.NEC", "CE\r\nGW 1 3 1 0 0 1 0 1\r\nGW 2 3 2 0 0 2 0 1 0.01 5\r\nGE\r\n");
    const auto run = load_only("DECK.NEC");
    ASSERT_EQ(run->show->NWIRES, 2);
    expect_wire(*run->show, 1, {1, 3, 1, 0, 0, 1, 0, 1, 2});
    expect_wire(*run->show, 2, {3, 2, 0, 0, 2, 0, 1, 0.01f, 5});
    EXPECT_FLOAT_EQ(run->show->MAXSQ, 4);
}

TEST(Deck, CardsBeforeTheCommentEndAndAfterTheGeometryAreIgnored) {
    ScopedTempDir dir;
    write_file("DECK.NEC",
               "CM GW 9 9 9 9 9 9 9 9 9\nGW 8 3 1 0 0 1 0 1 0.01\nCE end\n"
               "GW 1 3 1 0 0 1 0 1 0.01\nGS 0 0 1\nGW 2 3 2 0 0 2 0 1 0.01\nGE\n");
    const auto run = load_only("DECK.NEC");
    ASSERT_EQ(run->show->NWIRES, 1);
    EXPECT_EQ(run->show->wires.TAG[1], 1);
}

TEST(Deck, ScratchFileGoesAfterABlankDeckAndStaysEmptyAfterACommaDeck) {
    ScopedTempDir dir;
    place_fixture("blank.NEC", "BLANK.NEC");
    place_fixture("comma.NEC", "COMMA.NEC");
    load_only("BLANK.NEC");
    EXPECT_FALSE(fs::exists(viewer::scratch_name));
    load_only("COMMA.NEC");
    ASSERT_TRUE(fs::exists(viewer::scratch_name));
    EXPECT_EQ(fs::file_size(viewer::scratch_name), 0u);
    EXPECT_FALSE(left_temporary_files());
}

TEST(Deck, ErrorsOfALoad) {
    struct Case {
        const char* name;
        std::string deck;
        ErrorCode error;
    };
    const Case cases[] = {
        {"no comment end", "CM only\r\nGW 1 3 1 0 0 1 0 1 0.01\r\nGE\r\n",
         ErrorCode::InputPastEndOfFile},
        {"no geometry end", "CE\r\nGW 1 3 1 0 0 1 0 1 0.01\r\nEN\r\n",
         ErrorCode::InputPastEndOfFile},
        {"comma form without end", "CE\r\nGW,1,3,1,0,0,1,0,1,0.01\r\nGE 0\r\n",
         ErrorCode::InputPastEndOfFile},
        {"tag too large", "CE\r\nGW 32768 3 1 0 0 1 0 1 0.01\r\nGE\r\n", ErrorCode::Overflow},
        {"segments too small", "CE\r\nGW,1,-32769,1,0,0,1,0,1,0.01\r\nGE\r\n", ErrorCode::Overflow},
        // Missing fields in the blank form shift the stream past its end.
        {"short card", "CE\r\nGW 1 3 1 0 0 1 0 1\r\nGE\r\n", ErrorCode::InputPastEndOfFile},
        {"1001 wires", "CE\r\n" + gw_cards(1001) + "GE\r\n", ErrorCode::SubscriptOutOfRange},
        // The view size is 0 and the window cannot be set.
        {"every end at the origin",
         "CE\r\nGW 1 3 0 0 0 0 0 0 0.01\r\nGW 2 3 0 0 0 0 0 0 0.01\r\nGE\r\n",
         ErrorCode::IllegalFunctionCall},
        {"no wires", "CE\r\nGE\r\n", ErrorCode::IllegalFunctionCall},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        EXPECT_TRUE(load_fails(c.deck, c.error)) << c.name;
        // Under the trap, silently to the exit screen.
        auto run = run_viewer(open_deck("DECK"));
        EXPECT_TRUE(shows_exit_screen(run->last_screen())) << c.name;
        EXPECT_EQ(run->display.transcript().find("Hit any key"), std::string::npos) << c.name;
    }
}

// A FIFO would make the viewer wait for ever and a link to /dev/zero read
// until memory ran out: both are refused, as a folder is.
TEST(Deck, ADeckThatIsNoRegularFileIsRefused) {
    ScopedTempDir dir;
    ASSERT_EQ(::mkfifo("PIPE.NEC", 0644), 0);
    fs::create_symlink("/dev/zero", "ZERO.NEC");
    fs::create_directory("FOLDER.NEC");
    for (const char* base : {"PIPE", "ZERO", "FOLDER"}) {
        try {
            load_only(std::string(base) + ".NEC");
            ADD_FAILURE() << base << " was read";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.code(), ErrorCode::PathFileAccessError) << base;
        }
        auto run = run_viewer(open_deck(base));
        EXPECT_TRUE(shows_exit_screen(run->last_screen())) << base;
    }
}

// In a folder the user cannot write, the scratch file goes to a private
// folder under TMPDIR, removed when the run ends.  The load runs in a child
// process without root's privileges, for root may write anywhere.
TEST(Deck, AReadOnlyWorkingFolderStillViewsADeck) {
    ScopedTempDir dir;
    place_fixture("blank.NEC", "BLANK.NEC");
    place_fixture("comma.NEC", "COMMA.NEC");
    fs::permissions(".", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    std::string made = (fs::temp_directory_path() / "korva-tmp-XXXXXX").string();
    ASSERT_NE(::mkdtemp(made.data()), nullptr);
    const fs::path tmp = made;
    fs::permissions(tmp, fs::perms::all);
    constexpr int cannot_drop = 77;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(cannot_drop);
        }
        ::setenv("TMPDIR", tmp.c_str(), 1);
        auto run = run_viewer(open_deck("BLANK") + "{ESC}NCOMMA\n");
        EXPECT_EQ(run->show->NECNAME, "COMMA.NEC");
        EXPECT_EQ(run->show->NWIRES, 4);
        EXPECT_FALSE(shows_exit_screen(run->last_screen()));
        EXPECT_TRUE(fs::is_empty(tmp)) << "removed at the end of the run";
        {
            // The comma deck's empty scratch file stays while the run lasts.
            const auto loaded = load_only("COMMA.NEC");
            int folders = 0;
            for (const auto& e : fs::directory_iterator(tmp)) {
                ++folders;
                EXPECT_EQ(fs::file_size(e.path() / viewer::scratch_name), 0u);
            }
            EXPECT_EQ(folders, 1);
        }
        EXPECT_TRUE(fs::is_empty(tmp));
        ::_exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    fs::permissions(".", fs::perms::owner_all);
    const bool left_empty = fs::is_empty(tmp);
    fs::remove_all(tmp);
    if (WIFEXITED(status) && WEXITSTATUS(status) == cannot_drop) GTEST_SKIP() << "no other user";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(left_empty);
    EXPECT_FALSE(fs::exists(viewer::scratch_name));
    EXPECT_FALSE(left_temporary_files());
}

TEST(Deck, ThousandWiresLoad) {
    ScopedTempDir dir;
    std::string cards;
    for (int n = 1; n <= 1000; ++n) {
        cards += "GW," + std::to_string(n) + ",3," + std::to_string(n) + ",0,0," +
                 std::to_string(n) + ",0,1,0.01\r\n";
    }
    write_file("DECK.NEC", "CE,\r\n" + cards + "GE,0\r\n");
    const auto run = load_only("DECK.NEC");
    ASSERT_EQ(run->show->NWIRES, 1000);
    EXPECT_EQ(run->show->wires.TAG[1000], 1000);
    EXPECT_FLOAT_EQ(run->show->MAXSQ, 1e6f);
    EXPECT_FLOAT_EQ(run->show->VSIZE, 1.1f * 1000);
}

// A load that fails half-way must not leave its channels open, or every
// later load of the run fails with "File already open".
TEST(Deck, LoadAfterAFailedLoadWorks) {
    struct Case {
        const char* name;
        const char* deck;
    };
    const Case cases[] = {
        {"while scanning the cards", "CE\r\nGW 1 3 1 0 0 1 0 1 0.01\r\nEN\r\n"},
        {"while reading the scratch file", "CE\r\nGW 99999 3 1 0 0 1 0 1 0.01\r\nGE\r\n"},
        {"while reading a comma deck", "CE\r\nGW,1,3,1,0,0,1,0,1,0.01\r\nEN\r\n"},
    };
    for (const Case& c : cases) {
        ScopedTempDir dir;
        write_file("BAD.NEC", c.deck);
        place_fixture("blank.NEC", "GOOD.NEC");
        auto run = run_viewer(open_deck("BAD") + "N" + "GOOD\n");
        EXPECT_EQ(run->show->NECNAME, "GOOD.NEC") << c.name;
        EXPECT_EQ(run->show->NWIRES, 4) << c.name;
        EXPECT_FALSE(shows_exit_screen(run->last_screen())) << c.name;
        EXPECT_FALSE(run->console.channel_open(1)) << c.name;
        EXPECT_FALSE(run->console.channel_open(2)) << c.name;
        EXPECT_FALSE(left_temporary_files()) << c.name;
    }
}

TEST(Deck, LinkPlantedAsScratchFileIsRefusedAndItsTargetKept) {
    for (const char* deck : {"blank.NEC", "comma.NEC"}) {
        ScopedTempDir dir;
        place_fixture(deck, "ANT.NEC");
        write_file("precious.txt", "keep me\r\n");
        ASSERT_EQ(::symlink("precious.txt", viewer::scratch_name), 0);
        // Were the link followed or replaced, the load would succeed.
        EXPECT_TRUE(raises(ErrorCode::PathFileAccessError, [] { load_only("ANT.NEC"); })) << deck;
        EXPECT_EQ(read_file("precious.txt"), "keep me\r\n") << deck;
        EXPECT_TRUE(fs::is_symlink(viewer::scratch_name)) << deck;
        EXPECT_FALSE(left_temporary_files()) << deck;

        // Under the trap it is an error like any other.
        auto run = run_viewer(open_deck("ANT"));
        EXPECT_TRUE(shows_exit_screen(run->last_screen())) << deck;
        EXPECT_EQ(read_file("precious.txt"), "keep me\r\n") << deck;
    }
    {
        // A dangling link is refused too: nothing is created where it points.
        ScopedTempDir dir;
        place_fixture("blank.NEC", "ANT.NEC");
        ASSERT_EQ(::symlink("elsewhere.txt", viewer::scratch_name), 0);
        EXPECT_THROW(load_only("ANT.NEC"), RuntimeError);
        EXPECT_FALSE(fs::exists("elsewhere.txt"));
    }
    // A hard link is an ordinary file: it is replaced, never written through.
    ScopedTempDir dir;
    place_fixture("blank.NEC", "ANT.NEC");
    write_file("precious.txt", "keep me\r\n");
    ASSERT_EQ(::link("precious.txt", viewer::scratch_name), 0);
    EXPECT_EQ(load_only("ANT.NEC")->show->NWIRES, 4);
    EXPECT_EQ(read_file("precious.txt"), "keep me\r\n");
}

TEST(Deck, NewLoadKeepsShiftAndOldSlotsButResetsAnglesAndColours) {
    ScopedTempDir dir;
    place_fixture("blank.NEC", "FOUR.NEC");
    write_file("ONE.NEC", "CE\r\nGW 7 3 1 0 0 1 0 1 0.01\r\nGE\r\n");
    // Shift, turn and recolour the first deck, then load the second.
    auto run = run_viewer(open_deck("FOUR") + "6{RIGHT}LB{ESC}N" + "ONE\n");
    const viewer::Scene& s = *run->show;
    EXPECT_EQ(s.NWIRES, 1);
    EXPECT_EQ(s.wires.TAG[1], 7);
    EXPECT_EQ(s.wires.TAG[2], 2);  // left from the first deck
    EXPECT_FLOAT_EQ(s.SHIFTX, -1.1f * std::sqrt(2.3035f * 2.3035f + 1.8225f * 1.8225f) / 10);
    EXPECT_EQ(s.PHI, 320);
    EXPECT_EQ(s.THETA, 60);
    EXPECT_EQ(s.WIRECOL, 14);
    EXPECT_EQ(s.BACKCOL, 0);
}
