/*
 * Checks how a ground is read from text, how a deck is rewritten to stand over it at a height, and
 * when a structure would touch it. Text goes through ground_named into a Ground, which a Placement
 * carries with a height and a polarisation into placed_deck_text or check_clearance. No nec2c is
 * run: the rewritten decks are compared as text, and the clearance is judged on segments made up
 * by a helper. The tests share no changing state, so their order does not matter.
 */
#include "nec/ground.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace analysis {
namespace {

TEST(GroundTest, GroundsByNameAndByTheirConstants) {
    struct Case {
        const char* text;
        const char* name;
        bool free, perfect;
        double epsilon, sigma;
        const char* card;
    };
    // Names match in either case and with spaces around them, and come back in lower case: " city
    // " gives city. A pair of numbers keeps its text as its name, the inner space of "1, 0"
    // included. That row also sits on both lower limits, a permittivity of 1 and a conductivity of
    // 0, which are still taken.
    const Case cases[] = {
        {"free", "free", true, false, 1, 0, ""},
        {"Perfect", "perfect", false, true, 1, 0, "GN 1"},
        {"average", "average", false, false, 13, 0.005, "GN 2 0 0 0 13 0.005"},
        {"poor", "poor", false, false, 5, 0.001, "GN 2 0 0 0 5 0.001"},
        {"GOOD", "good", false, false, 20, 0.03, "GN 2 0 0 0 20 0.03"},
        {"sea", "sea", false, false, 80, 5, "GN 2 0 0 0 80 5"},
        {"fresh", "fresh", false, false, 80, 0.001, "GN 2 0 0 0 80 0.001"},
        {" city ", "city", false, false, 5, 0.001, "GN 2 0 0 0 5 0.001"},
        {"15,0.002", "15,0.002", false, false, 15, 0.002, "GN 2 0 0 0 15 0.002"},
        {"1, 0", "1, 0", false, false, 1, 0, "GN 2 0 0 0 1 0"},
        {"+4.5,1e-3", "+4.5,1e-3", false, false, 4.5, 0.001, "GN 2 0 0 0 4.5 0.001"},
    };
    for (const Case& c : cases) {
        const Ground g = ground_named(c.text);
        EXPECT_EQ(g.name, c.name) << c.text;
        EXPECT_EQ(g.free, c.free) << c.text;
        EXPECT_EQ(g.perfect, c.perfect) << c.text;
        EXPECT_EQ(g.real(), !c.free && !c.perfect) << c.text;
        // The constants are compared for a real ground alone; the 1 and 0 in the free and perfect
        // rows only fill the columns.
        if (g.real()) {
            EXPECT_DOUBLE_EQ(g.epsilon, c.epsilon) << c.text;
            EXPECT_DOUBLE_EQ(g.sigma, c.sigma) << c.text;
        }
        // The card is written from the parsed numbers, not from the text: +4.5,1e-3 comes out as
        // 4.5 0.001. Free space has no card, so its string is empty.
        EXPECT_EQ(ground_card(g), c.card) << c.text;
    }
}

TEST(GroundTest, WhatIsNoGroundIsRefusedSayingWhatIsTaken) {
    struct Case {
        const char* text;
        const char* says;
    };
    // Text without a comma is taken for a name, so 13 is an unknown ground and not half a pair.
    // With a comma it must be two finite numbers and nothing more, which refuses inf, nan and 13x;
    // numbers below the limits get messages of their own.
    const Case cases[] = {
        {"clay",
         "unknown ground 'clay': free, perfect, average, poor, good, sea, fresh, city or "
         "EPSILON,SIGMA"},
        {"", "unknown ground ''"},
        {"13", "unknown ground '13'"},
        {"0.5,0.001", "ground '0.5,0.001': the relative permittivity is at least 1"},
        {"13,-0.1", "ground '13,-0.1': the conductivity is at least 0 S/m"},
        {"13,", "EPSILON,SIGMA takes two numbers"},
        {",0.005", "EPSILON,SIGMA takes two numbers"},
        {"13,0.005,2", "EPSILON,SIGMA takes two numbers"},
        {"inf,0.005", "EPSILON,SIGMA takes two numbers"},
        {"13,nan", "EPSILON,SIGMA takes two numbers"},
        {"13x,0.005", "EPSILON,SIGMA takes two numbers"},
    };
    for (const Case& c : cases) {
        try {
            ground_named(c.text);
            ADD_FAILURE() << "'" << c.text << "' was taken";
        } catch (const GroundError& e) {
            // Part of the message is enough, so the later rows can leave out the list of grounds
            // that the first one spells out.
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

// A horizontal dipole along y, in free space.
const std::string dipole =
    "CM dipole\nCE\nGW 1 21 0 -0.24 0 0 0.24 0 0.001\nGE 0\nEX 0 1 11 0 1 0\n"
    "FR 0 1 0 0 300 0\nZO 75\nEN\n";

TEST(GroundTest, ADeckIsPlacedAtItsHeightOverTheGroundAsked) {
    struct Case {
        Placement placement;
        const char* geometry_end;  // the deck's GE card and what takes its place
    };
    // GM must come ahead of GE, which ends the geometry, and it turns the structure before moving
    // it. Its third field is the turn about x, 90 degrees to stand a dipole along y upright; its
    // eighth is the rise along z. Horizontal at height 0 there is nothing to move, so no GM is
    // written. Free space still gets its height, but keeps GE 0 and has no GN.
    const Case cases[] = {
        {{15, Polarisation::Horizontal, ground_named("average")},
         "GM 0 0 0 0 0 0 0 15 0\nGE 1\nGN 2 0 0 0 13 0.005\n"},
        {{2.5, Polarisation::Vertical, ground_named("perfect")},
         "GM 0 0 90 0 0 0 0 2.5 0\nGE 1\nGN 1\n"},
        {{0.75, Polarisation::Horizontal, ground_named("free")}, "GM 0 0 0 0 0 0 0 0.75 0\nGE 0\n"},
        {{0, Polarisation::Horizontal, ground_named("5,0.001")}, "GE 1\nGN 2 0 0 0 5 0.001\n"},
        {{0, Polarisation::Horizontal, std::nullopt}, "GE 0\n"},
    };
    for (const Case& c : cases) {
        const std::string placed = placed_deck_text(dipole, c.placement);
        std::string want = dipole;
        // The 5 characters replaced are GE 0 and its line end; the rest of the deck must come back
        // unchanged to the byte.
        want.replace(want.find("GE 0\n"), 5, c.geometry_end);
        EXPECT_EQ(placed, want);
        // The deck keeps what it told of itself: frequencies, impedance.
        const Deck deck(placed);
        // With no ground asked the deck keeps its GE 0, which is free space too.
        EXPECT_EQ(deck.free_space(), !c.placement.ground || c.placement.ground->free);
        EXPECT_EQ(deck.reference_impedance(), 75);
        EXPECT_TRUE(deck.frequency_range().has_value());
    }
}

TEST(GroundTest, ADecksOwnGroundIsKeptAndAGroundAskedBesidesRefused) {
    // The wire already lies at z = 1, so a height of 3 put in through GM brings it to 4 m. The
    // ground cards stay as they are, and the CRLF line ends come out as LF.
    const std::string own =
        "CM\r\nCE\r\nGW 1 21 0 -0.24 1 0 0.24 1 0.001\r\nGE 1\r\nGN 2 0 0 0 "
        "80 5\r\nEX 0 1 11 0 1 0\r\nEN\r\n";
    EXPECT_EQ(placed_deck_text(own, {3, Polarisation::Horizontal, std::nullopt}),
              "CM\nCE\nGW 1 21 0 -0.24 1 0 0.24 1 0.001\nGM 0 0 0 0 0 0 0 3 0\nGE 1\nGN 2 0 0 0 "
              "80 5\nEX 0 1 11 0 1 0\nEN\n");
    // Even free is refused, since it would contradict the ground cards the deck has.
    for (const char* ground : {"average", "perfect", "free"}) {
        try {
            placed_deck_text(own, {3, Polarisation::Horizontal, ground_named(ground)});
            ADD_FAILURE() << ground << " was placed over the deck's own ground";
        } catch (const GroundError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "the deck has a ground of its own (its GE or GN card), and ground '" +
                          std::string(ground) + "' is asked besides");
        }
    }
    // A ground card alone is a ground too.
    EXPECT_THROW(placed_deck_text("CM\nCE\nGW 1 3 0 0 1 0 0 2 .001\nGE 0\nGN 1\nEN\n",
                                  {1, Polarisation::Horizontal, ground_named("sea")}),
                 GroundError);
    // These heights are refused though no ground is asked for.
    for (double height : {-1.0, std::nan(""), double(INFINITY)}) {
        EXPECT_THROW(placed_deck_text(dipole, {height, Polarisation::Horizontal, std::nullopt}),
                     GroundError)
            << height;
    }
    // A wire of 0 segments is an error in the deck itself, so it comes as DeckError.
    EXPECT_THROW(placed_deck_text("CM\nCE\nGW 1 0 0 0 0 0 0 1 .001\nGE 0\nEN\n", {}), DeckError);
}

// nec2c's segments of a wire from a to b in n pieces.
std::vector<Segment> wire(Vec a, Vec b, int n, double radius) {
    // The ends a and b must differ: a length of 0 would make alpha NaN.
    std::vector<Segment> out;
    const Vec d{b.x - a.x, b.y - a.y, b.z - a.z};
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // In degrees, alpha rises from the horizontal plane and beta turns from x towards y. A wire
    // straight up has alpha 90 and, as atan2(0, 0) is 0, beta 0.
    const double alpha = std::asin(d.z / length) * 180 / M_PI;
    const double beta = std::atan2(d.y, d.x) * 180 / M_PI;
    for (int i = 0; i < n; ++i) {
        // A segment is placed by its middle, hence the half: 11 pieces from y = -0.24 to 0.24
        // start at -0.24 + 0.48 / 22 = -0.218.
        const double t = (i + 0.5) / n;
        out.push_back({i + 1, 1, a.x + t * d.x, a.y + t * d.y, a.z + t * d.z, length / n, alpha,
                       beta, radius});
    }
    return out;
}

TEST(GroundTest, TheLowestPointMustClearTheGround) {
    // Elements along y, the longest 0.48 m, one a little below the boom.
    std::vector<Segment> array = wire({0, -0.24, 0}, {0, 0.24, 0}, 11, 0.001);
    for (const Segment& s : wire({-0.3, -0.2, -0.05}, {-0.3, 0.2, -0.05}, 5, 0.002)) {
        array.push_back(s);
    }
    // Lying flat, the lower element decides: 0.05 of drop plus its radius of 0.002. Stood up, y
    // becomes the vertical and the longer element decides, with 0.24 + 0.001 against 0.202 for the
    // other.
    EXPECT_NEAR(depth_below_boom(array, Polarisation::Horizontal), 0.052, 1e-9);
    EXPECT_NEAR(depth_below_boom(array, Polarisation::Vertical), 0.241, 1e-9);
    // A wire wholly above the boom has a depth of 0, not a negative one.
    EXPECT_NEAR(depth_below_boom(wire({0, 0, 1}, {0, 0, 2}, 3, 0.01), Polarisation::Horizontal), 0,
                1e-12);
    struct Case {
        Placement placement;
        const char* says;  // "" when it clears
    };
    const Case cases[] = {
        {{0.06, Polarisation::Horizontal, ground_named("average")}, ""},
        {{0.05, Polarisation::Horizontal, ground_named("average")},
         "the structure reaches 0.052 m below its boom and would touch the ground at a height of "
         "0.05 m: a height above 0.052 m is needed"},
        {{0.2, Polarisation::Vertical, ground_named("perfect")},
         "the structure reaches 0.241 m below its boom and would touch the ground at a height of "
         "0.2 m: a height above 0.241 m is needed"},
        {{0.242, Polarisation::Vertical, ground_named("perfect")}, ""},
        // In free space there is nothing to touch.
        {{0, Polarisation::Vertical, ground_named("free")}, ""},
        {{0, Polarisation::Vertical, std::nullopt}, ""},
    };
    for (const Case& c : cases) {
        try {
            check_clearance(array, c.placement);
            // Reached when nothing was thrown, so a row that expects a message fails here; a row
            // meant to clear fails in the catch instead.
            EXPECT_STREQ(c.says, "") << c.placement.height;
        } catch (const GroundError& e) {
            EXPECT_EQ(std::string(e.what()), c.says);
        }
    }
    // A deck's own ground is as hard as an asked one.
    EXPECT_THROW(check_clearance(array, {0.01, Polarisation::Horizontal, std::nullopt}, true),
                 GroundError);
}

}  // namespace
}  // namespace analysis
