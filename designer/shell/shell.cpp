// The designer's spine: start-up and title, the help pages, the unit
// question, the main menu, the refusal, the F10 pause prompt and the exit
// screen.
#include "designer/shell/shell.hpp"

#include "designer/shell/review.hpp"

namespace designer {

namespace {

// Carries the user from the title screen through optional help and the unit question to the main
// menu, and from there to the other dialogues or the exit screen. Each dialogue works on the
// shared Designer bundle, stores the user's answer in the design record and returns the next
// place. start_up has to run first, since it resets the record, sets up the screen and arms the
// hot keys. Those keys can interrupt a dialogue: their handlers leave it by throwing a Jump, or,
// for F10, may return and let it go on.
constexpr const char* help_prompt = " HIT ENTER TO CONTINUE WITH INSTRUCTIONS:";

// Page 1: the program, its files and the programs that read them.
void about_page(console::Console& c, Design& g) {
    // Each help page clears the screen, prints its text and then holds it with a question, so the
    // next page cannot wipe it before it has been read.
    c.clear_screen();
    c.put_text("", true);
    c.put_text(" Korva 2.711, the log-periodic dipole array designer from Quarn", true);
    c.put_text(" Written by the Korva team", true);
    c.put_text("", true);
    c.put_text(" For updates, ask where you obtained this program.", true);
    c.put_text("", true);
    c.put_text(" This program helps to create the LPDA antenna geometry from   ", true);
    c.put_text(" variables which you input.  After the geometry is created,    ", true);
    c.put_text(" you may save the design in three formats.  The *.LPA and *.LPD", true);
    c.put_text(" formats are only for use within this program. The *.ANT formats", true);
    c.put_text(" are used in the NW, MN and AO programs.  The *.NEC format is", true);
    c.put_text(" used in NEC-2, NEC-3, and NEC-4 codes.  These programs ", true);
    c.put_text(" may be used to analyze the complete antenna performance.", true);
    c.put_text("", true);
    c.put_text(" After the input file is generated, you may edit it with any ", true);
    c.put_text(" ASCII text editor such as DOS  'EDIT'.   ", true);
    c.put_text("", true);
    c.put_text(" Korva designs may be saved in 2 formats: *.LPA and *.LPD  ", true);
    c.put_text(" The LPA format saves F1,FH,TAU,SIGMA,Boom length,number of elements,", true);
    c.put_text(" initial spacing, longest element, and ave. element diameter.   ", true);
    c.put_text(" The LPD format also includes front and rear element diameters and ", true);
    c.put_text(" feeder impedance.", true);
    c.put_text("", true);
    // The question serves only as a pause; help_pages goes on whatever text was typed.
    g.ENTERANS = c.ask_text(help_prompt);
    c.put_text("", true);
}

// Page 2: the band, TAU and SIGMA, and the gain they give.
void design_choices_page(console::Console& c, Design& g) {
    c.clear_screen();
    c.put_text("", true);
    c.put_text(" To create a new geometry, you must enter the lowest frequency   ", true);
    c.put_text(" of operation, the highest frequency of operation, and the       ", true);
    c.put_text(" element   diameter.     To  ensure   adequate   frequency   ", true);
    // With this factor a required top frequency of 30 MHz is designed for 1.3 * 30 = 39 MHz.
    c.put_text(" coverage, Korva chooses the highest frequency  1.3 times   ", true);
    c.put_text(" the required highest frequency.  If the design will be fabricated", true);
    c.put_text(" on a PC board, you must choose a highest frequency approx. 1.5 times ", true);
    c.put_text(" the required highest frequency.   ", true);
    c.put_text("", true);
    c.put_text(" If you choose to base your design on 'TAU' and 'SIGMA', choose   ", true);
    c.put_text(" a value of 'TAU' in the range of 0.80 to 0.96.     ", true);
    c.put_text("", true);
    c.put_text(" TAU = 0.80 - 0.85:     F/B= 10 - 14 dB     Gain= 5.3 - 7 dBi   ", true);
    c.put_text(" TAU = 0.85 - 0.90:     F/B= 14 - 20 dB     Gain= 5.8 - 8 dBi   ", true);
    c.put_text(" TAU = 0.90 - 0.93:     F/B= 20 - 25 dB     Gain= 6.6 - 9 dBi   ", true);
    c.put_text(" TAU = 0.93 - 0.96:     F/B= 25 - 35 dB     Gain= 7.2 - 10 dBi  ", true);
    c.put_text("", true);
    c.put_text(" The gain figures presented here are from Figure 14-26 of the ", true);
    c.put_text(" Antenna Engineering Handbook, and are also shown in the 17th ", true);
    c.put_text(" Edition of the ARRL Antenna Handbook. L/D assumed to be 125.", true);
    c.put_text(" For maximum gain for a given 'TAU', choose the 'Optimum SIGMA'. ", true);
    c.put_text(" This will result in fairly wide spacings and a long boom.  Lower", true);
    c.put_text(" values of SIGMA will produce lower gain figures.  ", true);
    c.put_text("", true);
    g.ENTERANS = c.ask_text(help_prompt);
    c.put_text("", true);
}

// Page 3: the assumptions and limits of the design.
void assumptions_page(console::Console& c, Design& g) {
    c.clear_screen();
    c.put_text(" ASSUMPTIONS:", true);
    c.put_text("", true);
    // With TAU = 0.9 and L(1) = 400 inches, L(2) is 360 inches. A SIGMA of 0.15 then makes D(1) =
    // 2 * 400 * 0.15 = 120 inches and D(2) = 108 inches.
    c.put_text(" TAU = L(2) / L(1) = D(2) / D(1)  ", true);
    c.put_text(" SIGMA = D(1) / (2 * L(1)) ", true);
    c.put_text("", true);
    // For TAU = 0.9 this gives 0.2187 - 0.051 = 0.1677.
    c.put_text(" Optimum SIGMA = 0.243 * TAU - 0.051  ", true);
    c.put_text("", true);
    // For F1 = 14 MHz, a highest frequency of 30 MHz and TAU = 0.9, FA is 39 MHz;
    // LOG(14/39)/LOG(0.9) is about 9.72, adding 1 gives 10.72, and CINT rounds that to 11
    // elements. Both logarithms are negative, so their ratio is positive, and their base does not
    // matter.
    c.put_text(" Number of Elements = CINT(LOG(F1/FA)/LOG(TAU)+1) ", true);
    c.put_text("                   where F1 = Lowest Frequency ", true);
    c.put_text("                    and  FA = 1.3 * Highest Frequency", true);
    c.put_text("", true);
    c.put_text(" Maximum elements = 60,  Maximum Frequency = approx. 20,000 MHz", true);
    c.put_text("", true);
    c.put_text(" For antennas with a frequency range greater than 3:1, the ", true);
    c.put_text(" feeder impedance should be greater than 150 ohms.  ", true);
    c.put_text(" A utility is included to help determine the geometry of ", true);
    c.put_text(" the transposed feedline which feeds the dipole elements. ", true);
    c.put_text("", true);
    c.put_text(" Korva Versions 1 and 2 work only with elements of constant ", true);
    c.put_text(" diameter, and all elements the same diameter.  However, ", true);
    c.put_text(" the input impedance can be calculated as if the front and ", true);
    c.put_text(" rear elements were of different diameters. ", true);
    c.put_text("", true);
    g.ENTERANS = c.ask_text(help_prompt);
}

// Page 4: the hot keys.
void hot_keys_page(console::Console& c, Design& g) {
    c.clear_screen();
    c.put_text("", true);
    // Both keys are armed in start_up, before it can return HelpPages, so they already work when
    // this page is shown.
    c.put_text(" PRESS  'F1'  FOR HELP AT ANY TIME", true);
    c.put_text(" PRESS  'F10'  TO PAUSE OR EXIT AT ANY TIME", true);
    c.put_text("", true);
    g.ENTERANS = c.ask_text(" PRESS ONLY 'ENTER' TO CONTINUE FROM MAIN MENU:");
}

// Four elements, each two halves either side of the boom gap, and the
// feeder crossing over between neighbours.
void menu_sketch(console::Console& c) {
    struct Element {
        int y, left, right;
    };
    // Every element is centred on x = 320. The lengths 260, 234, 210 and 188 shrink by about 0.9
    // each time, and so do the gaps of 30, 27 and 24 between them, so the sketch keeps the
    // constant TAU ratio that the menu text beside it defines.
    constexpr Element elements[] = {
        {230, 190, 450}, {260, 203, 437}, {287, 215, 425}, {311, 226, 414}};
    for (const Element& e : elements) {
        // The two halves stop at x = 310 and x = 330, which leaves the 20 wide gap that the feeder
        // runs through.
        c.draw_line(e.left, e.y, 310, e.y);
        c.draw_line(330, e.y, e.right, e.y);
    }
    // Four elements have three gaps, so i stops at 2 and elements[i + 1] stays inside the array.
    // The 4 is written out here and has to change with the table.
    for (int i = 0; i + 1 < 4; ++i) {
        // The left end of one element joins the right end of the next and the other way round,
        // which draws an X in each gap.
        c.draw_line(310, elements[i].y, 330, elements[i + 1].y);
        c.draw_line(330, elements[i].y, 310, elements[i + 1].y);
    }
}

}  // namespace

// Puts the record and the screen into their starting state, then shows the title and asks about
// instructions. Running it again would drop the values of the current design.
Place start_up(Designer& d) {
    console::Console& c = d.console;
    Design& g = d.design;
    c.clear_screen();
    c.arm_error_trap();
    // While PARMFLAG is 0, review_entry answers with the refusal instead of the review screen.
    g.PARMFLAG = 0;
    g.CALCFLAG = 0;
    c.clear_screen();
    // Graphics mode has to be set before the main menu comes up, because menu_sketch draws its
    // lines by screen coordinates.
    c.set_graphics_screen();
    c.set_colours(15, 9);
    c.clear_screen();
    g.LOG10E = 0.4342939f;
    g.ZCHAR = 0;
    g.DESNAME = " Untitled Design ";
    g.F1 = g.FH = g.FA = g.TAU = g.SIGMA = g.GAIN = g.N = g.BL = 0;
    // Only the first spacing and the first element length are reset; the rest of both arrays is
    // left alone.
    g.D[1] = 0;
    g.L[1] = 0;
    g.DIAF = 0;
    g.DIAR = 0;
    // Both handlers hold d by reference and stay armed after start_up returns, so the bundle has
    // to outlive every place. run_designer keeps it as a local around the whole loop.
    c.arm_hot_key(console::HotKey::F10, [&d] { pause_prompt(d); });
    // The pages run inside the handler, so a second F1 pressed while they
    // show waits until they are done and then shows them again.
    c.arm_hot_key(console::HotKey::F1, [&d] { throw Jump{help_pages(d)}; });

    c.put_text("", true);
    c.put_text("                         Quarn Antenna Software", true);
    c.put_text("                             for antenna designers", true);
    c.put_text("", true);
    c.put_text("", true);
    c.put_text("", true);
    c.put_text("                      Ruz-Arurozav Ivurudo Dadezu 2.711", true);
    c.put_text("                                   December 2026", true);
    // Eight blank lines bring the question down to row 17 of the cleared screen.
    for (int i = 0; i < 8; ++i) c.put_text("", true);
    c.put_text("                      DO YOU NEED INSTRUCTIONS? (Y/N)?", true);
    c.put_text("", true);
    for (;;) {
        // Any other key is ignored and the wait starts again. The answer stays in HELPANS, where
        // help_pages reads it to choose the place that follows.
        g.HELPANS = c.wait_key();
        if (g.HELPANS == "Y" || g.HELPANS == "y") return Place::HelpPages;
        if (g.HELPANS == "N" || g.HELPANS == "n") return Place::UnitQuestion;
    }
}

Place help_pages(Designer& d) {
    console::Console& c = d.console;
    Design& g = d.design;
    // The pages come in a fixed order with no key of their own to skip one; F10 can still break
    // off the run by a jump.
    about_page(c, g);
    design_choices_page(c, g);
    assumptions_page(c, g);
    hot_keys_page(c, g);

    // After a Y at start-up the unit question is still to come. HELPANS is not cleared here, so
    // while it holds that Y, help called by F1 ends at the unit question too; after an N it ends
    // at the main menu.
    if (g.HELPANS == "Y" || g.HELPANS == "y") return Place::UnitQuestion;
    return Place::MainMenu;
}

Place unit_question(Designer& d) {
    console::Console& c = d.console;
    c.clear_screen();
    c.move_cursor(2, 1);
    c.put_text("Do you wish to use metric dimensions? (Y/N)");
    // A reference into the record, so each key typed is stored in the design at once, even one
    // that the loop then rejects.
    std::string& METRIC = d.design.METRIC;
    for (;;) {
        // Cleared before the wait: a hot key taken while the question waits
        // leaves METRIC empty, that is American units.
        METRIC.clear();
        METRIC = c.wait_key();
        // A yes is always kept as a capital Y, the same form the review screen stores for its M
        // key. Either case of N is accepted and kept as typed.
        if (METRIC == "y") METRIC = "Y";
        if (METRIC == "Y" || METRIC == "n" || METRIC == "N") return Place::MainMenu;
    }
}

Place main_menu(Designer& d) {
    console::Console& c = d.console;
    c.clear_screen();
    c.put_text("                         Quarn  Korva 2.711   MAIN MENU", true);
    c.put_text("", true);
    c.put_text("                    Enter Design Parameters            =   D", true);
    c.put_text("", true);
    c.put_text("                    Edit / Review Parameters           =   E", true);
    c.put_text("", true);
    c.put_text("                    Calculate Design                   =   C", true);
    c.put_text("", true);
    c.put_text("                    Save Design                        =   S", true);
    c.put_text("", true);
    c.put_text("                    Recall Design (.LPA & .LPD files)  =   R", true);
    c.put_text("", true);
    c.put_text("                    Print / View Design                =   P", true);
    c.put_text("", true);
    c.put_text("                    Quit Program                       =   Q", true);
    c.put_text("", true);
    c.put_text("             L(1) ", true);
    c.put_text("                 D(1)                                     TAU=L(2)/L(1) ", true);
    c.put_text("             L(2) ", true);
    c.put_text("                 D(2) ", true);
    c.put_text("             L(3)                                         SIGMA=D(1)/(2*L(1))   ",
               true);
    c.put_text("                 D(3) ", true);
    c.put_text("             L(4) ", true);

    // Drawn after the clear at the top of main_menu, which would otherwise wipe it, and redrawn on
    // each visit to the menu.
    menu_sketch(c);

    for (;;) {
        const std::string key = c.wait_key();
        d.design.MENUKEY = key;
        // Only a one-character key can be a choice. This keeps an empty string, or a longer one
        // that happens to start with a menu letter, away from the switch on key[0].
        if (key.size() != 1) continue;
        switch (key[0]) {
            case 'D':
            case 'd': return Place::EnterParameters;
            case 'E':
            case 'e': return Place::ReviewEntry;
            case 'C':
            case 'c': return Place::Calculate;
            case 'S':
            case 's': return Place::SaveMenu;
            case 'R':
            case 'r': return Place::RecallMenu;
            case 'P':
            case 'p': return Place::PrintMenu;
            case 'Q':
            case 'q': return Place::ExitScreen;
            // This break leaves only the switch; the loop then waits for another key with the menu
            // still on the screen.
            default: break;
        }
    }
}

Place review_entry(Designer& d) {
    // Cleared here for both outcomes, since neither review_screen nor refusal clears the screen
    // itself.
    d.console.clear_screen();
    if (d.design.PARMFLAG != 0) return review_screen(d);
    return refusal(d);
}

// Prints at the current cursor position, so a caller that wants the message on an empty screen has
// to clear it first. The typed reply has no effect: the main menu always follows.
Place refusal(Designer& d) {
    console::Console& c = d.console;
    c.put_text(" You must enter design parameters first.", true);
    c.put_text(" ", true);
    d.design.ENTERANS = c.ask_text("PRESS ENTER TO CONTINUE:");
    return Place::MainMenu;
}

// Runs inside the F10 handler, on top of whatever dialogue was waiting. The prompt is written onto
// the current screen, and nothing is redrawn when the user goes on.
void pause_prompt(Designer& d) {
    console::Console& c = d.console;
    d.design.F10ANS = c.ask_text(" MAIN MENU ? (M) EXIT ? (E) OR CONTINUE ? (C): ");
    const std::string& answer = d.design.F10ANS;
    // The throw abandons the interrupted dialogue, so no code after its wait runs. Every answer
    // other than M or E, an empty one included, falls through to a plain return and the dialogue
    // carries on.
    if (answer == "M" || answer == "m") throw Jump{Place::MainMenu};
    if (answer == "E" || answer == "e") throw Jump{Place::ExitScreen};
}

Place exit_screen(Designer& d) {
    console::Console& c = d.console;
    c.clear_screen();
    c.put_text("", true);
    c.put_text("If you have suggestions or corrections for this software - ", true);
    c.put_text("   write to the Korva team at Quarn, the makers of this program,", true);
    c.put_text("   through the place where you obtained your copy.", true);
    c.put_text("   Please say which version you use (2.711) and what you saw,", true);
    c.put_text("   and include the design file (.LPD) if you can.", true);
    c.put_text("", true);
    c.put_text("You can obtain more information on NEC (Numerical Electromagnetics ", true);
    c.put_text("Code) from the following: ", true);
    c.put_text("   - the applied computational electromagnetics societies,", true);
    c.put_text("   - public archives of NEC documentation and example decks,", true);
    c.put_text("   - public archives of NEC program sources.", true);
    c.put_text("", true);
    c.put_text("Antenna files for amateur radio are kept in radio clubs' public archives.", true);
    c.put_text("", true);
    c.put_text("NEC users also meet in mailing lists and forums; their addresses are", true);
    c.put_text("given on the web sites of the electromagnetics societies.", true);
    c.put_text("", true);
    c.put_text("", true);
    c.put_text(" PRESS  'E' TO EXIT", true);
    c.put_text(" PRESS  'C' TO CONTINUE", true);
    c.put_text(" PRESS  'N' TO VIEW NEC FILES", true);
    for (;;) {
        d.design.EXITKEY = c.wait_key();
        // Refers to the record's own string, which is not changed again until the next key is
        // read.
        const std::string& key = d.design.EXITKEY;
        if (key == "E" || key == "e") {
            c.clear_screen();
            // No return follows, because end_program is what leaves this loop on E.
            c.end_program();
        }
        if (key == "C" || key == "c") return Place::MainMenu;
        // If start_program hands control back, the loop waits for the next key without printing
        // the exit text again.
        if (key == "N" || key == "n") c.start_program("tesquin2");
    }
}

}  // namespace designer
