// Bitmap fonts of the text grid: 8 x 14 cells for 25 rows, 8 x 8 for 43.
// The glyphs come from the VGA console fonts embedded at build time.
#pragma once

#include <array>
#include <cstdint>

namespace console {

class Font {
public:
    // The font for a cell height of 14 or 8 pixels.
    static const Font& for_height(int height);

    int height() const { return height_; }
    // Whether pixel (x, y) of the glyph of character byte ch is set.
    bool bit_at(unsigned char ch, int x, int y) const { return (row(ch, y) >> (7 - x)) & 1; }
    std::uint8_t row(unsigned char ch, int y) const { return glyph(ch)[y]; }
    // The glyph's rows, top first, one byte each.
    const std::uint8_t* glyph(unsigned char ch) const { return glyphs_ + glyph_of_[ch] * height_; }

private:
    Font(const std::uint8_t* psf, std::size_t size);

    int height_ = 0;
    const std::uint8_t* glyphs_ = nullptr;
    std::array<std::uint16_t, 256> glyph_of_{};
};

}  // namespace console
