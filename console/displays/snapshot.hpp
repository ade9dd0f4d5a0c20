// Pictures of the screen: the canvas written as a PNG file.  The writing
// itself, the one place that sees libpng, is a module (console/modules.hpp)
// loaded with the first picture.
#pragma once

#include <string>

#include "console/canvas.hpp"

namespace console {

// Writes the canvas as a 640 x 350 PNG in the colours it shows (colour 0
// as the current background); false when the file cannot be written.  The
// module's entry point.
extern "C" bool korva_write_png(const Canvas* canvas, const char* path);

// Writes the pictures of one run into a folder as <prefix>-001.png,
// <prefix>-002.png and so on, going on after the pictures already
// there, so that the programs of one run that hand over to each other keep
// each other's pictures.
class SnapshotFolder {
public:
    SnapshotFolder(std::string folder, std::string prefix)
        : folder_(std::move(folder)), prefix_(std::move(prefix)) {}
    void write(const Canvas& canvas);

private:
    std::string folder_, prefix_;
    int next_ = 0;  // 0: not yet looked for
};

}  // namespace console
