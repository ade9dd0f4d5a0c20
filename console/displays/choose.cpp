// The choice of display at start, and the start-up failures that end the
// program before any screen is shown.
#include "console/displays/choose.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "console/command_line.hpp"
#include "console/displays/script.hpp"
#include "console/displays/terminal.hpp"
#ifdef KORVA_WINDOW
#include "console/modules.hpp"
#endif
#include "system/signals.hpp"

namespace console {

namespace {

#ifdef KORVA_WINDOW
constexpr bool window_built_in = true;
constexpr const char* window_module = "libkorva-window.so";
#else
constexpr bool window_built_in = false;
#endif

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A graphical display is there to open a window on, or SDL has been told
// which video driver to use.
bool graphical_display() {
    return !environment("DISPLAY").empty() || !environment("WAYLAND_DISPLAY").empty() ||
           !environment("SDL_VIDEODRIVER").empty();
}

// A standard descriptor closed at start would go to the first file the
// program opens, and the screens into that file: each is held by /dev/null,
// opened for reading only, so that a write to it fails as it should.
void hold_standard_descriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int held = ::open("/dev/null", O_RDONLY);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}

#ifdef KORVA_WINDOW
// The window display from its module.
std::unique_ptr<Display> open_window(const std::string& title) {
    std::string why;
    using Open = Display* (*)(const char*, char*, std::size_t);
    const auto open = reinterpret_cast<Open>(module_entry(window_module, "korva_open_window", why));
    if (open == nullptr) throw std::runtime_error(why);
    char reason[256] = "";
    Display* window = open(title.c_str(), reason, sizeof reason);
    if (window == nullptr) throw std::runtime_error(reason);
    return std::unique_ptr<Display>(window);
}
#endif

// Why the keys come from a script, for the line that tells its end.
std::string script_reason(const std::string& asked, const CommandLine& line) {
    if (asked.empty()) return "script mode, since standard input is not a terminal";
    if (!line.display.empty()) return "script mode, asked for by --display=script";
    return "script mode, asked for by KORVA_DISPLAY=script";
}

[[noreturn]] void cannot_start(const std::string& program, const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", program.c_str(), why.c_str());
    std::exit(1);
}

}  // namespace

std::unique_ptr<Display> choose_display(std::string_view program_name, const CommandLine& line) {
    const std::string program(program_name);
    hold_standard_descriptors();
    // Before any display, so that no library puts its own handlers first.
    sys::handle_ending_signals();
    const std::string asked = environment("KORVA_DISPLAY");
    if (!asked.empty() && !known_display(asked)) {
        cannot_start(program, "KORVA_DISPLAY must be window, terminal or script");
    }
    std::string choice = asked;
    if (choice.empty()) {
        if (!::isatty(STDIN_FILENO)) {
            choice = "script";
        } else {
            choice = window_built_in && graphical_display() ? "window" : "terminal";
        }
    }
    if (choice == "window") {
#ifdef KORVA_WINDOW
        try {
            return open_window(window_title(program, line.file));
        } catch (const std::runtime_error& error) {
            if (!asked.empty()) cannot_start(program, std::string("no window: ") + error.what());
            choice = "terminal";
        }
#else
        cannot_start(program,
                     "the window display is not built in (build it with libsdl2-dev installed)");
#endif
    }
    if (choice == "terminal") {
        if (!::isatty(STDIN_FILENO)) cannot_start(program, "standard input is not a terminal");
        return std::make_unique<TerminalDisplay>(STDIN_FILENO, STDOUT_FILENO);
    }
    auto script =
        std::make_unique<ScriptDisplay>(STDIN_FILENO, stdout, program, script_reason(asked, line));
    if (const std::string folder = environment("KORVA_SNAPSHOTS"); !folder.empty()) {
        script->save_pictures(folder, program);
    }
    return script;
}

}  // namespace console
