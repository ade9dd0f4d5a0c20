// The start screen, the choice of a deck and the exit screen.
#include "viewer/text_screens.hpp"

#include "viewer/view.hpp"

namespace viewer {

namespace {

// A fresh screen of 25 rows, white on light blue.
void new_text_screen(console::Console& c) {
    c.clear_screen();
    // The wire view sets 43 rows, so a text screen that follows it has to set its own again.
    c.set_text_rows(25);
    c.set_graphics_screen();
    c.set_colours(15, 9);
}

}  // namespace

Place start_up(Viewer& v) {
    console::Console& c = v.console;
    // turn_of multiplies both angles by DEG, so it must be set before any wire is projected.
    v.scene.DEG = degree();
    c.arm_error_trap();
    new_text_screen(c);
    c.put_text(" ", true);
    c.put_text("       Tesquin-2.1   NEC INPUT FILE VIEWER ", true);
    c.put_text(" ", true);
    c.put_text("                  December 2026", true);
    c.put_text(" ", true);
    c.put_text(" If no *.NEC files are found in the current directory, ", true);
    c.put_text(" then you will be sent to the EXIT screen!! ", true);
    c.put_text(" ", true);
    c.put_text(" If errors exist in the selected *.NEC file, then you will be ", true);
    c.put_text(" sent to the EXIT screen!! Fields must be comma-delimited or ", true);
    c.put_text(" space-delimited.  Combinations of the 2 types will not work!", true);
    c.put_text(" ", true);
    c.ask_text(" Press 'ENTER' to continue:");
    return Place::FileSelection;
}

// Does the set-up of start_up without its text and prompt. NECNAME stays as run_viewer set it,
// with no extension added, so a deck of any name can be loaded.
Place start_with_deck(Viewer& v) {
    v.scene.DEG = degree();
    v.console.arm_error_trap();
    new_text_screen(v.console);
    return Place::Loading;
}

Place file_selection(Viewer& v) {
    console::Console& c = v.console;
    c.clear_screen();
    c.list_files("*.NEC");
    v.scene.NECNAME = "";
    v.scene.NECNAME = c.ask_text("Enter the NEC filename (no extension) to recall: ");
    // Typing THREE gives THREE.NEC, and an empty answer gives just .NEC. The name is not checked
    // here; a bad one shows up as an error when the deck is loaded.
    v.scene.NECNAME += ".NEC";
    return Place::Loading;
}

Place exit_screen(Viewer& v) {
    console::Console& c = v.console;
    new_text_screen(c);
    c.put_text(" Tesquin 2.1 ", true);
    c.put_text(" Written by the Korva team", true);
    c.put_text(" ", true);
    c.put_text(" PRESS  'E' TO EXIT", true);
    c.put_text(" PRESS  'N' TO LOAD A NEW FILE ", true);
    c.put_text(" PRESS  'L' to return to Korva 2.7", true);
    // Only N returns a place, the file selection rather than the start screen. E and L act through
    // the console, and any other key just waits again without a redraw.
    for (;;) {
        const std::string key = c.wait_key();
        if (key == "E" || key == "e") c.end_program();
        if (key == "N" || key == "n") return Place::FileSelection;
        if (key == "L" || key == "l") c.start_program("korva27");
    }
}

}  // namespace viewer
