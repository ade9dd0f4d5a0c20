// The NEC deck's dialogue: the form, the sweep, the file name, the comment
// lines and the model frequency, each card written as the deck composes it.
// The geometry is written before the frequency is asked for, so a fault in
// it comes before that question.
#include <string>
#include <vector>

#include "designer/files/files.hpp"
#include "designer/files/nec_deck.hpp"

namespace designer {

namespace {

using console::Channel;

constexpr int nec_channel = 1;

}  // namespace

Place write_nec_file(Designer& d) {
    console::Console& c = d.console;
    const Design& g = d.design;
    auto write = [&](const std::vector<std::string>& cards) {
        for (const std::string& card : cards) c.put_text(Channel{nec_channel}, card, true);
    };
    NecDeckOptions deck;

    c.clear_screen();
    const std::string separator = c.ask_text("Do you require commas to separate data (Y/N): ");
    deck.form = separator == "Y" || separator == "y" ? DeckForm::Comma : DeckForm::Blank;
    auto ask_deck_sweep = [&] {
        const Sweep sweep = ask_sweep(c);
        deck.swept = sweep.swept;
        deck.SWANG = sweep.SWANG;
    };
    c.clear_screen();
    if (deck.form == DeckForm::Blank) {
        ask_deck_sweep();
        c.put_text("Saving Design as NEC input file (spaces separating data)", true);
        c.put_text("  ", true);
    } else {
        c.put_text("Saving Design as NEC input file (commas separating data)", true);
        c.put_text("  ", true);
        ask_deck_sweep();
    }
    const std::string NECBASE = c.ask_text("Enter NEC file name ( with no extension ):    ");
    c.put_text("  ", true);

    c.open_channel(NECBASE + ".NEC", console::Mode::Write, nec_channel);
    deck.CM1 = c.ask_text("Enter short description (Comment Line 1):  ");
    deck.CM2 = c.ask_text("Enter frequency range and number of elements (CM):  ");
    deck.CM3 = c.ask_text("Enter 'TAU' and 'SIGMA' (CM):  ");
    if (deck.swept) deck.CMSWEEP = c.ask_text("Enter Sweep Angle (CM):  ");
    deck.CETEXT = c.ask_text("Enter name and date (CE):  ");
    write(comment_cards(deck));
    write(structure_cards(g, deck));
    deck.FMODEL = c.ask_number("Enter Frequency (MHz) for NEC model:  ");
    write({frequency_card(deck)});
    write(feeder_cards(g, deck));
    write(pattern_and_end_cards(deck));
    c.close_channel(nec_channel);

    c.put_text("  ", true);
    d.design.ENTERANS = c.ask_text("PRESS ENTER TO CONTINUE:");
    return Place::MainMenu;
}

}  // namespace designer
