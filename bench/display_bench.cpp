// The real displays: the bytes the terminal display sends for the designer's
// main menu and for one key on the viewer's wire screen, and the window's
// time from a key press to the frame presented (under SDL's offscreen
// driver, so a software-drawn frame; a real screen does no worse).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/console.hpp"
#include "console/displays/terminal.hpp"
#include "console/displays/window.hpp"
#include "designer/shell/places.hpp"
#include "viewer/deck.hpp"
#include "viewer/view.hpp"
#include "viewer/viewer.hpp"
#include "viewer/wire_screen.hpp"

namespace {

// Gives its keys in turn, painting the canvas for a terminal each time the
// program waits, as the terminal display does.
class PaintingDisplay : public console::Display {
public:
    std::deque<console::Key> keys;
    console::TerminalPainter painter;
    std::size_t last_bytes = 0;

    std::optional<console::Key> read_key(bool) override {
        if (canvas_ != nullptr) last_bytes = painter.paint(*canvas_, std::nullopt).size();
        if (keys.empty()) throw console::ProgramEnd{3};
        const console::Key k = keys.front();
        keys.pop_front();
        return k;
    }
    void show(const console::Canvas& canvas) override { canvas_ = &canvas; }

private:
    const console::Canvas* canvas_ = nullptr;
};

void BM_TerminalMainMenuFullScreen(benchmark::State& state) {
    PaintingDisplay display;
    console::Console c(display);
    designer::Design design;
    display.keys = {console::Key{'N', 0}, console::Key{'N', 0}};
    designer::run_designer(c, design);  // ends at the main menu, out of keys
    std::size_t bytes = 0;
    for (auto _ : state) {
        display.painter.invalidate();
        bytes = display.painter.paint(c.canvas(), std::nullopt).size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TerminalMainMenuFullScreen)->Unit(benchmark::kMicrosecond);

// A 12-element log-periodic array, in the shape the designer writes.
class DeckDirectory {
public:
    DeckDirectory() {
        previous_ = std::filesystem::current_path();
        std::string tmpl = (std::filesystem::temp_directory_path() / "korva-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
        path_ = tmpl;
        std::filesystem::current_path(path_);
        std::ofstream deck("LPDA.NEC", std::ios::binary);
        deck << "CM twelve elements\r\nCE\r\n";
        double x = 0, half = 215;
        for (int n = 1; n <= 12; ++n) {
            deck << "GW " << n << " 15 " << x << " " << -half << " 0 " << x << " " << half
                 << " 0 .375\r\n";
            x += half * 0.68;
            half *= 0.9;
        }
        deck << "GS 0 0 .0254\r\nGE 0\r\nEN\r\n";
    }
    ~DeckDirectory() {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        std::filesystem::remove_all(path_, ec);
    }

private:
    std::filesystem::path path_, previous_;
};

void BM_TerminalViewerOneKey(benchmark::State& state) {
    DeckDirectory dir;
    PaintingDisplay display;
    console::Console c(display);
    auto show = std::make_unique<viewer::Scene>();
    viewer::Viewer v{c, *show};
    show->DEG = viewer::degree();
    show->NECNAME = "LPDA.NEC";
    viewer::load_deck(v);
    std::size_t most = 0, total = 0, keys = 0;
    const console::Key turns[] = {console::keys::Left, console::keys::Up, console::Key{'+', 0},
                                  console::keys::PgUp};
    for (auto _ : state) {
        // The wire screen is painted when the program first waits; what it
        // sends when it next waits is the cost of the key.  Esc leaves.
        display.keys = {turns[keys % 4], console::keys::Esc};
        viewer::wire_screen(v);
        most = std::max(most, display.last_bytes);
        total += display.last_bytes;
        ++keys;
    }
    if (show->NWIRES != 12) state.SkipWithError("deck not loaded");
    state.counters["bytes_per_key"] = static_cast<double>(total) / static_cast<double>(keys);
    state.counters["most_bytes"] = static_cast<double>(most);
}
BENCHMARK(BM_TerminalViewerOneKey)->Unit(benchmark::kMicrosecond);

void BM_WindowKeyToFrame(benchmark::State& state) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    console::WindowDisplay display("korva27");
    console::Console c(display);
    c.set_colours(15, 9);
    for (auto _ : state) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.text[0] = 'x';
        SDL_PushEvent(&e);
        const std::string key = c.wait_key();
        c.put_text(key);
        // Waiting for the next key presents the frame.
        c.poll_key();
    }
}
BENCHMARK(BM_WindowKeyToFrame)->Unit(benchmark::kMillisecond);

}  // namespace
