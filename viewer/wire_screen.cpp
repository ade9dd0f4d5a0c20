// The wire screen: the key panel beside the drawing, the deck's name, the
// one-row wire table below, and the key loop.
#include "viewer/wire_screen.hpp"

#include "console/number_forms.hpp"
#include "viewer/view.hpp"

namespace viewer {

namespace keys = console::keys;

namespace {

void put_at(console::Console& c, int row, int column, const char* text) {
    c.move_cursor(row, column);
    c.put_text(text, true);
}

struct PanelLine {
    int row;
    const char* text;
};

// The key panel right of the drawing, from column 68, row by row; the
// angles go in row 14.
// clang-format off
constexpr PanelLine panel[] = {
    {2, " Tesquin-2"},
    {6, "  +  and  - "},
    {7, "    KEYS"},
    {8, "CHANGE SCALE"},
    {12, " PHI THETA"},
    {16, "ARROW KEYS"},
    {17, "  TO ROTATE"},
    {20, "NUMBER KEYS"},
    {21, " SHIFT AXES"},
    {24, " PgUp or N"},
    {25, "TO HIGHLIGHT"},
    {26, "   A WIRE:"},
    {27, " DATA BELOW"},
    {31, "Press 'B' to"},
    {32, "CHANGE COLORS"},
    {34, "  <ESC>"},
    {35, "   TO"},
    {36, "  QUIT"},
};
// clang-format on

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
    const WireTables& w = v.scene.wires;
    const int n = v.scene.HIWIRE;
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
    const std::string text = console::picture_form("#####.###", v.scene.VSIZE / 4);
    v.console.move_cursor(4, 68);
    v.console.put_text(to_row_end(text, 68), true);
}

void show_angles(Viewer& v) {
    const std::string text =
        console::picture_form(" ###", v.scene.PHI) + console::picture_form(" ###", v.scene.THETA);
    v.console.move_cursor(14, 68);
    v.console.put_text(to_row_end(text, 68), true);
}

void first_display(Viewer& v) {
    console::Console& c = v.console;
    for (const PanelLine& line : panel) put_at(c, line.row, 68, line.text);
    show_angles(v);
    c.move_cursor(38, 30);
    c.put_text(v.scene.NECNAME, true);
    put_at(c, 40, 1,
           "CARD TAG SEGS    X1       Y1       Z1       X2       Y2       Z2      RAD   ");
    v.scene.HIWIRE = 1;
    show_wire_row(v);
    redraw(v);
}

namespace {

// PgDn and PgUp step the highlight through the wires, round at either end;
// N asks for a wire by number.
bool highlight_key(Viewer& v, char key) {
    Scene& s = v.scene;
    if (key == keys::PgDn.scan) {
        s.HIWIRE -= 1;
        if (s.HIWIRE < 1) s.HIWIRE = static_cast<std::int16_t>(s.NWIRES);
    } else if (key == keys::PgUp.scan) {
        s.HIWIRE += 1;
        if (s.HIWIRE > s.NWIRES) s.HIWIRE = 1;
    } else if (key == 'n' || key == 'N') {
        v.console.move_cursor(35, 3);
        s.HIWIRE = v.console.ask_whole("Enter wire number", true);
        if (s.HIWIRE < 1) s.HIWIRE = 1;
        if (s.HIWIRE > s.NWIRES) s.HIWIRE = static_cast<std::int16_t>(s.NWIRES);
    } else {
        return false;
    }
    show_wire_row(v);
    return true;
}

// L, S, X, Y and Z step the colour of the wires, the highlight and the
// three axes; B switches the background between black and blue.
bool colour_key(Viewer& v, char key) {
    Scene& s = v.scene;
    switch (key) {
        case 'l':
        case 'L': next_colour(s.WIRECOL); break;
        case 's':
        case 'S': next_colour(s.HILITECOL); break;
        case 'x':
        case 'X': next_colour(s.XAXCOL); break;
        case 'y':
        case 'Y': next_colour(s.YAXCOL); break;
        case 'z':
        case 'Z': next_colour(s.ZAXCOL); break;
        case 'b':
        case 'B':
            s.BACKCOL += 1;
            if (s.BACKCOL > 1) s.BACKCOL = 0;
            break;
        default: return false;
    }
    return true;
}

using KeyAction = bool (*)(Viewer&, char);
constexpr KeyAction key_actions[] = {scale_key, shift_key, rotate_key, highlight_key, colour_key};

}  // namespace

Place wire_screen(Viewer& v) {
    first_display(v);
    for (;;) {
        // A special key counts by its scan code alone, so the capitals of
        // those codes act as the keys themselves ("H" as Up, "Q" as PgDn).
        const char key = v.console.wait_key().back();
        if (key == keys::Esc.ch) return Place::ExitScreen;
        for (KeyAction action : key_actions) {
            if (action(v, key)) break;
        }
        redraw(v);
    }
}

}  // namespace viewer
