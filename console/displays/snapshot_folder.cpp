// The folder of a run's pictures, and the numbering of the pictures in it.
#include <cstdio>
#include <filesystem>
#include <string>

#include "console/displays/snapshot.hpp"
#include "console/modules.hpp"

namespace console {

namespace {

constexpr const char* snapshot_module = "libkorva-snapshot.so";

// Through the module's writer, looked up with the first picture.
void write_picture(const Canvas& canvas, const std::string& path) {
    using Write = bool (*)(const Canvas*, const char*);
    static const auto write = [] {
        std::string why;  // without the module there are no pictures, as said below
        return reinterpret_cast<Write>(module_entry(snapshot_module, "korva_write_png", why));
    }();
    if (write != nullptr) write(&canvas, path.c_str());
}

}  // namespace

void SnapshotFolder::write(const Canvas& canvas) {
    namespace fs = std::filesystem;
    auto name_of = [&](int n) {
        char number[16];
        std::snprintf(number, sizeof number, "-%03d.png", n);
        return (fs::path(folder_) / (prefix_ + number)).string();
    };
    // Pictures are a by-product of a run: a folder that cannot be made, a
    // picture that cannot be written, or the module that writes them missing
    // costs the pictures, never the run.
    if (next_ == 0) {
        std::error_code ignored;
        fs::create_directories(folder_, ignored);
        next_ = 1;
        while (fs::exists(name_of(next_))) ++next_;
    }
    write_picture(canvas, name_of(next_++));
}

}  // namespace console
