// What the two ".ANT" formats (NW, and AO/MN) share: the opening dialogue
// and lines, the wire lines, the wire count, the source lines, and the
// rear-termination dialogue, asked in the same words for both.
#pragma once

#include <string_view>

#include "designer/shell/places.hpp"

namespace designer {

// An .ANT file open on its channel for writing.
class AntFile {
public:
    explicit AntFile(Designer& d) : d_(d) {}

    // Clears the screen, shows the title, asks for the base name and opens
    // BASE.ANT; then asks for the description and the model frequency,
    // writing the description, the space line and the frequency line.
    void open(std::string_view title, std::string_view name_prompt,
              std::string_view space_line) const;

    // A line of text.
    void line(std::string_view text) const;
    // The count of wires and their material.
    void wire_count(float W) const;
    // One wire line: the number 1, both ends and the diameter.
    void wire(float x1, float y1, float z1, float x2, float y2, float z2, float dia) const;
    // The one source, at the centre of a wire.
    void source(float wire) const;
    // Writes a number item.
    void number(float v, bool line_end = false) const;
    void text(std::string_view text, bool line_end = false) const;

    // Closes the file and waits for Enter.
    Place finish() const;

private:
    Designer& d_;
};

// The answer of the rear-termination dialogue.
struct RearTermination {
    bool wanted = false;
    float SHORTD = 0;  // distance from the short to the rear element, inches
};

RearTermination ask_rear_termination(Designer& d);

}  // namespace designer
