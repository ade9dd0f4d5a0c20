// The main loop of both programs: one place after another, jumps from hot
// keys, and the error trap.
#pragma once

#include <new>

#include "console/console.hpp"
#include "console/programs.hpp"
#include "console/runtime_error.hpp"

namespace console {

// Thrown by a hot-key handler to continue at another place of the program.
template <class Place>
struct Jump {
    Place to;
};

// One place; running out of memory on the way is the run-time error
// "Out of memory", which the trap takes like any other.
template <class Place, class Step>
Place run_one_place(Step& step, Place place) {
    try {
        return step(place);
    } catch (const std::bad_alloc&) {
        raise(ErrorCode::OutOfMemory);
    }
}

// The display is shut; a run whose display lost its output ends with the
// status that says so, whatever else it was to do.
inline Outcome finish_run(Console& console, Outcome outcome) {
    console.display().finish(console.canvas());
    if (console.display().output_lost()) return {lost_output_status, {}};
    return outcome;
}

// Runs the places of a program from `first`, one dialogue at a time, until
// the program ends.  A run-time error goes to `trap_target` once the trap is
// armed; before that it ends the program with its message.
template <class Place, class Step>
Outcome run_places(Console& console, Place first, Place trap_target, Step step) {
    Place next = first;
    for (;;) {
        try {
            try {
                next = run_one_place(step, next);
            } catch (const RuntimeError& error) {
                console.discard_all_channels();
                if (!console.trap_armed()) {
                    console.show_fatal_error(error);
                    throw ProgramEnd{0};
                }
                next = trap_target;
            } catch (const Jump<Place>& jump) {
                console.discard_all_channels();
                next = jump.to;
            }
        } catch (const ProgramEnd& end) {
            console.discard_all_channels();
            return finish_run(console, {end.status, {}});
        } catch (const ProgramStart& start) {
            return finish_run(console, {0, start.path});
        } catch (const RuntimeError&) {
            // A failure while showing a fatal error: nothing more can be
            // shown, and the run ends as a fatal error does.
            console.discard_all_channels();
            return finish_run(console, {0, {}});
        }
    }
}

}  // namespace console
