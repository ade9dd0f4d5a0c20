// The save and recall menus, and the dialogues that save and recall the
// LPA and LPD design files.
#include "designer/files/files.hpp"

#include <filesystem>
#include <string>

namespace designer {

namespace {

using console::Channel;

// Moves a design between the shared Design record and a file on disk, with the console carrying
// both the questions and the file traffic. A menu turns one key into a dialogue, the dialogue
// settles the file name, and the returned Place tells the caller which screen comes next. Saving
// ends at the main menu, while both ways of recalling meet in recall_lp_file and end at the review
// screen. LPA and LPD files are opened on this one channel, so each use must close it before the
// next.
constexpr int lp_channel = 1;

}  // namespace

Place save_menu(Designer& d) {
    console::Console& c = d.console;
    Design& g = d.design;
    c.clear_screen();
    // design_report sets CALCFLAG to 1 near its end. The test stands only here: the NW and NEC
    // writers read element lengths and spacings without checking the flag themselves.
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
    // A key that matches nothing is ignored and the loop waits again. Both cases are compared
    // because the key is not folded first.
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
    // The extension is added to whatever was typed, so a name entered with its own extension ends
    // up with two.
    const std::string FNAME = LPBASE + std::string(design_file_extension(format));

    c.open_channel(FNAME, console::Mode::Write, lp_channel);
    c.put_text(file, design_file_line(format, g), true);
    // Closed before the "saved to" message, so an error while opening, writing or closing comes
    // before any claim of success.
    c.close_channel(lp_channel);

    c.put_text("  ", true);
    // These lists are fixed texts, nine values for LPA and twelve for LPD. A change to what
    // design_file_line writes has to be repeated here by hand.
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

namespace {

// From the file's name on the screen to the review screen.
Place recall_lp_file(Designer& d, const std::string& FNAME, LpFormat format) {
    console::Console& c = d.console;
    Design& g = d.design;
    c.put_text(FNAME, true);

    c.open_channel(FNAME, console::Mode::Read, lp_channel);
    // The reader gets its numbers through this callback, one per call, and so needs no knowledge
    // of the channel. It must take them in the order design_file_line wrote them.
    read_design_values(
        format, [&] { return c.read_number(lp_channel); }, g);
    c.close_channel(lp_channel);

    c.put_text("Finished recalling parameters.", true);
    c.put_text("  ", true);
    g.ENTERANS = c.ask_text("PRESS 'ENTER' TO EDIT OR REVIEW PARAMETERS");
    return Place::ReviewEntry;
}

}  // namespace

Place read_lp_file(Designer& d, LpFormat format) {
    console::Console& c = d.console;
    Design& g = d.design;
    c.clear_screen();
    // An error during an earlier recall leaves before the close at the end of recall_lp_file, so
    // the channel is released here first.
    c.close_channel(lp_channel);
    c.list_files("*" + std::string(design_file_extension(format)));
    c.put_text("", true);
    g.DESNAME = c.ask_text("Enter filename (no extension) to recall:  ");
    return recall_lp_file(d, g.DESNAME + std::string(design_file_extension(format)), format);
}

Place recall_named_file(Designer& d, const std::string& path) {
    console::Console& c = d.console;
    c.clear_screen();
    c.close_channel(lp_channel);
    // Only the folder and the last extension go: "old/beam.v2.LPD" gives "beam.v2". The full path
    // is still what gets opened.
    d.design.DESNAME = std::filesystem::path(path).stem().string();
    return recall_lp_file(d, path, design_file_format(path).value_or(LpFormat::LPD));
}

// Only "Y" and "y" count as yes; any other answer, an empty one included, means straight elements.
// The angle is then not asked for and stays 0.
Sweep ask_sweep(console::Console& c) {
    std::string SWEEP = c.ask_text("Sweep elements forward? (Y/N) ");
    if (SWEEP == "y") SWEEP = "Y";
    Sweep sweep;
    sweep.swept = SWEEP == "Y";
    if (sweep.swept) sweep.SWANG = c.ask_number("Enter forward sweep angle in degrees:  ");
    return sweep;
}

}  // namespace designer
