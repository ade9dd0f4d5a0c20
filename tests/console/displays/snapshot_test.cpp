// Pictures of the screen written by the script display.
#include "console/displays/snapshot.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "console/console.hpp"
#include "console/displays/palette.hpp"
#include "console/displays/script.hpp"
#include "tests/support/work_dir.hpp"

namespace {

// A zero width marks a picture that could not be read, so the size is checked before any pixel is
// looked at.
struct Picture {
    int width = 0, height = 0;
    std::vector<png_byte> rgb;
    std::uint32_t at(int x, int y) const {
        // Three bytes a pixel, rows following one another without padding: in a picture 640 wide,
        // pixel (300, 200) starts at (200 * 640 + 300) * 3 = 384900. There is no range check.
        const png_byte* p = &rgb[(y * width + x) * 3];
        return (p[0] << 16) | (p[1] << 8) | p[2];
    }
};

// Reading takes two steps with libpng's simplified interface: the first call fills in the size
// from the header, the second decodes the pixels into the buffer sized between them.
Picture read_png(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    Picture pic;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return pic;
    // Set before PNG_IMAGE_SIZE, which depends on the format: at 640 by 350 it gives 672000 bytes.
    image.format = PNG_FORMAT_RGB;
    pic.width = static_cast<int>(image.width);
    pic.height = static_cast<int>(image.height);
    pic.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pic.rgb.data(), 0, nullptr)) pic.width = 0;
    return pic;
}

// Packs the palette entry as Picture::at packs a pixel, so that the two compare as plain numbers.
std::uint32_t rgb(int colour) {
    const console::Rgb c = console::pc_palette[colour];
    return (c.r << 16) | (c.g << 8) | c.b;
}

}  // namespace

TEST(Snapshots, EachDumpedScreenIsAlsoAPicture) {
    // The programs find the module beside them; this test is elsewhere, so
    // it loads the module as built first.
    ASSERT_NE(::dlopen(KORVA_BINARY_DIR "/libkorva-snapshot.so", RTLD_NOW), nullptr) << ::dlerror();
    testing_support::ScopedTempDir dir;
    // An earlier program of the same run left its first picture here.
    std::filesystem::create_directory("pics");
    testing_support::write_file("pics/korva27-001.png", "earlier");
    int keys[2];
    ASSERT_EQ(::pipe(keys), 0);
    ::close(keys[1]);  // no keys at all
    // Takes the text form of the screens, which this test does not look at.
    std::FILE* out = std::tmpfile();
    {
        // The inner block ends the display before its key descriptor and output file are closed.
        console::ScriptDisplay display(keys[0], out, "test", "a test");
        display.save_pictures("pics", "korva27");
        console::Console c(display);
        c.set_colours(15, 9);
        c.put_text("Hi");
        c.draw_line(0, 100, 639, 100, 14);
        c.clear_screen();  // first dump
        c.set_colours(4, 1);
        c.put_text("Two");
        display.finish(c.canvas());  // second dump
    }
    ::close(keys[0]);
    std::fclose(out);

    // Number 001 was taken, so the run must leave it alone and count on from 002.
    EXPECT_EQ(testing_support::read_file("pics/korva27-001.png"), "earlier");
    const Picture first = read_png("pics/korva27-002.png");
    ASSERT_EQ(first.width, 640);
    ASSERT_EQ(first.height, 350);
    EXPECT_EQ(first.at(300, 200), rgb(9)) << "colour 0 as the background shown";
    EXPECT_EQ(first.at(300, 100), rgb(14));
    int white = 0;
    // The first 14 rows and 16 columns hold the two letters; a minimum count avoids depending on
    // the exact shapes of the font.
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 16; ++x) white += first.at(x, y) == rgb(15);
    }
    EXPECT_GT(white, 10) << "the text";

    const Picture second = read_png("pics/korva27-003.png");
    ASSERT_EQ(second.width, 640);
    // The first picture had the line at this very pixel, so this also shows that the clear removed
    // it.
    EXPECT_EQ(second.at(300, 100), rgb(1)) << "the cleared screen in the new background";
    // Checked after the display is gone: its end must not add a third picture.
    EXPECT_FALSE(std::filesystem::exists("pics/korva27-004.png"));
}
