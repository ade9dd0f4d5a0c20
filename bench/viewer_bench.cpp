// The viewer with decks of the largest size: loading one (against a plain
// parse of its numbers), loading and drawing it the first time, and one
// redraw.  Both forms of the deck are loaded, since the blank form goes
// through the scratch file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.hpp"
#include "console/console.hpp"
#include "viewer/deck.hpp"
#include "viewer/view.hpp"
#include "viewer/viewer.hpp"
#include "viewer/wire_screen.hpp"

namespace {

// Times the viewer without a user, on a display whose one override refuses to give keys. Each
// benchmark sets up a WorkDirectory, writes the decks, builds one Bench and names a deck in
// NECNAME before load_deck; first_display needs that load, and redraw follows both. The same Bench
// serves the whole timing loop, so later passes load over a scene that already holds a deck.
class NullDisplay : public console::Display {
public:
    // Returning no key would leave Console::wait_key and read_typed_line looping for good, so
    // asking for a key throws instead.
    std::optional<console::Key> read_key(bool) override { throw console::ProgramEnd{3}; }
};

struct Bench {
    NullDisplay display;
    console::Console console{display};
    std::unique_ptr<viewer::Scene> show = std::make_unique<viewer::Scene>();
    // Members are built in the order they are declared, and this one binds to the console and the
    // scene, so it has to stay below both.
    viewer::Viewer v{console, *show};
    Bench() { show->DEG = viewer::degree(); }
};

// The peer of loading: the whole file read, and every number in it
// converted by std::from_chars.
float parse_every_number(const char* name) {
    std::string text;
    std::FILE* f = std::fopen(name, "rb");
    if (f == nullptr) std::abort();
    char block[65536];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, f)) > 0;)
        text.append(block, got);
    std::fclose(f);
    float sum = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\r' || *p == '\n')) ++p;
        // A token such as GW fails to convert and adds nothing. One with commas, 1,2,3, would add
        // only its 1, since p then jumps to the token's end, so this count suits only the blank
        // form.
        const char* stop = p;
        while (stop < end && *stop != ' ' && *stop != '\r' && *stop != '\n') ++stop;
        float v = 0;
        if (std::from_chars(p, stop, v).ec == std::errc{}) sum += v;
        p = stop;
    }
    return sum;
}

// Takes a copy, so sorting leaves the caller's samples in order. An even count gives the upper
// middle value: of 4 samples, the third smallest.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Side by side in one run, turn about: the ratio of the medians.
void BM_LoadBlankDeckAgainstFromChars(benchmark::State& state) {
    bench::WorkDirectory dir;
    bench::write_thousand_wire_decks();
    Bench b;
    b.show->NECNAME = "BLANK.NEC";
    using Clock = std::chrono::steady_clock;
    std::vector<double> load, parse;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        viewer::load_deck(b.v);
        // One reading both ends the load and starts the parse, so nothing falls between the two
        // spans.
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(parse_every_number("BLANK.NEC"));
        const auto t2 = Clock::now();
        load.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        parse.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    // Checked after the loop to keep it out of the timing; a deck cut short would otherwise pass
    // for a fast load.
    if (b.show->NWIRES != viewer::max_wires) state.SkipWithError("deck not loaded");
    state.counters["load_us"] = median(load);
    state.counters["from_chars_us"] = median(parse);
    state.counters["ratio"] = median(load) / median(parse);
}
BENCHMARK(BM_LoadBlankDeckAgainstFromChars)->Unit(benchmark::kMicrosecond);

void load_and_first_draw(benchmark::State& state, const char* deck) {
    bench::WorkDirectory dir;
    bench::write_thousand_wire_decks();
    Bench b;
    b.show->NECNAME = deck;
    for (auto _ : state) {
        viewer::load_deck(b.v);
        viewer::first_display(b.v);
        benchmark::DoNotOptimize(b.console.canvas().pixels());
    }
    if (b.show->NWIRES != viewer::max_wires) state.SkipWithError("deck not loaded");
}

void BM_LoadAndFirstDrawBlankDeck(benchmark::State& state) {
    load_and_first_draw(state, "BLANK.NEC");
}
BENCHMARK(BM_LoadAndFirstDrawBlankDeck)->Unit(benchmark::kMillisecond);

void BM_LoadAndFirstDrawCommaDeck(benchmark::State& state) {
    load_and_first_draw(state, "COMMA.NEC");
}
BENCHMARK(BM_LoadAndFirstDrawCommaDeck)->Unit(benchmark::kMillisecond);

void BM_Redraw1000Wires(benchmark::State& state) {
    bench::WorkDirectory dir;
    bench::write_thousand_wire_decks();
    Bench b;
    b.show->NECNAME = "COMMA.NEC";
    // Loading and the first drawing stay outside the loop, so only redraw is timed.
    viewer::load_deck(b.v);
    viewer::first_display(b.v);
    for (auto _ : state) {
        viewer::redraw(b.v);
        benchmark::DoNotOptimize(b.console.canvas().pixels());
    }
}
BENCHMARK(BM_Redraw1000Wires)->Unit(benchmark::kMicrosecond);

}  // namespace
