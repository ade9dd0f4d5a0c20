/*
 * Reads NEC decks given as text and checks what is kept of them, which frequencies they cover and
 * whether they have a source. A deck is cut down to its structure, sources and loads, and the
 * caller's own frequency and pattern cards are then put in before EN. Cards after EN count for
 * nothing in any of these tests.
 */
#include "analysis/deck.hpp"

#include <gtest/gtest.h>

namespace analysis {
namespace {

TEST(DeckTest, KeepsTheStructureAndSourcesAndDropsEveryRequestForOutput) {
    const Deck deck(
        "CM test\r\nCE\r\nGW 1 11 0 0 -1 0 0 1 .001\r\nGE 0\r\nEX 0 1 6 0 1 0\r\nLD 5 1 0 0 "
        "5.8e7\r\nFR 0 3 0 0 14 1\r\nPT 0\r\nXQ\r\nNE 0 1 1 1 0 0 0\r\nRP 0 1 1 1000 90 0 0 0\r\n"
        "TL 1 3 1 9 50 0\r\nEN\r\nGW 2 1 0 0 0 0 0 1 .001\r\n");
    // TL stands after the dropped RP and is still kept. PT -1, which turns off the printing of
    // currents, goes in ahead of the new cards.
    EXPECT_EQ(deck.with_cards({"FR 0 1 0 0 7 0", "RP 0 1 1 1000 90 0 0 0"}),
              "CM test\nCE\nGW 1 11 0 0 -1 0 0 1 .001\nGE 0\nEX 0 1 6 0 1 0\nLD 5 1 0 0 5.8e7\n"
              "TL 1 3 1 9 50 0\nPT -1 0 0 0\nFR 0 1 0 0 7 0\nRP 0 1 1 1000 90 0 0 0\nEN\n");
    EXPECT_TRUE(deck.has_source());
}

TEST(DeckTest, FrequencyRangeOfItsFrCards) {
    struct Case {
        const char* cards;
        std::optional<FrequencyRange> range;
    };
    // Steps number one less than the points: 14 + 32 x 0.5 is 30, 10 - 4 is 6, and 10 doubled
    // twice is 40.
    const Case cases[] = {
        {"GE 0\nEX 0 1 1 0 1\n", std::nullopt},
        {"FR 0 1 0 0 14.25 0\n", FrequencyRange{14.25, 14.25}},
        {"FR 0 33 0 0 14 0.5\n", FrequencyRange{14, 30}},
        {"FR,0,5,0,0,10,-1\n", FrequencyRange{6, 10}},                 // comma form, falling
        {"FR 1 3 0 0 10 2\n", FrequencyRange{10, 40}},                 // multiplicative steps
        {"FR 0 1 0 0 7 0\nFR 0 2 0 0 21 1\n", FrequencyRange{7, 22}},  // all of them
        {"EN\nFR 0 1 0 0 7 0\n", std::nullopt},                        // nothing after EN
    };
    for (const Case& c : cases) {
        const Deck deck(c.cards);
        ASSERT_EQ(deck.frequency_range().has_value(), c.range.has_value()) << c.cards;
        if (c.range) {
            EXPECT_DOUBLE_EQ(deck.frequency_range()->from, c.range->from) << c.cards;
            EXPECT_DOUBLE_EQ(deck.frequency_range()->to, c.range->to) << c.cards;
        }
    }
}

TEST(DeckTest, SourceOnlyFromAnExCardBeforeEn) {
    EXPECT_FALSE(Deck("GW 1 1 0 0 0 0 0 1 .1\nGE 0\nFR 0 1 0 0 1 0\n").has_source());
    EXPECT_FALSE(Deck("GE 0\nEN\nEX 0 1 1 0 1\n").has_source());
    EXPECT_TRUE(Deck("GE 0\nex 0 1 1 0 1\n").has_source());
}

TEST(DeckTest, CardNumbersArePlainAndShort) {
    EXPECT_EQ(card_number(14), "14");
    EXPECT_EQ(card_number(21.875), "21.875");
    EXPECT_EQ(card_number(0.1234567), "0.123457");
    // Rounds to zero, and must not come out as "-0".
    EXPECT_EQ(card_number(-0.0000001), "0");
    EXPECT_EQ(frequency_card(28.5), "FR 0 1 0 0 28.5 0");
}

}  // namespace
}  // namespace analysis
