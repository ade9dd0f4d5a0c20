// The SDL2 side of the window display: the window and its renderer, the
// translation of SDL's keys into ours, and when to present a frame.
//
// A frame is presented when the program waits for a key with none left to
// take, and during long output once the screen has been changed for a
// frame (FrameTimer), so that the window keeps up with the user without
// spending the program's time on frames nobody can see, and never shows a
// screen half-built.  A frame that would show what the window shows
// already is not presented.  The events are taken from SDL whenever a frame
// is presented or a hot key is looked for, so the window stays responsive
// while the program is busy.
#include "console/displays/window.hpp"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <stdexcept>

#include "console/displays/palette.hpp"

namespace console {

namespace {

using Clock = FrameTimer::Clock;
constexpr auto blink_interval = std::chrono::milliseconds(265);

std::optional<Key> special_key(const SDL_Keysym& sym) {
    const bool num_lock = (sym.mod & KMOD_NUM) != 0;
    switch (sym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return keys::Enter;
        case SDLK_ESCAPE: return keys::Esc;
        case SDLK_BACKSPACE: return keys::Backspace;
        case SDLK_TAB: return Key{'\t', 0};
        case SDLK_F1: return keys::F1;
        case SDLK_F10: return keys::F10;
        case SDLK_UP: return keys::Up;
        case SDLK_DOWN: return keys::Down;
        case SDLK_LEFT: return keys::Left;
        case SDLK_RIGHT: return keys::Right;
        case SDLK_PAGEUP: return keys::PgUp;
        case SDLK_PAGEDOWN: return keys::PgDn;
        default: break;
    }
    // Without Num Lock the keypad is a second set of arrows.
    if (!num_lock) {
        switch (sym.sym) {
            case SDLK_KP_8: return keys::Up;
            case SDLK_KP_2: return keys::Down;
            case SDLK_KP_4: return keys::Left;
            case SDLK_KP_6: return keys::Right;
            case SDLK_KP_9: return keys::PgUp;
            case SDLK_KP_3: return keys::PgDn;
            default: break;
        }
    }
    return std::nullopt;
}

// Typed text arrives as UTF-8; our text is single bytes up to U+00FF.
void add_typed_text(const char* utf8, std::deque<Key>& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p != 0) {
        unsigned code = *p;
        int extra = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : 0;
        if (extra > 0) code &= 0x3F >> extra;
        ++p;
        for (; extra > 0 && (*p & 0xC0) == 0x80; --extra, ++p) code = (code << 6) | (*p & 0x3F);
        if ((code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code <= 0xFF)) {
            out.push_back(Key{static_cast<char>(code), 0});
        }
    }
}

}  // namespace

struct WindowDisplay::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int scale = 2;
    std::vector<std::uint32_t> frame = std::vector<std::uint32_t>(Canvas::width * Canvas::height);

    std::deque<Key> keys;
    bool closed = false;
    const Canvas* canvas = nullptr;
    FrameTimer frames;
    bool exposed = true;  // the window's picture is lost: present whatever it shows
    std::uint64_t polled_generation = ~0ull;
    std::uint64_t presents = 0;

    bool cursor_visible = false;
    int cursor_row = 1, cursor_column = 1;
    bool blink_on = true;
    Clock::time_point next_blink{};

    // What the last frame presented showed, to tell whether the next one
    // differs.
    struct Shown {
        std::vector<std::uint8_t> pixels;
        std::uint8_t colour0 = 0;
        bool cursor = false;
        int cursor_row = 0, cursor_column = 0;
        std::uint64_t epoch = 0;  // the canvas's, when it was presented
        const Canvas* canvas = nullptr;
    } shown;

    Impl(const std::string& title, Clock::duration frame_time);
    ~Impl() { close(); }
    void close();
    void handle(const SDL_Event& event);
    void pump();
    bool changed_since_shown();
    void present();
    void draw();
};

WindowDisplay::Impl::Impl(const std::string& title, Clock::duration frame_time)
    : frames(frame_time) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(SDL_GetError());
    // With no screen SDL falls back to drivers that show nothing; those
    // are for tests, which ask for them by name.
    const std::string driver = SDL_GetCurrentVideoDriver();
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && (wanted == nullptr || driver != wanted)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("no graphical display");
    }
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        while (scale > 1 &&
               (Canvas::width * scale > usable.w || Canvas::height * scale > usable.h)) {
            --scale;
        }
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              Canvas::width * scale, Canvas::height * scale, SDL_WINDOW_RESIZABLE);
    if (window != nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer != nullptr) {
        // Letterboxed at a whole factor, so that the pixels stay even.
        SDL_RenderSetLogicalSize(renderer, Canvas::width, Canvas::height);
        SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    Canvas::width, Canvas::height);
    }
    if (texture == nullptr) {
        const std::string error = SDL_GetError();
        close();
        throw std::runtime_error(error);
    }
    SDL_StartTextInput();
}

void WindowDisplay::Impl::close() {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    const bool was_open = window != nullptr || renderer != nullptr;
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    if (was_open) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowDisplay::Impl::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: closed = true; break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                exposed = true;
            }
            break;
        case SDL_KEYDOWN:
            if (std::optional<Key> key = special_key(event.key.keysym)) keys.push_back(*key);
            break;
        case SDL_TEXTINPUT: add_typed_text(event.text.text, keys); break;
        default: break;
    }
}

void WindowDisplay::Impl::pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
}

// Copies the canvas, and the cursor while it blinks on, into the texture
// and draws it letterboxed.
void WindowDisplay::Impl::draw() {
    if (canvas != nullptr) {
        std::uint32_t colour[16];
        for (int i = 0; i < 16; ++i) {
            const Rgb c = pc_palette[canvas->shown(static_cast<std::uint8_t>(i))];
            colour[i] = 0xFF000000u | (c.r << 16) | (c.g << 8) | c.b;
        }
        const std::uint8_t* p = canvas->pixels();
        for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = colour[p[i] & 15];
        if (cursor_visible && blink_on) {
            // An underline two pixels high at the foot of the cell, in the
            // colour of the text just before it.
            const int h = canvas->cell_height();
            const Cell& before =
                canvas->cell(cursor_row, cursor_column > 1 ? cursor_column - 1 : 1);
            const std::uint32_t c = colour[before.ch != 0 ? before.fg & 15 : 15];
            const int x0 = (cursor_column - 1) * 8, y0 = cursor_row * h - 2;
            for (int y = y0; y < y0 + 2; ++y) {
                for (int x = x0; x < x0 + 8; ++x) frame[y * Canvas::width + x] = c;
            }
        }
    }
    // A frame SDL fails to draw is lost; the next one draws the whole
    // canvas again.
    SDL_UpdateTexture(texture, nullptr, frame.data(), Canvas::width * 4);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
}

// Compares only the pixel rows changed since the last frame presented.
bool WindowDisplay::Impl::changed_since_shown() {
    const bool cursor = cursor_visible && blink_on;
    if (canvas == nullptr) return false;
    bool changed =
        exposed || canvas != shown.canvas || canvas->colour0() != shown.colour0 ||
        cursor != shown.cursor ||
        (cursor && (cursor_row != shown.cursor_row || cursor_column != shown.cursor_column));
    shown.pixels.resize(frame.size());
    const std::uint8_t* p = canvas->pixels();
    for (int y = 0; y < Canvas::height; ++y) {
        if (shown.canvas == canvas && !canvas->rows_changed_since(y, y, shown.epoch)) continue;
        std::uint8_t* row = &shown.pixels[static_cast<std::size_t>(y) * Canvas::width];
        const std::uint8_t* now = p + static_cast<std::size_t>(y) * Canvas::width;
        if (std::memcmp(row, now, Canvas::width) != 0) {
            std::memcpy(row, now, Canvas::width);
            changed = true;
        }
    }
    shown.canvas = canvas;
    shown.epoch = canvas->look();
    shown.colour0 = canvas->colour0();
    shown.cursor = cursor;
    shown.cursor_row = cursor_row;
    shown.cursor_column = cursor_column;
    return changed;
}

void WindowDisplay::Impl::present() {
    frames.shown();
    if (!changed_since_shown()) return;
    exposed = false;
    draw();
    SDL_RenderPresent(renderer);
    ++presents;
}

WindowDisplay::WindowDisplay(const std::string& title, FrameTimer::Clock::duration frame_time)
    : impl_(std::make_unique<Impl>(title, frame_time)) {}

WindowDisplay::~WindowDisplay() = default;

int WindowDisplay::scale() const { return impl_->scale; }

std::uint64_t WindowDisplay::presents() const { return impl_->presents; }

std::optional<Key> WindowDisplay::read_key(bool wait) {
    Impl& w = *impl_;
    if (w.window == nullptr) throw ProgramEnd{0};
    for (;;) {
        w.pump();
        if (w.closed) throw ProgramEnd{0};
        const Clock::time_point now = Clock::now();
        if (w.cursor_visible && now >= w.next_blink) {
            w.blink_on = !w.blink_on;
            w.next_blink = now + blink_interval;
            w.frames.changed(now);
        }
        // Keys already there are taken without a frame between them.
        if (!w.keys.empty()) {
            if (w.frames.due(now)) w.present();
            const Key key = w.keys.front();
            w.keys.pop_front();
            return key;
        }
        if (w.frames.dirty() || w.exposed) w.present();
        if (!wait) {
            // A program polling in a loop with nothing new to show is idle:
            // give the time back rather than spin.
            const std::uint64_t generation = w.canvas ? w.canvas->generation() : 0;
            if (generation == w.polled_generation) SDL_Delay(1);
            w.polled_generation = generation;
            w.pump();
            if (w.keys.empty()) return std::nullopt;
            continue;
        }
        int timeout = -1;
        if (w.cursor_visible) {
            timeout = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(w.next_blink - now).count());
            if (timeout < 1) timeout = 1;
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeout)) w.handle(event);
    }
}

std::optional<Key> WindowDisplay::take_hot_key(const Key& f1, const Key& f10) {
    Impl& w = *impl_;
    if (w.window == nullptr) return std::nullopt;
    w.pump();
    if (w.closed) throw ProgramEnd{0};
    for (auto it = w.keys.begin(); it != w.keys.end(); ++it) {
        if (*it == f1 || *it == f10) {
            const Key key = *it;
            w.keys.erase(it);
            return key;
        }
    }
    return std::nullopt;
}

void WindowDisplay::show(const Canvas& canvas) {
    Impl& w = *impl_;
    if (w.window == nullptr) return;
    w.canvas = &canvas;
    if (w.frames.changed(Clock::now())) {
        w.pump();
        if (w.closed) throw ProgramEnd{0};
        w.present();
    }
}

void WindowDisplay::line_cursor(const Canvas& canvas, bool visible, int row, int column) {
    Impl& w = *impl_;
    w.canvas = &canvas;
    w.cursor_visible = visible;
    w.cursor_row = row;
    w.cursor_column = column;
    // Each key typed shows the cursor at once and starts its blink again.
    w.blink_on = true;
    w.next_blink = Clock::now() + blink_interval;
    w.frames.changed(Clock::now());
}

void WindowDisplay::finish(const Canvas& /*canvas*/) { impl_->close(); }

WindowDisplay::Frame WindowDisplay::read_back() {
    Impl& w = *impl_;
    Frame f;
    if (w.renderer == nullptr) return f;
    w.draw();
    SDL_GetRendererOutputSize(w.renderer, &f.width, &f.height);
    f.pixels.resize(static_cast<std::size_t>(f.width) * f.height);
    // The logical size would clip the read to the canvas; read the output.
    SDL_RenderSetLogicalSize(w.renderer, 0, 0);
    SDL_RenderSetViewport(w.renderer, nullptr);
    SDL_RenderReadPixels(w.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, f.pixels.data(),
                         f.width * 4);
    SDL_RenderSetLogicalSize(w.renderer, Canvas::width, Canvas::height);
    for (std::uint32_t& p : f.pixels) p &= 0xFFFFFFu;
    return f;
}

}  // namespace console

// The module's entry point, looked up by choose_display once it has loaded
// the module: a window, or nothing and the reason in `why`.
extern "C" console::Display* korva_open_window(const char* title, char* why, std::size_t why_size) {
    try {
        return new console::WindowDisplay(title);
    } catch (const std::exception& error) {
        std::snprintf(why, why_size, "%s", error.what());
        return nullptr;
    }
}
