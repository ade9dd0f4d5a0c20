// read_items over arbitrary file contents: items are read until the end of
// the file, and nothing but the errors a file item may raise comes out.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.hpp"
#include "console/runtime_error.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {

class NoKeys : public console::Display {
public:
    std::optional<console::Key> read_key(bool) override { throw console::ProgramEnd{3}; }
};

std::string scratch_path() {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir ? dir : "/tmp") + "/korva-fuzz-items-" + std::to_string(::getpid());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::keep_fuzzer_signal_handlers();
    static const std::string path = scratch_path();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    NoKeys display;
    console::Console c(display);
    c.open_channel(path, console::Mode::Read, 1);
    const console::ItemKind kinds[] = {console::ItemKind::Whole, console::ItemKind::Number,
                                       console::ItemKind::Text};
    try {
        for (std::size_t i = 0; i <= size; ++i) c.read_items(1, {kinds[i % 3]});
        std::abort();  // every read consumes at least one byte
    } catch (const console::RuntimeError& e) {
        switch (e.code()) {
            case console::ErrorCode::InputPastEndOfFile:
            case console::ErrorCode::Overflow:
            case console::ErrorCode::TypeMismatch: break;
            default: std::abort();
        }
    }
    c.close_channel(1);
    return 0;
}
