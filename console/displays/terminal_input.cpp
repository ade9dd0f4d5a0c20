// The terminal input parser: escape sequences, UTF-8 and the lone Esc.
#include "console/displays/terminal_input.hpp"

#include <algorithm>
#include <cctype>

namespace console {

namespace {

// The final part of a CSI or SS3 sequence, without its parameters' modifiers.
std::optional<Key> key_of_sequence(char introducer, const std::string& params, char final) {
    if (introducer == 'O' ||
        (introducer == '[' && (params.empty() || params.rfind("1;", 0) == 0))) {
        switch (final) {
            case 'A': return keys::Up;
            case 'B': return keys::Down;
            case 'C': return keys::Right;
            case 'D': return keys::Left;
            case 'P': return keys::F1;
            default: break;
        }
    }
    if (introducer == '[' && final == '~') {
        const std::string number = params.substr(0, params.find(';'));
        if (number == "5") return keys::PgUp;
        if (number == "6") return keys::PgDn;
        if (number == "11") return keys::F1;
        if (number == "21") return keys::F10;
    }
    return std::nullopt;
}

std::size_t utf8_length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    return 2;
}

}  // namespace

void TerminalInputParser::feed(unsigned char byte) {
    if (!held_.empty() && held_[0] == '\x1b') {
        if (byte == 0x1b && held_.size() == 1) {
            // Esc pressed twice: the first stands alone.
            add(keys::Esc);
            return;
        }
        held_ += static_cast<char>(byte);
        finish_sequence();
        return;
    }
    if (!held_.empty()) {
        if ((byte & 0xC0) == 0x80) {
            held_ += static_cast<char>(byte);
            finish_utf8();
            return;
        }
        held_.clear();  // a broken character is dropped
    }
    if (byte == 0x1b || byte >= 0xC0) {
        held_ = static_cast<char>(byte);
    } else if (byte == '\r' || byte == '\n') {
        add(keys::Enter);
    } else if (byte == 0x7f || byte == 0x08) {
        add(keys::Backspace);
    } else if (byte == '\t' || (byte >= 0x20 && byte < 0x7f)) {
        add(Key{static_cast<char>(byte), 0});
    }
    // Other control bytes and stray continuation bytes are no keys.
}

void TerminalInputParser::finish_sequence() {
    // held_ is Esc followed by what came so far.
    const char introducer = held_[1];
    if (introducer != '[' && introducer != 'O') {
        // Alt and a key: the key alone.
        const std::string rest = held_.substr(1);
        held_.clear();
        feed(rest);
        return;
    }
    if (held_.size() < 3) return;
    // The Linux console sends Esc [ [ A for F1 (and B to E for F2 to F5).
    if (introducer == '[' && held_[2] == '[') {
        if (held_.size() < 4) return;
        if (held_[3] == 'A') add(keys::F1);
        held_.clear();
        return;
    }
    const char last = held_.back();
    // Parameter and intermediate bytes: the sequence goes on.
    if (introducer == '[' && last >= 0x20 && last <= 0x3F) {
        if (held_.size() > 16) held_.clear();  // nothing we know is this long
        return;
    }
    const std::string params = held_.substr(2, held_.size() - 3);
    if (std::optional<Key> key = key_of_sequence(introducer, params, last)) add(*key);
    held_.clear();
}

void TerminalInputParser::finish_utf8() {
    const auto lead = static_cast<unsigned char>(held_[0]);
    if (held_.size() < utf8_length(lead)) return;
    // Only the characters up to U+00FF have a single byte in our text.
    if (lead == 0xC2 || lead == 0xC3) {
        const unsigned code = ((lead & 0x1F) << 6) | (static_cast<unsigned char>(held_[1]) & 0x3F);
        if (code >= 0xA0) add(Key{static_cast<char>(code), 0});
    }
    held_.clear();
}

void TerminalInputParser::timeout() {
    if (held_.empty()) return;
    const std::string held = held_;
    held_.clear();
    if (held[0] != '\x1b') return;
    add(keys::Esc);
    // What followed the Esc was typed, not sent as part of a sequence.
    for (std::size_t i = 1; i < held.size(); ++i) feed(static_cast<unsigned char>(held[i]));
}

void TerminalInputParser::add(const Key& key) {
    keys_.push_back(key);
    if (key.special()) ++specials_;
}

std::optional<Key> TerminalInputParser::take() {
    if (keys_.empty()) return std::nullopt;
    const Key key = keys_.front();
    keys_.pop_front();
    if (key.special()) --specials_;
    return key;
}

std::optional<Key> TerminalInputParser::take_first_of(const Key& a, const Key& b) {
    if (specials_ == 0 && a.special() && b.special()) return std::nullopt;
    const auto it =
        std::find_if(keys_.begin(), keys_.end(), [&](const Key& k) { return k == a || k == b; });
    if (it == keys_.end()) return std::nullopt;
    const Key key = *it;
    keys_.erase(it);
    if (key.special()) --specials_;
    return key;
}

}  // namespace console
