// Typed lines and file items: any bytes must give a value or a refusal,
// never a crash, and a value the parsers accept must be finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/number_forms.hpp"
#include "console/runtime_error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const console::TypedNumber n = console::parse_typed_number(line);
    if (n.status == console::TypedStatus::Ok && !std::isfinite(n.value)) std::abort();
    const console::TypedWhole w = console::parse_typed_whole(line);
    (void)w;
    (void)console::parse_typed_text(line);
    try {
        if (!std::isfinite(console::parse_number_item(line))) std::abort();
    } catch (const console::RuntimeError& e) {
        if (e.code() != console::ErrorCode::Overflow &&
            e.code() != console::ErrorCode::TypeMismatch) {
            std::abort();
        }
    }
    return 0;
}
