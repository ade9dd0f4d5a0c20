#include "nec/deck.hpp"

#include <gtest/gtest.h>

#include "tests/support/analysis/analysis_harness.hpp"
#include "tests/support/work_dir.hpp"

namespace analysis {
namespace {

// The comments and a wire before the cards a case is about.
const std::string head = "CM\nCE\nGW 1 11 0 0 -1 0 0 1 .001\n";

TEST(DeckTest, KeepsTheStructureAndSourcesAndDropsEveryRequestForOutput) {
    // The input mixes CRLF endings, a blank line, output requests and a wire after EN. Only the
    // comments, geometry, EX, LD and TL should come back, in their order and with plain newlines.
    const Deck deck(
        "CM test\r\nCE\r\nGW 1 11 0 0 -1 0 0 1 .001\r\nGE 0\r\nEX 0 1 6 0 1 0\r\nLD 5 1 0 0 "
        "5.8e7\r\nTL 1 3 1 9 50 0\r\nFR 0 3 0 0 14 1\r\nPT 0\r\nZO 75\r\n\r\nNE 0 1 1 1 0 0 "
        "0\r\nRP 0 1 1 1000 90 0 0 0\r\nXQ\r\nEN\r\nGW 2 1 0 0 0 0 0 1 .001\r\n");
    // The deck's own FR, PT and RP give way to those written here: one PT card after the kept
    // cards, then the caller's cards as given, then a closing EN. The whole text is compared, so a
    // change of order or spacing fails too.
    EXPECT_EQ(deck.with_cards({"FR 0 1 0 0 7 0", "RP 0 1 1 1000 90 0 0 0"}),
              "CM test\nCE\nGW 1 11 0 0 -1 0 0 1 .001\nGE 0\nEX 0 1 6 0 1 0\nLD 5 1 0 0 5.8e7\n"
              "TL 1 3 1 9 50 0\nPT -1 0 0 0\nFR 0 1 0 0 7 0\nRP 0 1 1 1000 90 0 0 0\nEN\n");
    EXPECT_TRUE(deck.has_source());
    // ZO is absent from the written cards, but its value must still be read before the card is
    // dropped.
    EXPECT_EQ(deck.reference_impedance(), 75);
    // Currents printed, and a turn of the structure before GE.
    EXPECT_EQ(deck.with_cards({}, "GM 0 0 0 0 90 0 0 0 0", true),
              "CM test\nCE\nGW 1 11 0 0 -1 0 0 1 .001\nGM 0 0 0 0 90 0 0 0 0\nGE 0\nEX 0 1 6 0 1 "
              "0\nLD 5 1 0 0 5.8e7\nTL 1 3 1 9 50 0\nPT 0 0 0 0\nEN\n");
}

TEST(DeckTest, FrequencyRangeOfItsFrCards) {
    struct Case {
        const char* cards;
        std::optional<FrequencyRange> range;
    };
    // An FR card's last frequency is start plus (count - 1) steps: 14 + 32 x 0.5 = 30. Five
    // falling steps from 10 end at 10 - 4 = 6, and the range is still given low end first. With
    // multiplying steps, 10 x 2 x 2 = 40. Several cards give one range from the lowest to the
    // highest, so 7 and 21 to 22 become 7 to 22, gap included.
    const Case cases[] = {
        {"GE 0\nEX 0 1 1 0 1\n", std::nullopt},
        {"GE 0\nFR 0 1 0 0 14.25 0\n", FrequencyRange{14.25, 14.25}},
        {"GE 0\nFR 0 33 0 0 14 0.5\n", FrequencyRange{14, 30}},
        {"GE 0\nFR,0,5,0,0,10,-1\n", FrequencyRange{6, 10}},                 // comma form, falling
        {"GE 0\nFR 1 3 0 0 10 2\n", FrequencyRange{10, 40}},                 // multiplicative steps
        {"GE 0\nFR 0 1 0 0 7 0\nFR 0 2 0 0 21 1\n", FrequencyRange{7, 22}},  // all of them
        {"GE 0\nEN\nFR 0 1 0 0 7 0\n", std::nullopt},                        // nothing after EN
    };
    for (const Case& c : cases) {
        const Deck deck(head + c.cards);
        // A mismatch has to end the test here, because the comparisons below dereference the
        // deck's optional.
        ASSERT_EQ(deck.frequency_range().has_value(), c.range.has_value()) << c.cards;
        if (c.range) {
            EXPECT_DOUBLE_EQ(deck.frequency_range()->from, c.range->from) << c.cards;
            EXPECT_DOUBLE_EQ(deck.frequency_range()->to, c.range->to) << c.cards;
        }
    }
}

TEST(DeckTest, SourceOnlyFromAnExCardBeforeEn) {
    EXPECT_FALSE(Deck(head + "GE 0\nFR 0 1 0 0 1 0\n").has_source());
    EXPECT_FALSE(Deck(head + "GE 0\nEN\nEX 0 1 1 0 1\n").has_source());
    // Card names count in lower case as well.
    EXPECT_TRUE(Deck(head + "GE 0\nex 0 1 1 0 1\n").has_source());
}

TEST(DeckTest, TheTitleIsTheFirstCommentThatSaysSomething) {
    struct Case {
        const char* comments;
        const char* title;
    };
    // Lines made up only of rule characters are passed over, but dashes around words stay in the
    // title. Outer blanks are trimmed, a comma may follow the card name, and text on the CE card
    // counts too. With nothing to say, the title is empty, not an error.
    const Case cases[] = {
        {"CM --------------------\nCM  Yagi for 2 m  \nCE\n", "Yagi for 2 m"},
        {"CM ====\nCM ** **\nCE -- made by hand --\n", "-- made by hand --"},
        {"CM,comma form\nCE\n", "comma form"},
        {"CM\nCE\n", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Deck(std::string(c.comments) + "GW 1 1 0 0 0 0 0 1 .1\nGE 0\n").title(), c.title);
    }
}

// Every card nec2c would refuse without naming its line, or spin on, is
// refused with the line; a deck of two runs is refused, never merged.
TEST(DeckTest, CardsNec2cWouldRefuseAreNamedWithTheirLine) {
    struct Case {
        std::string deck;
        const char* message;
    };
    // Line numbers count from 1 over the whole text, comments included; a message about a card
    // that never comes has no line to name. An arc has zero length either by a zero radius or by
    // equal start and end angles, hence two GA cases.
    const Case cases[] = {
        {"CM\nCE\nZZ 1\nGE 0\n", "line 3: 'ZZ' is not a card nec2c knows"},
        {"CM\nCE\nSY a=1\nGE 0\n", "line 3: 'SY' is not a card nec2c knows"},
        {"CM\nGW 1 1 0 0 0 0 0 1 .1\nGE 0\n",
         "line 2: GW before the CE card that ends the comments"},
        {head + "EX 0 1 6 0 1 0\nGE 0\n", "line 4: EX before the GE card that ends the geometry"},
        {head + "GE 0\nGW 2 1 0 0 0 0 0 1 .1\n",
         "line 5: GW after the GE card of line 4, which ends the geometry"},
        {head + "GE 0\nCM late\n", "line 5: CM after the comments' CE card"},
        {head, "no GE card ends the geometry"},
        {"CM only comments\n", "no CE card ends the comments, and no geometry follows"},
        {"CM\nCE\nGW 1 7 0 0 0.5 0 0 0.5 0.001\nGE 0\n", "line 3: GW card of zero length"},
        {head + "GW 2 3 1 0 0 1 0 0 .001\nGE 0\n", "line 4: GW card of zero length"},
        {"CM\nCE\nGA 1 7 0 0 90 0.001\nGE 0\n", "line 3: GA card of zero length"},
        {"CM\nCE\nGA 1 7 0.5 30 30 0.001\nGE 0\n", "line 3: GA card of zero length"},
        {"CM\nCE\nGH 1 7 0.1 0 0.1 0.1 0.1 0.1 0.001\nGE 0\n", "line 3: GH card of zero length"},
        {"CM\nCE\nGW 1 -3 0 0 -0.5 0 0 0.5 0.001\nGE 0\n",
         "line 3: GW card with -3 segments (at least 1)"},
        {"CM\nCE\nGW 1 0 0 0 -0.5 0 0 0.5 0.001\nGE 0\n",
         "line 3: GW card with 0 segments (at least 1)"},
        {"CM\nCE\nGW 1 7 0 0 -0.5 0 0 0.5\nGE 0\n",
         "line 3: GW card with radius 0 (only a tapered wire, a GC card after it, has none)"},
        {head + "GE 0\nEX 0 1 6 0 1 0\nFR 0 1 0 0 nan 0\n",
         "line 6: FR card: 'nan' is not a number"},
        {head + "GE 0\nEX 0 1 6 0 1 0\nFR 0 1 0 0 -INF 0\n",
         "line 6: FR card: '-INF' is not a number"},
        {head + "GE 0\nEX 0 1 6 0 1 0\nFR 0 1 0 0 142 0\nXQ\nEX 0 1 5 0 1 0\n",
         "line 8: EX after the XQ of line 7 starts a second run; korva-nec analyses one run a "
         "deck"},
        {head + "GE 0\nEX 0 1 6 0 1 0\nRP 0 1 1 1000 90 0 0 0\nLD 5 1 0 0 5.8e7\n",
         "line 7: LD after the RP of line 6 starts a second run; korva-nec analyses one run a "
         "deck"},
        {head + "GE 0\nEX 0 1 6 0 1 0\nNX\n",
         "line 6: NX starts a second structure; korva-nec analyses one a deck"},
        {head + "GF 0\nGE 0\n",
         "line 4: GF reads a Green's function file, which korva-nec cannot give nec2c"},
        {head + "GE 0\nZO\n", "line 5: ZO card without an impedance"},
    };
    for (const Case& c : cases) {
        try {
            Deck deck(c.deck);
            // Reached only when the constructor did not throw. It records the failure without
            // ending the loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const DeckError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // What is only like these passes: a tapered wire, a source and a run
    // repeated at other frequencies, a card run together with its fields.
    EXPECT_NO_THROW(Deck("CM\nCE\nGW 1 7 0 0 -0.5 0 0 0.5 0\nGC 0 0 1 0.001 0.002\nGE 0\n"));
    // Two sources before the first XQ belong to one run, and after it only FR and further requests
    // follow. An EX or LD there would start a second run, as in the refused cases above.
    EXPECT_NO_THROW(Deck(head + "GE 0\nEX 0 1 6 0 1 0\nEX 0 1 5 0 1 0\nFR 0 1 0 0 7 0\nXQ\n"
                                "FR 0 1 0 0 14 0\nXQ\nRP 0 1 1 1000 90 0 0 0\n"));
    // The name is the first two letters, so the 1 directly after GW is read as the tag.
    EXPECT_NO_THROW(Deck("CM\nCE\nGW1 7 0 0 -0.5 0 0 0.5 0.001\nGE 0\n"));
}

// The deck a case keeps is one nec2c takes: every card of the cases above
// that passes, run through nec2c itself.
TEST(DeckTest, TheKeptCardsRunInNec2c) {
    REQUIRE_NEC2C();
    testing_support::ScopedTempDir dir;
    const Deck deck(
        "CM xnec2c saved this\nCE\nGW 1 11 0 0 -1 0 0 1 .001\nGE 0\nEX 0 1 6 0 1 0\n"
        "ZO 75\nFR 0 1 0 0 70 0\nXQ\nEN\n");
    // The deck's own FR and XQ were dropped on reading, so the run has only the ones given here.
    testing_support::write_file("kept.nec", deck.with_cards({"FR 0 1 0 0 70 0", "XQ"}));
    // Only the exit status is judged; kept.out is not read.
    EXPECT_EQ(analysis_test::shell("nec2c -i kept.nec -o kept.out > /dev/null 2>&1"), 0);
}

TEST(DeckTest, CardNumbersArePlainAndShort) {
    EXPECT_EQ(card_number(14), "14");
    EXPECT_EQ(card_number(21.875), "21.875");
    EXPECT_EQ(card_number(0.1234567), "0.123457");
    // Rounds to zero at six decimals, and the minus sign must go with it, so no "-0" is written.
    EXPECT_EQ(card_number(-0.0000001), "0");
    // Large values must not turn to exponent form.
    EXPECT_EQ(card_number(1e7), "10000000");
    EXPECT_EQ(frequency_card(28.5), "FR 0 1 0 0 28.5 0");
    // Needs all six decimals: a limit of six significant digits would shorten this to 2400 and
    // move the frequency.
    EXPECT_EQ(frequency_card(2400.000125), "FR 0 1 0 0 2400.000125 0");
}

}  // namespace
}  // namespace analysis
