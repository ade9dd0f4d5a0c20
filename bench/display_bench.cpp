// The real displays, a key at a time: the bytes the terminal display sends
// over a pseudo-terminal for the designer's first screens and for keys on a
// thousand-wire wire screen, each against the least its changed cells need
// (the ratio to 1.3 times that and 16 bytes is to stay at or below 1); the
// frames the window presents for those keys (under SDL's offscreen driver);
// a long paste into a prompt on the terminal; the painter's cost for a whole
// screen; and the window's time from a key press to the frame presented.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.hpp"
#include "console/console.hpp"
#include "console/displays/terminal.hpp"
#include "console/displays/window.hpp"
#include "designer/shell/places.hpp"
#include "tests/support/terminal_run.hpp"
#include "tests/support/terminal_screen.hpp"
#include "tests/support/window_run.hpp"
#include "viewer/viewer.hpp"

namespace {

using testing_support::TerminalRun;

// The frame's bytes, its ideal and their ratio to the limit, as counters.
void count_frame(benchmark::State& state, const std::string& name,
                 const TerminalRun::Frame& frame) {
    const std::size_t ideal = testing_support::changed_cells_ideal(frame.before, frame.after);
    state.counters[name + "_bytes"] = static_cast<double>(frame.bytes.size());
    state.counters[name + "_ideal"] = static_cast<double>(ideal);
    state.counters[name + "_vs_limit"] = static_cast<double>(frame.bytes.size()) /
                                         static_cast<double>(testing_support::lean_limit(ideal));
}

struct NamedFrame {
    const char* name;
    std::size_t index;
};

// The frames named, as counters, once the run gave as many frames as it should.
void count_frames(benchmark::State& state, const std::vector<TerminalRun::Frame>& frames,
                  std::size_t expected, const char* short_of,
                  std::initializer_list<NamedFrame> named) {
    if (frames.size() != expected) return state.SkipWithError(short_of);
    for (const NamedFrame& f : named) count_frame(state, f.name, frames[f.index]);
}

void BM_TerminalBytesDesigner(benchmark::State& state) {
    bench::WorkDirectory dir;
    std::vector<TerminalRun::Frame> frames;
    for (auto _ : state) {
        TerminalRun run(25, {"N", "N", "x", "P"});
        console::Console c(run.display());
        designer::Design design;
        designer::run_designer(c, design);
        frames = run.frames();
    }
    count_frames(state, frames, 5, "not five frames",
                 {{"first_screen", 0}, {"main_menu", 2}, {"x_at_menu", 3}, {"p_refusal", 4}});
}
BENCHMARK(BM_TerminalBytesDesigner)->Unit(benchmark::kMillisecond)->Iterations(3);

// The viewer's start screen, the listing, the name typed, the wire screen,
// a turn to the left, and a key the wire screen does not know.
void BM_TerminalBytesViewer(benchmark::State& state) {
    bench::WorkDirectory dir;
    bench::write_thousand_wire_decks();
    std::vector<TerminalRun::Frame> frames;
    for (auto _ : state) {
        TerminalRun run(43, {"\r", "B", "L", "A", "N", "K", "\r", "\x1b[D", "j"});
        console::Console c(run.display());
        auto scene = std::make_unique<viewer::Scene>();
        viewer::run_viewer(c, *scene);
        frames = run.frames();
    }
    count_frames(state, frames, 10, "not ten frames",
                 {{"first_screen", 0}, {"wire_screen", 7}, {"turn", 8}, {"unknown_key", 9}});
}
BENCHMARK(BM_TerminalBytesViewer)->Unit(benchmark::kMillisecond)->Iterations(3);

// Text pasted into a prompt of the terminal display all at once, then
// Enter: the time until the line is read.
void BM_TerminalPaste(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    std::string paste(size, ' ');
    for (std::size_t i = 0; i < size; ++i) paste[i] = static_cast<char>('a' + i % 26);
    paste += '\r';
    for (auto _ : state) {
        int master = -1, slave = -1;
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        if (::openpty(&master, &slave, nullptr, nullptr, &ws) != 0) std::abort();
        std::atomic<bool> done = false;
        std::thread drain([&] {
            char buffer[65536];
            while (!done) {
                pollfd p{master, POLLIN, 0};
                if (::poll(&p, 1, 10) > 0 && ::read(master, buffer, sizeof buffer) <= 0) break;
            }
        });
        {
            console::TerminalDisplay terminal(slave, slave);
            console::Console c(terminal);
            c.put_text("Name: ");
            std::thread typist([&] {
                for (std::size_t at = 0; at < paste.size();) {
                    const ssize_t n = ::write(master, paste.data() + at, paste.size() - at);
                    if (n <= 0) break;
                    at += static_cast<std::size_t>(n);
                }
            });
            const auto t0 = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(c.ask_text(""));
            const auto t1 = std::chrono::steady_clock::now();
            typist.join();
            state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
            terminal.finish(c.canvas());
        }
        done = true;
        drain.join();
        ::close(master);
        ::close(slave);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_TerminalPaste)
    ->Arg(1 << 16)
    ->Arg(1 << 20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The same keys on the window display: frames presented for each.
void BM_WindowFramesViewer(benchmark::State& state) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    bench::WorkDirectory dir;
    bench::write_thousand_wire_decks();
    auto key = [](SDL_Keycode sym) {
        return [sym] {
            SDL_Event e{};
            e.type = SDL_KEYDOWN;
            e.key.state = SDL_PRESSED;
            e.key.keysym.sym = sym;
            SDL_PushEvent(&e);
        };
    };
    auto text = [](const char* t) {
        return [t] {
            SDL_Event e{};
            e.type = SDL_TEXTINPUT;
            std::strncpy(e.text.text, t, sizeof e.text.text - 1);
            SDL_PushEvent(&e);
        };
    };
    std::uint64_t first = 0, wire = 0, turn = 0, unknown = 0;
    for (auto _ : state) {
        testing_support::WindowRun window({key(SDLK_RETURN), text("B"), text("L"), text("A"),
                                           text("N"), text("K"), key(SDLK_RETURN), key(SDLK_LEFT),
                                           text("j")});
        {
            console::Console c(window);
            auto scene = std::make_unique<viewer::Scene>();
            viewer::run_viewer(c, *scene);
        }
        if (window.waits() != 10) return state.SkipWithError("not ten waits");
        first = window.presents_before(0);
        wire = window.presents_before(7);
        turn = window.presents_before(8);
        unknown = window.presents_before(9);
    }
    state.counters["first_screen_frames"] = static_cast<double>(first);
    state.counters["wire_screen_frames"] = static_cast<double>(wire);
    state.counters["turn_frames"] = static_cast<double>(turn);
    state.counters["unknown_key_frames"] = static_cast<double>(unknown);
}
BENCHMARK(BM_WindowFramesViewer)->Unit(benchmark::kMillisecond)->Iterations(3);

// Gives no keys: the designer runs to its first wait.
class NoKeys : public console::Display {
public:
    std::optional<console::Key> read_key(bool) override { throw console::ProgramEnd{3}; }
};

void BM_TerminalPaintWholeScreen(benchmark::State& state) {
    NoKeys display;
    console::Console c(display);
    designer::Design design;
    designer::run_designer(c, design);  // the title screen
    console::TerminalPainter painter;
    std::size_t bytes = 0;
    for (auto _ : state) {
        painter.invalidate();
        bytes = painter.paint(c.canvas(), std::nullopt).size();
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TerminalPaintWholeScreen)->Unit(benchmark::kMicrosecond);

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
