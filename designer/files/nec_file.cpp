// The NEC-2/3/4 input deck: one wire per element (three when the elements
// are swept forward), the source on the front element, crossed
// transmission lines between neighbouring elements, one frequency and one
// pattern cut in the plane of the antenna.  Lengths are written in inches
// and scaled to metres by the GS card.  Two text forms: fields separated by
// blanks (free-form numbers) or by commas (fixed pictures).
#include <cmath>
#include <string>

#include "console/checked_math.hpp"
#include "console/number_forms.hpp"
#include "designer/files/files.hpp"

namespace designer {

namespace {

using console::Channel;
using console::checked_div;
using console::index_of;
using console::to_single;

constexpr int nec_channel = 1;

// A comma-form field.  A value too wide for its picture is written in full,
// with the picture's decimals, because NEC codes cannot read the overflow
// form.
std::string nec_field(std::string picture, double value) {
    std::string text = console::picture_form(picture, value);
    while (text.find('%') != std::string::npos) {
        picture.insert(0, 1, '#');
        text = console::picture_form(picture, value);
    }
    return text;
}

// A number item: the free form and one blank.
std::string item(float v) { return console::free_form(v) + " "; }
std::string pic(float v) { return nec_field("####.###,", v); }
std::string tag(float v) { return nec_field("##", v); }
std::string rad(float v) { return nec_field("##.###", v); }

}  // namespace

Place write_nec_file(Designer& d) {
    console::Console& c = d.console;
    const Design& g = d.design;
    auto card = [&](const std::string& line) { c.put_text(Channel{nec_channel}, line, true); };
    auto L = [&](float k) { return g.L[index_of(k, 61)]; };
    auto CS = [&](float k) { return g.CS[index_of(k, 61)]; };

    c.clear_screen();
    const std::string separator = c.ask_text("Do you require commas to separate data (Y/N): ");
    const bool commas = separator == "Y" || separator == "y";
    std::string SWEEP;
    float SWANG = 0;
    auto ask_sweep = [&] {
        SWEEP = c.ask_text("Sweep elements forward? (Y/N) ");
        if (SWEEP == "y") SWEEP = "Y";
        if (SWEEP == "Y") SWANG = c.ask_number("Enter forward sweep angle in degrees:  ");
    };
    c.clear_screen();
    if (!commas) {
        ask_sweep();
        c.put_text("Saving Design as NEC input file (spaces separating data)", true);
        c.put_text("  ", true);
    } else {
        c.put_text("Saving Design as NEC input file (commas separating data)", true);
        c.put_text("  ", true);
        ask_sweep();
    }
    const bool swept = SWEEP == "Y";
    const std::string NECBASE = c.ask_text("Enter NEC file name ( with no extension ):    ");
    c.put_text("  ", true);

    c.open_channel(NECBASE + ".NEC", console::Mode::Write, nec_channel);
    const std::string CM1 = c.ask_text("Enter short description (Comment Line 1):  ");
    const std::string CM2 = c.ask_text("Enter frequency range and number of elements (CM):  ");
    const std::string CM3 = c.ask_text("Enter 'TAU' and 'SIGMA' (CM):  ");
    std::string CMSWEEP;
    if (swept) CMSWEEP = c.ask_text("Enter Sweep Angle (CM):  ");
    const std::string CETEXT = c.ask_text("Enter name and date (CE):  ");
    card("CM  " + CM1);
    card("CM  " + CM2);
    card("CM  " + CM3);
    if (swept) card("CM " + CMSWEEP);
    card("CE  " + CETEXT);

    const float N = g.N;
    const float r = g.DIA / 2;
    if (!swept) {
        const float half = g.L[1] / 2;
        if (!commas) {
            card("GW 1 " + item(15) + " 0. " + item(-half) + " 0. " + " 0. " + item(half) + " 0. " +
                 item(r));
        } else {
            card("GW, 1, 15, 0.000," + pic(-half) + " 0.000, 0.000," + pic(half) + " 0.000," +
                 item(r));
        }
        for (float k = 2; k <= N; ++k) {
            const float x = CS(k - 1);
            const float h = L(k) / 2;
            if (!commas) {
                card("GW" + item(k) + item(15) + item(x) + item(-h) + " 0. " + item(x) + item(h) +
                     " 0. " + item(r));
            } else {
                card("GW," + tag(k) + ",15," + pic(x) + pic(-h) + " 0.000," + pic(x) + pic(h) +
                     " 0.000," + rad(r));
            }
        }
    } else {
        const float A = to_single(checked_div(double(SWANG) * 3.14f, 180.0f));
        for (float k = 1; k <= N; ++k) {
            const float x = CS(k - 1);
            const float h = L(k) / 2;
            const float p = to_single(checked_div(L(k), 20));  // half the centre piece
            const float hs = to_single(double(h) * std::sin(double(A)));
            const float hc = to_single(double(h) * std::cos(double(A)));
            const float tip = to_single(double(x) + hs);
            if (k == 1 && !commas) {
                card("GW 1 3 0. " + item(-p) + " 0. " + " 0. " + item(p) + " 0. " + item(r));
                card("GW 2 " + item(7) + " 0. " + item(-p) + " 0. " + item(hs) + item(-hc) +
                     " 0. " + item(r));
                card("GW 3 " + item(7) + " 0. " + item(p) + " 0. " + item(hs) + item(hc) + " 0. " +
                     item(r));
            } else if (k == 1) {
                card("GW, 1, 3, 0.000," + pic(-p) + " 0.000, 0.000," + pic(p) + " 0.000," +
                     item(r));
                card("GW, 2, 7, 0.000," + pic(-p) + " 0.000," + pic(hs) + pic(-hc) + " 0.000," +
                     item(r));
                card("GW, 3, 7, 0.000," + pic(p) + " 0.000," + pic(hs) + pic(hc) + " 0.000," +
                     item(r));
            } else if (!commas) {
                card("GW" + item(3 * k - 2) + "3" + item(x) + item(-p) + " 0. " + item(x) +
                     item(p) + " 0. " + item(r));
                card("GW" + item(3 * k - 1) + item(7) + item(x) + item(-p) + " 0. " + item(tip) +
                     item(-hc) + " 0. " + item(r));
                card("GW" + item(3 * k) + item(7) + item(x) + item(p) + " 0. " + item(tip) +
                     item(hc) + " 0. " + item(r));
            } else {
                card("GW," + tag(3 * k - 2) + ",3," + pic(x) + pic(-p) + " 0.000," + pic(x) +
                     pic(p) + " 0.000," + rad(r));
                card("GW," + tag(3 * k - 1) + ",7," + pic(x) + pic(-p) + " 0.000," + pic(tip) +
                     pic(-hc) + " 0.000," + rad(r));
                card("GW," + tag(3 * k) + ",7," + pic(x) + pic(p) + " 0.000," + pic(tip) + pic(hc) +
                     " 0.000," + rad(r));
            }
        }
    }
    card(commas ? "GS,0,0,0.0254" : "GS 0 0 0.0254");
    card(commas ? "GE,0,0,0. " : "GE 0 0 0. ");
    // The source: one volt on the middle segment of the front element.
    const float source = swept ? 3 * N - 2 : N;
    if (!commas) {
        card("EX 0" + item(source) + (swept ? "2 00 1. 0." : "8 00 1. 0."));
    } else {
        card("EX,0," + tag(source) + (swept ? ",2,00,1.,0." : ",8,00,1.,0."));
    }
    const float FMODEL = c.ask_number("Enter Frequency (MHz) for NEC model:  ");
    if (!commas) {
        card("FR 0 1 0 0" + item(FMODEL) + "0.");
    } else {
        card("FR,0,1,0,0," + pic(FMODEL) + " 0.0");
    }
    card(commas ? "PT,-1" : "PT -1");
    // A negative impedance marks a crossed, phase-reversing line.
    const float Z = -g.ZCHAR;
    for (float k = 1; k <= N - 1; ++k) {
        const float from = swept ? 3 * k - 2 : k;
        const float to = swept ? 3 * k + 1 : k + 1;
        const std::string seg = swept ? "2" : "8";
        if (!commas) {
            card("TL" + item(from) + seg + item(to) + seg + " " + item(Z) + "0. 0. 0. 0. 0.");
        } else {
            card("TL," + tag(from) + "," + seg + "," + tag(to) + "," + seg + "," +
                 nec_field("####.#,", Z) + "0.,0.,0.,0.,0.");
        }
    }
    card(commas ? "RP,0,1,10,1510,90.,0.,0.,20.,0.,0." : "RP 0 1 10 1510 90. 0. 0. 20. 0. 0.");
    card("EN");
    c.close_channel(nec_channel);

    c.put_text("  ", true);
    d.design.ENTERANS = c.ask_text("PRESS ENTER TO CONTINUE:");
    return Place::MainMenu;
}

}  // namespace designer
