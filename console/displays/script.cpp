// The script display: the key-script reader and the screen dumps.
#include "console/displays/script.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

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
    // The C1 controls (from a file name, say) would act on a terminal that
    // shows the output, as they would on the terminal display's: "?" there.
    for (char& ch : out) {
        const auto u = static_cast<unsigned char>(ch);
        if (u >= 0x80 && u < 0xa0) ch = '?';
    }
    out += "\f\n";
    return out;
}

ScriptDisplay::ScriptDisplay(int key_fd, std::FILE* out, std::string program,
                             std::string why_script)
    : key_fd_(key_fd),
      out_(out),
      program_(std::move(program)),
      why_script_(std::move(why_script)),
      reader_([this]() -> int {
          unsigned char byte;
          for (;;) {
              const ssize_t got = ::read(key_fd_, &byte, 1);
              if (got == 1) return byte;
              if (got < 0 && errno == EINTR) continue;
              return -1;
          }
      }) {}

bool ScriptDisplay::dump(const Canvas& canvas) {
    if (lost_) return false;
    const std::string text = screen_dump(canvas);
    if (std::fwrite(text.data(), 1, text.size(), out_) != text.size() || std::fflush(out_) != 0) {
        // The screens are the run's result: losing them (a full disk, a
        // closed pipe) is no success, whatever the program did.
        lost_ = true;
        std::fprintf(stderr, "%s: standard output: %s\n", program_.c_str(), std::strerror(errno));
        return false;
    }
    if (pictures_) pictures_->write(canvas);
    return true;
}

std::optional<Key> ScriptDisplay::read_key(bool /*wait*/) {
    if (!spent_) {
        if (std::optional<Key> key = reader_.next()) return key;
        spent_ = true;
    }
    // Nothing more will ever come: the run is over.
    throw ProgramEnd{3};
}

void ScriptDisplay::before_clear(const Canvas& canvas) {
    if (!dump(canvas)) throw ProgramEnd{lost_output_status};
}

// Too late to end the run here: output_lost() tells the main loop.  A run
// whose script ran out ends with status 3 unless its screens were lost,
// which has its own line.
void ScriptDisplay::finish(const Canvas& canvas) {
    if (dump(canvas) && spent_) {
        std::fprintf(stderr, "%s: the key script ran out (%s)\n", program_.c_str(),
                     why_script_.c_str());
    }
}

}  // namespace console
