// The viewer's deck reader over arbitrary decks.  The first byte picks a
// prefix so that both the blank path and the comma path are reached often.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/console.hpp"
#include "console/runtime_error.hpp"
#include "fuzz/fuzz_support.hpp"
#include "viewer/deck.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::keep_fuzzer_signal_handlers();
    fuzz_support::enter_scratch_directory();
    if (size == 0) return 0;
    static const char* const prefixes[] = {"", "CE\n", "CE\nGW ", "CE\nGW,"};
    std::string deck = prefixes[data[0] % 4];
    deck.append(reinterpret_cast<const char*>(data) + 1, size - 1);
    fuzz_support::write_bytes("DECK.NEC", reinterpret_cast<const std::uint8_t*>(deck.data()),
                              deck.size());

    fuzz_support::FixedKeys keys("");
    console::Console c(keys);
    viewer::Scene show;
    show.NECNAME = "DECK.NEC";
    viewer::Viewer v{c, show};
    try {
        viewer::read_deck(v);
        if (show.NWIRES < 0 || show.NWIRES > viewer::max_wires) std::abort();
    } catch (const console::RuntimeError&) {
        // Every fault of a deck is a run-time error, which the trap handles.
    }
    c.discard_all_channels();
    return 0;
}
