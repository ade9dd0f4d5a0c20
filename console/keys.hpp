// The keyboard model both programs see: ordinary characters by their code,
// special keys as a NUL followed by the PC scan code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace console {

struct Key {
    char ch = 0;            // the character; 0 for a special key
    std::uint8_t scan = 0;  // scan code of a special key

    bool special() const { return ch == 0; }
    // The text poll_key returns for this key.
    std::string text() const {
        return special() ? std::string{'\0', static_cast<char>(scan)} : std::string(1, ch);
    }
    friend bool operator==(const Key&, const Key&) = default;
};

// What poll_key gives when no key is waiting.
inline constexpr std::string_view no_key{};

namespace keys {
inline constexpr Key Enter{13, 0};
inline constexpr Key Esc{27, 0};
inline constexpr Key Backspace{8, 0};
inline constexpr Key F1{0, 59};
inline constexpr Key F10{0, 68};
inline constexpr Key Up{0, 72};
inline constexpr Key PgUp{0, 73};
inline constexpr Key Left{0, 75};
inline constexpr Key Right{0, 77};
inline constexpr Key Down{0, 80};
inline constexpr Key PgDn{0, 81};
}  // namespace keys

}  // namespace console
