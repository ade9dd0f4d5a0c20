// The recall of an LPD design file over arbitrary contents: it fills the
// record or fails with a run-time error, nothing else.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console/console.hpp"
#include "console/runtime_error.hpp"
#include "designer/files/files.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::keep_fuzzer_signal_handlers();
    fuzz_support::enter_scratch_directory();
    fuzz_support::write_bytes("F.LPD", data, size);
    fuzz_support::FixedKeys keys("F\n\n");
    console::Console c(keys);
    designer::Design design;
    designer::Designer d{c, design};
    try {
        designer::read_lp_file(d, designer::LpFormat::LPD);
        for (float v :
             {design.F1, design.FH, design.TAU, design.SIGMA, design.BL, design.N, design.D[1],
              design.L[1], design.DIA, design.DIAF, design.DIAR, design.ZCHAR}) {
            if (!std::isfinite(v)) std::abort();
        }
    } catch (const console::RuntimeError&) {
    } catch (const console::ProgramEnd&) {
    }
    c.discard_all_channels();
    return 0;
}
