// The viewer with a deck of the largest size: loading it and drawing it the
// first time, and one redraw.  Both forms of the deck are loaded, since the
// blank form goes through the scratch file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "console/console.hpp"
#include "viewer/deck.hpp"
#include "viewer/view.hpp"
#include "viewer/viewer.hpp"
#include "viewer/wire_screen.hpp"

namespace {

class NullDisplay : public console::Display {
public:
    std::optional<console::Key> read_key(bool) override { throw console::ProgramEnd{3}; }
};

// A directory of its own holding a 1000-wire deck in both forms: wires in
// a spiral, so that lines of every direction and length are drawn.
class DeckDirectory {
public:
    DeckDirectory() {
        previous_ = std::filesystem::current_path();
        std::string tmpl = (std::filesystem::temp_directory_path() / "korva-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
        path_ = tmpl;
        std::filesystem::current_path(path_);
        std::ofstream blank("BLANK.NEC", std::ios::binary), comma("COMMA.NEC", std::ios::binary);
        blank << "CM 1000 wires\r\nCE\r\n";
        comma << "CM,1000 wires\r\nCE,\r\n";
        for (int n = 1; n <= viewer::max_wires; ++n) {
            const double a = n * 0.05, r = 1 + n * 0.01;
            const std::string fields =
                std::to_string(n) + " 11 " + std::to_string(r * std::cos(a)) + " " +
                std::to_string(r * std::sin(a)) + " " + std::to_string(n * 0.002) + " " +
                std::to_string(-r * std::cos(a)) + " " + std::to_string(-r * std::sin(a)) +
                " 0.5 0.001";
            blank << "GW " << fields << "\r\n";
            std::string with_commas = fields;
            for (char& c : with_commas) c = c == ' ' ? ',' : c;
            comma << "GW," << with_commas << "\r\n";
        }
        blank << "GS 0 0 1\r\nGE 0\r\nEN\r\n";
        comma << "GS,0,0,1\r\nGE,0\r\nEN\r\n";
    }
    ~DeckDirectory() {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        std::filesystem::remove_all(path_, ec);
    }

private:
    std::filesystem::path path_, previous_;
};

struct Bench {
    NullDisplay display;
    console::Console console{display};
    std::unique_ptr<viewer::Scene> show = std::make_unique<viewer::Scene>();
    viewer::Viewer v{console, *show};
    Bench() { show->DEG = viewer::degree(); }
};

void load_and_first_draw(benchmark::State& state, const char* deck) {
    DeckDirectory dir;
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
    DeckDirectory dir;
    Bench b;
    b.show->NECNAME = "COMMA.NEC";
    viewer::load_deck(b.v);
    viewer::first_display(b.v);
    for (auto _ : state) {
        viewer::redraw(b.v);
        benchmark::DoNotOptimize(b.console.canvas().pixels());
    }
}
BENCHMARK(BM_Redraw1000Wires)->Unit(benchmark::kMicrosecond);

}  // namespace
