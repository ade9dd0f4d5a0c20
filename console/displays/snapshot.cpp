// The snapshot module: pictures of the canvas as PNG files, through
// libpng's simplified API.
#include "console/displays/snapshot.hpp"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "console/displays/palette.hpp"

namespace console {

// Pixels go out as unchanged colour numbers; only the 16-entry colour map says how each number
// looks at the moment.
extern "C" bool korva_write_png(const Canvas* picture, const char* path) {
    const Canvas& canvas = *picture;
    png_image image;
    // libpng wants the opaque pointer null and unused fields zero before the write call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = Canvas::width;
    image.height = Canvas::height;
    image.format = PNG_FORMAT_RGB_COLORMAP;
    image.colormap_entries = 16;
    png_byte colormap[16 * 3];
    for (int i = 0; i < 16; ++i) {
        const Rgb c = pc_palette[canvas.shown(static_cast<std::uint8_t>(i))];
        // Three bytes an entry, in the format's R, G, B order: colour 5 fills bytes 15 to 17.
        colormap[i * 3] = c.r;
        colormap[i * 3 + 1] = c.g;
        colormap[i * 3 + 2] = c.b;
    }
    const std::vector<png_byte> indices(canvas.pixels(),
                                        canvas.pixels() + Canvas::width * Canvas::height);
    // The row stride is Canvas::width, since a pixel is one byte and rows follow without padding.
    const int ok =
        png_image_write_to_file(&image, path, 0, indices.data(), Canvas::width, colormap);
    png_image_free(&image);
    return ok != 0;
}

}  // namespace console
