// The embedded console fonts, read once into glyph tables for Latin-1 text.
#include "console/font.hpp"

#include <cstddef>
#include <stdexcept>

namespace console::fonts {
extern const std::uint8_t lat15_vga14[];
extern const std::size_t lat15_vga14_size;
extern const std::uint8_t lat15_vga8[];
extern const std::size_t lat15_vga8_size;
}  // namespace console::fonts

namespace console {

// A PSF version 1 font: a 4-byte header, 256 (or 512) glyphs of one byte per
// row, then a table giving the Unicode code points each glyph shows.  Text in
// both programs is single bytes, taken as Latin-1, so each byte is looked up
// in that table; bytes the font lacks show its glyph for "?".
Font::Font(const std::uint8_t* psf, std::size_t size) {
    if (size < 4 || psf[0] != 0x36 || psf[1] != 0x04) throw std::runtime_error("bad console font");
    const int mode = psf[2];
    height_ = psf[3];
    const std::size_t glyph_count = (mode & 1) ? 512 : 256;
    glyphs_ = psf + 4;
    std::array<int, 256> found;
    found.fill(-1);
    std::size_t pos = 4 + glyph_count * height_;
    if (mode & 2) {
        std::size_t glyph = 0;
        bool in_sequence = false;
        while (pos + 1 < size && glyph < glyph_count) {
            const unsigned code = psf[pos] | (psf[pos + 1] << 8);
            pos += 2;
            if (code == 0xFFFF) {
                ++glyph;
                in_sequence = false;
            } else if (code == 0xFFFE) {
                in_sequence = true;
            } else if (!in_sequence && code < 256 && found[code] < 0) {
                found[code] = static_cast<int>(glyph);
            }
        }
    }
    const int fallback = found['?'] >= 0 ? found['?'] : '?';
    for (int ch = 0; ch < 256; ++ch) {
        glyph_of_[ch] = static_cast<std::uint16_t>(found[ch] >= 0 ? found[ch] : fallback);
    }
    // Control characters show as blanks.
    for (int ch = 0; ch < 32; ++ch) glyph_of_[ch] = glyph_of_[' '];
}

const Font& Font::for_height(int height) {
    static const Font f14(fonts::lat15_vga14, fonts::lat15_vga14_size);
    static const Font f8(fonts::lat15_vga8, fonts::lat15_vga8_size);
    return height == 8 ? f8 : f14;
}

}  // namespace console
