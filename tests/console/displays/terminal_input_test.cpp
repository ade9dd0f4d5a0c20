// Decoding the bytes a terminal sends into keys.
#include "console/displays/terminal_input.hpp"

#include <gtest/gtest.h>

#include <vector>

using console::Key;
using console::TerminalInputParser;
namespace keys = console::keys;

namespace {

// Feeds everything in one piece to a fresh parser. Without time_out, a sequence left unfinished at
// the end stays in the parser and is missing from the result; with it, the waiting bytes become
// keys before they are taken.
std::vector<Key> decode(const std::string& bytes, bool time_out = false) {
    TerminalInputParser parser;
    parser.feed(bytes);
    if (time_out) parser.timeout();
    std::vector<Key> out;
    while (auto k = parser.take()) out.push_back(*k);
    return out;
}

// The key of a plain character, whose second member is zero.
Key ch(char c) { return Key{c, 0}; }

struct Case {
    const char* what;
    std::string bytes;
    std::vector<Key> expected;
};

}  // namespace

TEST(TerminalInput, SequencesOfTheUsualTerminals) {
    // Some strings are split in two because a hex escape in C++ takes in every hex digit that
    // follows: "\x1a" joined to "a" would be one escape. For the Latin-1 case, the bytes c3 a9
    // carry the bits 3 and 29 (hex), and 3 * 40 + 29 = e9.
    const Case cases[] = {
        {"letters and digits", "aZ9+-", {ch('a'), ch('Z'), ch('9'), ch('+'), ch('-')}},
        {"Enter as CR and as LF", "\r\n", {keys::Enter, keys::Enter}},
        {"Backspace as DEL and BS", "\x7f\x08", {keys::Backspace, keys::Backspace}},
        {"arrows, normal mode",
         "\x1b[A\x1b[B\x1b[C\x1b[D",
         {keys::Up, keys::Down, keys::Right, keys::Left}},
        {"arrows, application mode", "\x1bOA\x1bOD", {keys::Up, keys::Left}},
        {"arrows with a modifier", "\x1b[1;5C", {keys::Right}},
        {"PgUp and PgDn", "\x1b[5~\x1b[6~", {keys::PgUp, keys::PgDn}},
        {"F1 of xterm, VT220 and the Linux console",
         "\x1bOP\x1b[11~\x1b[[A",
         {keys::F1, keys::F1, keys::F1}},
        {"F10", "\x1b[21~", {keys::F10}},
        {"unknown sequences are dropped whole",
         "\x1b[15~x\x1b[[Bz\x1b[Z\x1b[?1;2c",
         {ch('x'), ch('z')}},
        {"Alt and a letter gives the letter", "\x1bq", {ch('q')}},
        {"two Esc presses", "\x1b\x1b[A", {keys::Esc, keys::Up}},
        {"control bytes are no keys",
         "\x01\x03\x1a"
         "a",
         {ch('a')}},
        {"Latin-1 letters from UTF-8", "\xc3\xa9\xc2\xb0", {ch('\xe9'), ch('\xb0')}},
        {"characters beyond Latin-1 are dropped",
         "\xe2\x82\xac"
         "b\xf0\x9f\x98\x80",
         {ch('b')}},
        {"a broken character is dropped",
         "\xc3"
         "c",
         {ch('c')}},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after one fails.
    for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.expected) << c.what;
}

TEST(TerminalInput, LoneEscIsToldOnlyByTime) {
    TerminalInputParser parser;
    parser.feed("\x1b");
    // A single Esc may still be the start of a sequence, so the parser holds it back and take()
    // gives nothing until timeout() settles it.
    EXPECT_TRUE(parser.pending());
    EXPECT_FALSE(parser.take());
    parser.timeout();
    EXPECT_FALSE(parser.pending());
    EXPECT_EQ(parser.take(), keys::Esc);

    // Esc, then "[" typed too late to be a sequence: both are keys.
    EXPECT_EQ(decode("\x1b[", true), (std::vector<Key>{keys::Esc, ch('[')}));
    // A sequence split across reads still makes one key.
    parser.feed("\x1b[");
    // No timeout() comes between the two feeds, so the parser still holds the Esc and the bracket
    // when the rest arrives.
    parser.feed("6~");
    EXPECT_EQ(parser.take(), keys::PgDn);
}

TEST(TerminalInput, HotKeyIsTakenFromAmongWaitingKeys) {
    TerminalInputParser parser;
    parser.feed("ab\x1b[21~c\x1bOP");
    // The order of the waiting keys decides, not that of the arguments: F10 was typed before F1
    // and comes out first, though it is named second.
    EXPECT_EQ(parser.take_first_of(keys::F1, keys::F10), keys::F10);
    EXPECT_EQ(parser.take_first_of(keys::F1, keys::F10), keys::F1);
    EXPECT_FALSE(parser.take_first_of(keys::F1, keys::F10));
    // Taking the hot keys out leaves the others waiting in the order they were typed.
    EXPECT_EQ(parser.take(), ch('a'));
    EXPECT_EQ(parser.take(), ch('b'));
    EXPECT_EQ(parser.take(), ch('c'));
}
