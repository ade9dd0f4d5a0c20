/*
 * Turns the command line into an Options value. Each row of a table joins an option's name, value
 * placeholder and help text to a function that checks the value and stores it, and the same rows,
 * with the build sheet's added, serve both the parser and the usage text. A row judges its own
 * value alone, because options may come in any order; parse_options judges the combinations once
 * all arguments are read. Refusals raised here are UsageErrors, and the first one ends the
 * parsing.
 */
#include "korva-nec/options.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "analysis/option_table.hpp"
#include "analysis/sweep_plan.hpp"

namespace analysis {

namespace {

using Row = OptionRow<Options>;
using V = const std::string&;

// "6,8,10,12mm": the unit of the last size for every size without one,
// rising, each once.
std::vector<double> tubes(const std::string& name, const std::string& text) {
    std::vector<std::string> sizes;
    for (std::size_t from = 0;;) {
        const std::size_t comma = text.find(',', from);
        // With no comma left, comma is npos and the count runs past the end, so substr takes the
        // rest. The loop ends only after this push, which keeps the last size.
        sizes.push_back(text.substr(from, comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    std::string unit = sizes.back();
    // Strips the front up to the first letter: "12mm" leaves "mm". A last size without letters
    // leaves no unit, and bare numbers then go to parse_length as typed.
    while (!unit.empty() && std::isalpha(static_cast<unsigned char>(unit.front())) == 0) {
        unit.erase(0, 1);
    }
    std::vector<double> metres;
    for (std::string size : sizes) {
        // Only a size ending in a digit borrows the unit: in "6,8mm,1in" the 6 becomes "6in" and
        // "8mm" stays as it is.
        if (!size.empty() && std::isdigit(static_cast<unsigned char>(size.back())) != 0) {
            size += unit;
        }
        metres.push_back(parse_length(name, size));
    }
    // std::unique drops only neighbouring equals, so the sort has to come first. Sizes are
    // compared in metres, after their units are applied.
    std::sort(metres.begin(), metres.end());
    metres.erase(std::unique(metres.begin(), metres.end()), metres.end());
    return metres;
}

// "144-148": a band's low and high ends, MHz.
FrequencyRange band(const std::string& name, const std::string& text) {
    // The search starts at the second character, so a leading minus is not taken for the
    // separator: "-5-10" splits into "-5" and "10", and the sign reaches positive with its number.
    const std::size_t dash = text.find('-', 1);
    if (dash == std::string::npos) {
        throw UsageError(name + ": LOW-HIGH in MHz, e.g. 144-148, not '" + text + "'");
    }
    return {positive(name, text.substr(0, dash)), positive(name, text.substr(dash + 1))};
}

// "5,10,15": elevations from 0 to 90 degrees, each once, rising.
std::vector<double> elevations(const std::string& name, const std::string& text) {
    std::vector<double> degrees;
    for (std::size_t from = 0;;) {
        const std::size_t comma = text.find(',', from);
        const double d = number(name, text.substr(from, comma - from));
        // Both ends are allowed: 0 and 90 pass.
        if (d < 0 || d > 90) throw UsageError(name + ": an elevation lies from 0 to 90 degrees");
        degrees.push_back(d);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    // Sorted first so that equal values are neighbours: "10,5,10" gives 5, 10.
    std::sort(degrees.begin(), degrees.end());
    degrees.erase(std::unique(degrees.begin(), degrees.end()), degrees.end());
    return degrees;
}

// The functions receive the option's name, for messages, and its value. Rows with a null
// placeholder ignore both. --band and --z0 append to a list, so repeats add up; the other rows
// assign.
const Row own_rows[] = {
    {"--from", "MHZ", "lowest frequency (design: F1; deck: its FR range)",
     [](Options& o, V n, V v) { o.from = positive(n, v); }},
    {"--to", "MHZ", "highest frequency (design: FH; deck: its FR range)",
     [](Options& o, V n, V v) { o.to = positive(n, v); }},
    {"--band", "LOW-HIGH",
     "a band to sweep, MHz, in place of --from and --to; repeat\n"
     "for more (a record: its bands_mhz)",
     [](Options& o, V n, V v) { o.bands.push_back(band(n, v)); }},
    {"--points", "N", "frequencies asked in each band, before refinement (33)",
     [](Options& o, V n, V v) { o.points = whole_within(n, v, 2, 10000); }},
    {"--z0", "OHMS",
     "reference impedance for SWR; repeat for more\n"
     "(design: its input resistance, then 50 x its balun ratio;\n"
     "deck: its ZO card, else 50)",
     [](Options& o, V n, V v) { o.z0.push_back(positive(n, v)); }},
    {"--step", "DEG", "pattern resolution over the sphere, a divisor of 90 (5)",
     [](Options& o, V n, V v) {
         o.step = positive(n, v);
         const double parts = 90 / o.step;
         // 7.5 gives 12 parts and passes; 7 gives about 12.86 and is refused. The tolerance allows
         // for rounding in the division. The test against 90 is needed as well, since a huge step
         // gives a quotient so near 0 that it would pass as whole.
         if (o.step > 90 || std::abs(parts - std::round(parts)) > 1e-9) {
             throw UsageError("--step must divide 90 into whole parts (1, 2, 3, 5, ...)");
         }
     }},
    {"--sweep", "DEG", "design elements swept forward by DEG (0)",
     [](Options& o, V n, V v) {
         o.sweep = number(n, v);
         if (std::abs(o.sweep) >= 90) throw UsageError("--sweep must lie between -90 and 90");
     }},
    {"--feeder", "OHMS", "design feeder impedance (.LPA: 200; .LPD: its own)",
     [](Options& o, V n, V v) { o.feeder = positive(n, v); }},
    {"--jobs", "N", "nec2c processes at once (the CPUs it may use, fewer for a\nlarge deck)",
     [](Options& o, V n, V v) { o.jobs = whole_within(n, v, 1, 1000); }},
    {"--at", "MHZ",
     "the frequency of the currents on the sheet's structure\n"
     "(the lowest F/B of a beam, else the middle)",
     [](Options& o, V n, V v) { o.at = positive(n, v); }},
    {"--model", "MODEL",
     "a design's deck: builder (each element its own tube,\n"
     "segments by the wavelength) or designer (its own deck) (builder)",
     [](Options& o, V n, V v) {
         // Matched without regard to case, while the message quotes the value as typed.
         const std::string m = lower(v);
         if (m != "builder" && m != "designer") {
             throw UsageError(n + ": builder or designer, not '" + v + "'");
         }
         o.model = m == "builder" ? ModelChoice::Builder : ModelChoice::Designer;
     }},
    {"--tubes", "SIZES", "stocked tubes, e.g. 6,8,10,12mm: each element the nearest\nto its taper",
     [](Options& o, V n, V v) { o.tubes_m = tubes(n, v); }},
    {"--taper", "TAPER",
     "log (the rear never thinner than the front) or free\n(as the design has it) (log)",
     [](Options& o, V n, V v) {
         const std::string t = lower(v);
         if (t != "log" && t != "free") throw UsageError(n + ": log or free, not '" + v + "'");
         o.taper_free = t == "free";
     }},
    {"--converge", nullptr, "the model again at twice the segments: how far the\nfigures move",
     [](Options& o, V, V) { o.converge = true; }},
    {"--height", "LENGTH", "the boom's height above ground, e.g. 15m (free space without)",
     [](Options& o, V n, V v) { o.height = parse_length(n, v); }},
    {"--ground", "NAME",
     "under the antenna: free, perfect, average, poor, good, sea,\n"
     "fresh, city or EPSILON,SIGMA (average under a --height)",
     [](Options& o, V n, V v) {
         try {
             o.ground = ground_named(v);
         } catch (const GroundError& e) {
             // Raised again as a UsageError so that the message names the option and korva_nec
             // adds its pointer to --help.
             throw UsageError(n + ": " + e.what());
         }
     }},
    {"--polarisation", "POL", "over ground: horizontal or vertical elements (horizontal)",
     [](Options& o, V n, V v) {
         const std::string p = lower(v);
         if (p != "horizontal" && p != "vertical") {
             throw UsageError(n + ": horizontal or vertical, not '" + v + "'");
         }
         // Only two words get past the check, so whatever is not vertical is horizontal.
         o.polarisation = p == "vertical" ? Polarisation::Vertical : Polarisation::Horizontal;
     }},
    {"--elevation", "DEG", "over ground: elevations whose gain is given, e.g. 5,10,15",
     [](Options& o, V n, V v) { o.elevations = elevations(n, v); }},
    {"--record", "JSON", "the antenna record of what was analysed, .json",
     [](Options& o, V, V v) { o.record = v; }},
    {"--csv", "FILE", "the table as CSV", [](Options& o, V, V v) { o.csv = v; }},
    {"--currents", "FILE", "the current on every segment at every frequency, CSV",
     [](Options& o, V, V v) { o.currents = v; }},
    {"--s1p", "FILE", "the reflection against the first Z0, Touchstone 1.1",
     [](Options& o, V, V v) { o.s1p = v; }},
    {"--plot", "FILE", "one sheet of plots: .png, .svg or .pdf",
     [](Options& o, V, V v) {
         // The name and its format are set together; the --paper check in parse_options relies on
         // the pair agreeing.
         o.plot = v;
         o.plot_format = plot_format(v);
     }},
    {"--paper", "PAPER", "the PDF sheet's page, landscape: a4, letter or sheet (a4)",
     [](Options& o, V, V v) { o.paper = paper(v); }},
    {"--fail-on-warning", nullptr, "exit with status 1 when a warning was given",
     [](Options& o, V, V) { o.fail_on_warning = true; }},
    {"--quiet", nullptr, "no table, summary or progress; warnings on standard error",
     [](Options& o, V, V) { o.quiet = true; }},
    {"--help", nullptr, "this text", [](Options& o, V, V) { o.help = true; }},
    {"--version", nullptr, "the version", [](Options& o, V, V) { o.version = true; }},
};

// korva-nec's own rows, then the build sheet's.
std::span<const Row> option_rows() {
    // Built on the first call and never changed afterwards, so the returned span stays valid for
    // later callers.
    static const std::vector<Row> rows = [] {
        std::vector<Row> all(std::begin(own_rows), std::end(own_rows));
        for (const Row& r : build_rows<Options>()) all.push_back(r);
        return all;
    }();
    return rows;
}

}  // namespace

std::string usage_text() {
    std::string text =
        "Usage: korva-nec [options] FILE\n"
        "Analyses a design (.LPD, .LPA), an antenna record (.json) or a NEC-2 deck (.NEC)\n"
        "in nec2c across a band.\n"
        "\n";
    text += option_lines(option_rows(), 20);
    // Written by hand, unlike the option lines: it must be kept in step with the statuses
    // korva_nec returns.
    text += "\nExit status: 0 done, 1 warnings with --fail-on-warning, 2 an error.\n";
    return text;
}

Options parse_options(const std::vector<std::string>& args) {
    Options o;
    parse_with(option_rows(), args, o, [](Options& into, const std::string& arg) {
        // An empty file name means none has been taken yet, so a second one is refused instead of
        // replacing the first.
        if (!into.file.empty()) throw UsageError("one FILE only (also given: '" + arg + "')");
        into.file = arg;
    });
    // Leaves before the checks below, so --help works without a FILE. The result is then unchecked
    // and want_currents is not worked out, so a caller must look at help and version first.
    if (o.help || o.version) return o;
    if (o.file.empty()) throw UsageError("no FILE given");
    // Compared only when both are given; equal ends are refused too.
    if (o.from && o.to && *o.from >= *o.to) throw UsageError("--from must lie below --to");
    if (!o.bands.empty() && (o.from || o.to)) {
        // Names the option that clashes, --from when both were given.
        throw UsageError(std::string(o.from ? "--from" : "--to") +
                         " and --band: give the band one way");
    }
    // Also called when no --band was given, so bands_refusal must return an empty string for an
    // empty list.
    if (const std::string refusal = bands_refusal(o.bands); !refusal.empty()) {
        throw UsageError("--band: " + refusal);
    }
    // plot_format has a value even without --plot, so the file name is tested as well.
    if (o.paper && (o.plot.empty() || o.plot_format != PlotFormat::Pdf)) {
        throw UsageError("--paper applies to a PDF sheet (--plot FILE.pdf)");
    }
    // The length is tested first: for a shorter name size() - 5 would wrap round and substr would
    // throw std::out_of_range. Case does not matter, so "A.JSON" passes.
    if (!o.record.empty() &&
        (o.record.size() < 5 || lower(o.record.substr(o.record.size() - 5)) != ".json")) {
        throw UsageError("--record: the file name must end in .json");
    }
    const std::string* outputs[] = {&o.csv, &o.currents, &o.s1p, &o.plot, &o.record, &o.build.file};
    for (const std::string* out : outputs) {
        // Outputs not asked for are all empty and would otherwise count as duplicates of each
        // other.
        if (out->empty()) continue;
        for (const std::string* other : outputs) {
            // The pointers keep an entry from being compared with itself; the names are compared
            // exactly as typed.
            if (other != out && *other == *out) {
                throw UsageError("the same output file twice: '" + *out + "'");
            }
        }
    }
    // Worked out after parsing because either of two options turns it on; --csv alone leaves it
    // false.
    o.want_currents = !o.currents.empty() || !o.plot.empty();  // the sheet draws them
    return o;
}

}  // namespace analysis
