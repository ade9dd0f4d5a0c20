// What a display does for the console: give key presses and show the canvas.
// One implementation per front end lives in console/displays/.
#pragma once

#include <optional>

#include "console/canvas.hpp"
#include "console/keys.hpp"

namespace console {

class Display {
public:
    virtual ~Display() = default;

    // The next key press.  With wait set, blocks until there is one;
    // otherwise returns nothing when no key is waiting.  A display that will
    // never give another key (a spent script, a closed window, a terminal
    // that hung up) throws ProgramEnd instead, waiting or not.
    virtual std::optional<Key> read_key(bool wait) = 0;

    // A hot key pressed while the program was busy, taken out of the input
    // so that it acts at once.  Displays that see keys only when they are
    // read (the script) have none.
    virtual std::optional<Key> take_hot_key(const Key& /*f1*/, const Key& /*f10*/) { return {}; }

    // The canvas has changed and may be shown.
    virtual void show(const Canvas&) {}
    // Shows or hides the cursor of a line being typed.
    virtual void line_cursor(const Canvas&, bool /*visible*/, int /*row*/, int /*column*/) {}
    // The screen is about to be cleared or the text grid set again.
    virtual void before_clear(const Canvas&) {}
    // The program is ending (or handing over to the other program).
    virtual void finish(const Canvas&) {}
    // Whether what was to be shown could not be (a write error on the
    // script's output): the run then ends with lost_output_status.
    virtual bool output_lost() const { return false; }
};

// Thrown from a display or a service when the program must end now with
// the given exit status (end_program, a closed window, a spent script).
struct ProgramEnd {
    int status = 0;
};

// The exit status of a run whose display lost its output.
inline constexpr int lost_output_status = 4;

}  // namespace console
