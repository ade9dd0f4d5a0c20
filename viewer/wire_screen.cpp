#include "viewer/wire_screen.hpp"

#include "console/number_forms.hpp"
#include "viewer/view.hpp"

namespace viewer {

namespace {

void put_at(console::Console& c, int row, int column, const char* text) {
    c.move_cursor(row, column);
    c.put_text(text, true);
}

// A number too wide for its picture lengthens the text, and a shorter one
// written later must not leave the end of it standing as if it were part
// of the new value: the text is filled with blanks to the end of its row,
// or of the next one too.
std::string to_row_end(std::string text, int column, int rows = 1) {
    const std::size_t room = rows * console::Canvas::columns - (column - 1);
    if (text.size() < room) text.resize(room, ' ');
    return text;
}

// A colour key steps through all sixteen colours.
void next_colour(int& colour) {
    colour += 1;
    if (colour > 15) colour = 0;
}

}  // namespace

void show_wire_row(Viewer& v) {
    console::Console& c = v.console;
    const WireTables& w = v.show.wires;
    const int n = v.show.HIWIRE;
    std::string row = console::picture_form("####", n);
    row += console::picture_form(" ###", w.TAG[n]);
    row += console::picture_form(" ###", w.SEGS[n]);
    for (const float value : {w.X1[n], w.Y1[n], w.Z1[n], w.X2[n], w.Y2[n], w.Z2[n], w.RAD[n]}) {
        row += console::picture_form(" ###.####", value);
    }
    c.move_cursor(41, 1);
    c.put_text(to_row_end(row, 1, 2), true);
}

void show_axis_length(Viewer& v) {
    const std::string text = console::picture_form("#####.###", v.show.VSIZE / 4);
    v.console.move_cursor(4, 68);
    v.console.put_text(to_row_end(text, 68), true);
}

void show_angles(Viewer& v) {
    const std::string text =
        console::picture_form(" ###", v.show.PHI) + console::picture_form(" ###", v.show.THETA);
    v.console.move_cursor(14, 68);
    v.console.put_text(to_row_end(text, 68), true);
}

void first_display(Viewer& v) {
    console::Console& c = v.console;
    put_at(c, 2, 68, " Tesquin-2");
    put_at(c, 6, 68, "  +  and  - ");
    put_at(c, 7, 68, "    KEYS");
    put_at(c, 8, 68, "CHANGE SCALE");
    put_at(c, 12, 68, " PHI THETA");
    show_angles(v);
    put_at(c, 16, 68, "ARROW KEYS");
    put_at(c, 17, 68, "  TO ROTATE");
    put_at(c, 20, 68, "NUMBER KEYS");
    put_at(c, 21, 68, " SHIFT AXES");
    put_at(c, 24, 68, " PgUp or N");
    put_at(c, 25, 68, "TO HIGHLIGHT");
    put_at(c, 26, 68, "   A WIRE:");
    put_at(c, 27, 68, " DATA BELOW");
    put_at(c, 31, 68, "Press 'B' to");
    put_at(c, 32, 68, "CHANGE COLORS");
    put_at(c, 34, 68, "  <ESC>");
    put_at(c, 35, 68, "   TO");
    put_at(c, 36, 68, "  QUIT");
    c.move_cursor(38, 30);
    c.put_text(v.show.NECNAME, true);
    put_at(c, 40, 1,
           "CARD TAG SEGS    X1       Y1       Z1       X2       Y2       Z2      RAD   ");
    v.show.HIWIRE = 1;
    show_wire_row(v);
    redraw(v);
}

Place wire_screen(Viewer& v) {
    console::Console& c = v.console;
    Show& s = v.show;
    first_display(v);
    for (;;) {
        // A special key counts by its scan code, so the capitals of those
        // codes act as the keys themselves.
        const char key = c.wait_key().back();
        if (scale_key(v, key) || shift_key(v, key) || rotate_key(v, key)) {
            // done by the view
        } else if (key == 81) {
            s.HIWIRE -= 1;
            if (s.HIWIRE < 1) s.HIWIRE = static_cast<std::int16_t>(s.NWIRES);
            show_wire_row(v);
        } else if (key == 73) {
            s.HIWIRE += 1;
            if (s.HIWIRE > s.NWIRES) s.HIWIRE = 1;
            show_wire_row(v);
        } else if (key == 'n' || key == 'N') {
            c.move_cursor(35, 3);
            s.HIWIRE = c.ask_whole("Enter wire number", true);
            if (s.HIWIRE < 1) s.HIWIRE = 1;
            if (s.HIWIRE > s.NWIRES) s.HIWIRE = static_cast<std::int16_t>(s.NWIRES);
            show_wire_row(v);
        } else if (key == 'l' || key == 'L') {
            next_colour(s.WIRECOL);
        } else if (key == 's' || key == 'S') {
            next_colour(s.HILITECOL);
        } else if (key == 'x' || key == 'X') {
            next_colour(s.XAXCOL);
        } else if (key == 'y' || key == 'Y') {
            next_colour(s.YAXCOL);
        } else if (key == 'z' || key == 'Z') {
            next_colour(s.ZAXCOL);
        } else if (key == 'b' || key == 'B') {
            s.BACKCOL += 1;
            if (s.BACKCOL > 1) s.BACKCOL = 0;
        } else if (key == 27) {
            return Place::ExitScreen;
        }
        redraw(v);
    }
}

}  // namespace viewer
