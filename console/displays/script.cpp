// The script display: the key-script reader and the screen dumps.
#include "console/displays/script.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

namespace console {

namespace {

const std::map<std::string, Key>& named_keys() {
    static const std::map<std::string, Key> table = {
        {"F1", keys::F1},        {"F10", keys::F10},   {"ESC", keys::Esc},   {"ENTER", keys::Enter},
        {"BS", keys::Backspace}, {"UP", keys::Up},     {"DOWN", keys::Down}, {"LEFT", keys::Left},
        {"RIGHT", keys::Right},  {"PGUP", keys::PgUp}, {"PGDN", keys::PgDn},
    };
    return table;
}

}  // namespace

std::optional<Key> KeyScriptReader::next() {
    if (!pending_.empty()) {
        const char ch = pending_.front();
        pending_.erase(0, 1);
        return Key{ch, 0};
    }
    for (;;) {
        int c = get_byte_();
        if (c < 0) return std::nullopt;
        if (after_cr_) {
            after_cr_ = false;
            if (c == '\n') continue;
        }
        if (c == '\r') {
            after_cr_ = true;
            return keys::Enter;
        }
        if (c == '\n') return keys::Enter;
        if (c != '{') return Key{static_cast<char>(c), 0};
        // A token: "{{" or "{NAME}".  An unknown name stands for itself,
        // every character of it a key.
        c = get_byte_();
        if (c == '{') return Key{'{', 0};
        std::string text;
        while (c >= 0 && c != '}' && text.size() < 16) {
            text += static_cast<char>(c);
            c = get_byte_();
        }
        std::string name = text;
        for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (c == '}') {
            if (auto it = named_keys().find(name); it != named_keys().end()) return it->second;
        }
        if (c >= 0) text += static_cast<char>(c);
        pending_ = text;
        return Key{'{', 0};
    }
}

std::string screen_dump(const Canvas& canvas) {
    std::string out = canvas.text();
    out += "\f\n";
    return out;
}

ScriptDisplay::ScriptDisplay(int key_fd, std::FILE* out)
    : key_fd_(key_fd), out_(out), reader_([this]() -> int {
          unsigned char byte;
          for (;;) {
              const ssize_t got = ::read(key_fd_, &byte, 1);
              if (got == 1) return byte;
              if (got < 0 && errno == EINTR) continue;
              return -1;
          }
      }) {}

void ScriptDisplay::dump(const Canvas& canvas) {
    const std::string text = screen_dump(canvas);
    // Whoever reads the screens may have gone (a closed pipe): the run goes
    // on to its end all the same, as it would with nobody at the screen.
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fflush(out_);
    if (pictures_) pictures_->write(canvas);
}

std::optional<Key> ScriptDisplay::read_key(bool /*wait*/) {
    if (!spent_) {
        if (std::optional<Key> key = reader_.next()) return key;
        spent_ = true;
    }
    // Nothing more will ever come: the run is over.
    throw ProgramEnd{3};
}

void ScriptDisplay::before_clear(const Canvas& canvas) { dump(canvas); }

void ScriptDisplay::finish(const Canvas& canvas) { dump(canvas); }

}  // namespace console
