// Decodes the bytes a terminal sends for key presses into keys: ordinary
// characters (UTF-8 taken down to the single-byte text the programs use),
// Enter, Backspace, and the xterm, VT220 and Linux console sequences of
// F1, F10, the arrows, PgUp and PgDn.  A lone Esc is told from the start of
// a sequence only by time: the caller says when none came soon enough.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "console/keys.hpp"

namespace console {

class TerminalInputParser {
public:
    // How long the caller should wait after an Esc for the rest of a
    // sequence before calling timeout().
    static constexpr int esc_timeout_ms = 40;

    void feed(unsigned char byte);
    void feed(const std::string& bytes) {
        for (char b : bytes) feed(static_cast<unsigned char>(b));
    }
    // No further byte came in time: what is held back stands for itself.
    void timeout();
    // Whether bytes are held back waiting for the rest of a sequence.
    bool pending() const { return !held_.empty(); }
    // Whether a decoded key is waiting.
    bool ready() const { return !keys_.empty(); }

    std::optional<Key> take();
    // Removes and returns the first decoded key equal to a or b.
    std::optional<Key> take_first_of(const Key& a, const Key& b);

private:
    void finish_sequence();
    void finish_utf8();
    void add(const Key& key);

    std::string held_;  // an escape sequence or a UTF-8 character so far
    std::deque<Key> keys_;
    // Special keys among keys_, so that looking for a hot key among a long
    // paste of text costs nothing.
    std::size_t specials_ = 0;
};

}  // namespace console
