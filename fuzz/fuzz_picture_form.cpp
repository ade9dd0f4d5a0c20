// Pictures and values: the first eight bytes are the value, the rest the
// picture.  Every picture either has a field or is refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "console/number_forms.hpp"
#include "console/runtime_error.hpp"

// Formats the same leading bytes as a double, as that double narrowed to float and as a raw float,
// aborting when a picture's result is too long or its error has an unexpected code.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Fewer than eight bytes would make the picture's length below wrap around; exactly eight give
    // an empty picture.
    if (size < sizeof(double)) return 0;
    double value;
    std::memcpy(&value, data, sizeof value);
    const std::string_view picture(reinterpret_cast<const char*>(data) + sizeof value,
                                   size - sizeof value);
    for (double v : {value, static_cast<double>(static_cast<float>(value))}) {
        try {
            const std::string text = console::picture_form(picture, v);
            // The text may outgrow its picture by 64 characters at most: a 10-byte picture allows
            // 74.
            if (text.size() > picture.size() + 64) std::abort();
        } catch (const console::RuntimeError& e) {
            if (e.code() != console::ErrorCode::IllegalFunctionCall &&
                e.code() != console::ErrorCode::Overflow) {
                std::abort();
            }
        }
    }
    if (size >= sizeof(float)) {
        float f;
        std::memcpy(&f, data, sizeof f);
        // Here a RuntimeError of any code is accepted, unlike in the loop above.
        try {
            (void)console::free_form(f);
        } catch (const console::RuntimeError&) {
        }
    }
    return 0;
}
