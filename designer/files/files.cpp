// The save and recall menus, and the LPA and LPD design files: one line of
// number items, nine values (LPA) or twelve (LPD), all lengths in inches.
#include "designer/files/files.hpp"

#include <string>

#include "console/number_forms.hpp"

namespace designer {

namespace {

using console::Channel;

constexpr int lp_channel = 1;

const char* extension(LpFormat format) { return format == LpFormat::LPA ? ".LPA" : ".LPD"; }

// A number item of a design file.  The free form keeps seven digits, which
// do not always read back as the same single-precision value; such a value
// gets the digits it needs, so that a recalled design is the design that was
// saved.
std::string lp_item(float v) { return console::exact_free_form(v) + " "; }

}  // namespace

Place save_menu(Designer& d) {
    console::Console& c = d.console;
    Design& g = d.design;
    c.clear_screen();
    if (g.CALCFLAG == 0) {
        c.put_text(" You must calculate the design before you save it.", true);
        c.put_text(" ", true);
        g.ENTERANS = c.ask_text("PRESS ENTER TO CONTINUE:");
        return Place::MainMenu;
    }
    c.put_text("  ", true);
    c.put_text("                          Korva 2.7 SAVE  MENU", true);
    c.put_text("  ", true);
    c.put_text("  ", true);
    c.put_text("                    Save as Korva (.LPA) file   = L", true);
    c.put_text("  ", true);
    c.put_text("                    Save as Korva (.LPD) file   = D", true);
    c.put_text("  ", true);
    c.put_text("                    Save as NEC for Wires file   = W", true);
    c.put_text(" ", true);
    c.put_text("                    Save as AO / MN  file        = A", true);
    c.put_text("  ", true);
    c.put_text("                    Save as NEC-2 (NEC81) file   = N", true);
    c.put_text("  ", true);
    c.put_text("                    Return to Main Menu          = M", true);
    for (;;) {
        const std::string key = c.wait_key();
        if (key == "L" || key == "l") return write_lp_file(d, LpFormat::LPA);
        if (key == "D" || key == "d") return write_lp_file(d, LpFormat::LPD);
        if (key == "W" || key == "w") return write_nw_file(d);
        if (key == "A" || key == "a") return write_ao_file(d);
        if (key == "N" || key == "n") return write_nec_file(d);
        if (key == "M" || key == "m") return Place::MainMenu;
    }
}

Place write_lp_file(Designer& d, LpFormat format) {
    console::Console& c = d.console;
    Design& g = d.design;
    const Channel file{lp_channel};
    c.clear_screen();
    c.put_text("Saving Design Parameters as Korva file.", true);
    c.put_text("  ", true);
    const std::string LPBASE = c.ask_text("ENTER Korva FILE NAME (with no extension):   ");
    const std::string FNAME = LPBASE + extension(format);

    c.open_channel(FNAME, console::Mode::Write, lp_channel);
    std::string line = lp_item(g.F1) + lp_item(g.FH) + lp_item(g.TAU) + lp_item(g.SIGMA) +
                       lp_item(g.BL) + lp_item(g.N) + lp_item(g.D[1]) + lp_item(g.L[1]) +
                       lp_item(g.DIA);
    if (format == LpFormat::LPD) line += lp_item(g.DIAF) + lp_item(g.DIAR) + lp_item(g.ZCHAR);
    c.put_text(file, line, true);
    c.close_channel(lp_channel);

    c.put_text("  ", true);
    if (format == LpFormat::LPA) {
        c.put_text("F1,FH,TAU,SIGMA,BL,N,D(1),L(1), and DIA saved to:   " + FNAME, true);
    } else {
        c.put_text("F1,FH,TAU,SIGMA,BL,N,D(1),L(1),DIA,DIAF,DIAR, and ZCHAR saved to:   " + FNAME,
                   true);
    }
    c.put_text("  ", true);
    g.ENTERANS = c.ask_text("PRESS ENTER TO CONTINUE:");
    return Place::MainMenu;
}

Place recall_menu(Designer& d) {
    console::Console& c = d.console;
    c.clear_screen();
    c.put_text("  ", true);
    c.put_text("                          Korva 2.7 RECALL MENU", true);
    c.put_text("  ", true);
    c.put_text("  ", true);
    c.put_text("                    Recall Korva (.LPA) file   = L", true);
    c.put_text("  ", true);
    c.put_text("                    Recall Korva (.LPD) file   = D", true);
    c.put_text("  ", true);
    c.put_text("                    Return to Main Menu         = M", true);
    c.put_text("  ", true);
    c.put_text("  ", true);
    c.put_text("           WARNING: If no files exist, then an error will occur.", true);
    c.put_text("  ", true);
    c.put_text("           NOTE: LPD files contain front and rear element diameters", true);
    c.put_text("           as well as feeder impedance in addition to the other items.", true);
    for (;;) {
        const std::string key = c.wait_key();
        if (key == "L" || key == "l") return read_lp_file(d, LpFormat::LPA);
        if (key == "D" || key == "d") return read_lp_file(d, LpFormat::LPD);
        if (key == "M" || key == "m") return Place::MainMenu;
    }
}

Place read_lp_file(Designer& d, LpFormat format) {
    console::Console& c = d.console;
    Design& g = d.design;
    c.clear_screen();
    c.close_channel(lp_channel);
    c.list_files(format == LpFormat::LPA ? "*.LPA" : "*.LPD");
    c.put_text("", true);
    g.DESNAME = c.ask_text("Enter filename (no extension) to recall:  ");
    const std::string FNAME = g.DESNAME + extension(format);
    c.put_text(FNAME, true);

    c.open_channel(FNAME, console::Mode::Read, lp_channel);
    // The arrays of an earlier calculation do not belong to the recalled
    // N, D(1) and L(1): the design must be calculated again before a save.
    g.CALCFLAG = 0;
    g.F1 = c.read_number(lp_channel);
    g.FH = c.read_number(lp_channel);
    g.TAU = c.read_number(lp_channel);
    g.SIGMA = c.read_number(lp_channel);
    g.BL = c.read_number(lp_channel);
    g.N = c.read_number(lp_channel);
    g.D[1] = c.read_number(lp_channel);
    g.L[1] = c.read_number(lp_channel);
    g.DIA = c.read_number(lp_channel);
    if (format == LpFormat::LPD) {
        g.DIAF = c.read_number(lp_channel);
        g.DIAR = c.read_number(lp_channel);
        g.ZCHAR = c.read_number(lp_channel);
    }
    c.close_channel(lp_channel);
    if (format == LpFormat::LPA) {
        g.DIAF = g.DIA;
        g.DIAR = g.DIA;
    }
    g.PARMFLAG = 1;

    c.put_text("Finished recalling parameters.", true);
    c.put_text("  ", true);
    g.ENTERANS = c.ask_text("PRESS 'ENTER' TO EDIT OR REVIEW PARAMETERS");
    return Place::ReviewEntry;
}

}  // namespace designer
