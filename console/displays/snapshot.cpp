// Pictures of the canvas as PNG files, through libpng's simplified API.
#include "console/displays/snapshot.hpp"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "console/displays/palette.hpp"

namespace console {

bool write_png(const Canvas& canvas, const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = Canvas::width;
    image.height = Canvas::height;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 16;
    png_byte colormap[16 * 3];
    for (int i = 0; i < 16; ++i) {
        const Rgb c = pc_palette[canvas.shown(static_cast<std::uint8_t>(i))];
        colormap[i * 3] = c.r;
        colormap[i * 3 + 1] = c.g;
        colormap[i * 3 + 2] = c.b;
    }
    const std::vector<png_byte> indices(canvas.pixels(),
                                        canvas.pixels() + Canvas::width * Canvas::height);
    const int ok =
        png_image_write_to_file(&image, path.c_str(), 0, indices.data(), Canvas::width, colormap);
    png_image_free(&image);
    return ok != 0;
}

void SnapshotFolder::write(const Canvas& canvas) {
    namespace fs = std::filesystem;
    auto name_of = [&](int n) {
        char number[16];
        std::snprintf(number, sizeof number, "-%03d.png", n);
        return (fs::path(folder_) / (prefix_ + number)).string();
    };
    // Pictures are a by-product of a run: a folder that cannot be made or
    // a picture that cannot be written costs that picture, never the run.
    if (next_ == 0) {
        std::error_code ignored;
        fs::create_directories(folder_, ignored);
        next_ = 1;
        while (fs::exists(name_of(next_))) ++next_;
    }
    write_png(canvas, name_of(next_++));
}

}  // namespace console
