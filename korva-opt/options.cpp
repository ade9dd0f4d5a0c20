// The options of korva-opt: the band or the design, the limits, the search
// and the files, each checked as it is read.
#include "korva-opt/options.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "analysis/option_table.hpp"
#include "designer/units.hpp"
#include "korva-opt/search.hpp"

namespace optimise {

using analysis::UsageError;

namespace {

using analysis::lower;
using analysis::number;
using analysis::parse_length;
using analysis::plot_format;
using analysis::positive;

// Both ends are allowed. The check is made in long long, before callers narrow the result to int
// or unsigned, so a huge number is refused rather than wrapped.
long long whole(const std::string& option, const std::string& text, long long least,
                long long most) {
    const long long v = analysis::whole_number(option, text);
    if (v < least || v > most) {
        throw UsageError(option + " must be " + std::to_string(least) + " to " +
                         std::to_string(most));
    }
    return v;
}

// Empty pieces are kept, so "1,,4" gives three parts and an empty text gives one; the parser of
// each part then gets to see the gap.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // Without a further comma the count is huge, and substr cuts it to the rest of the text.
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

// `parse` is called with the option's name and one end's text, so its own errors name the option.
// Equal ends are allowed and pin the value: "200,200" searches only 200.
template <typename Parse>
Range range(const std::string& option, const std::string& text, Parse parse) {
    const std::vector<std::string> parts = split(text);
    if (parts.size() != 2) throw UsageError(option + ": not LOW,HIGH: '" + text + "'");
    const Range r{parse(option, parts[0]), parse(option, parts[1])};
    if (!(r.low <= r.high)) throw UsageError(option + ": LOW must not lie above HIGH");
    return r;
}

// Compares each name with the others by address first, so that an entry never clashes with itself.
// Empty means not given, and names are compared as written.
void check_distinct(const Options& o) {
    const std::string* files[] = {&o.out,    &o.nec,    &o.plot,      &o.history,
                                  &o.pareto, &o.record, &o.build.file};
    for (const std::string* a : files) {
        for (const std::string* b : files) {
            if (a != b && !a->empty() && *a == *b) {
                throw UsageError("the same output file twice: '" + *a + "'");
            }
        }
    }
}

// Refused because an empty name stands for "not given" in Options, and the option would silently
// do nothing.
std::string file_name(const std::string& option, const std::string& text) {
    if (text.empty()) throw UsageError(option + " needs a file name");
    return text;
}

// The designer takes diameters from 0.01 in; the front element's at
// most 2 in, the rear's at most 8 in.
void check_diameters(const Range& r) {
    // The range is in metres and is checked in the designer's inches: 10mm,50mm becomes about 0.39
    // to 1.97 and passes.
    const float low = designer::inches_from_metres(float(r.low));
    const float high = designer::inches_from_metres(float(r.high));
    if (low < 0.01f || high > 8.0f) {
        throw UsageError(
            "--diameter-range must lie within 0.254 mm (0.01 in) and 203.2 mm (8 in), as the "
            "designer takes it");
    }
    // Only LOW is held to the front element's maximum: 60mm,100mm (2.36 to 3.94 in) passes the
    // check above and fails here, while 40mm,100mm passes both.
    if (low > 2.0f) {
        throw UsageError(
            "--diameter-range: LOW must be at most 50.8 mm (2 in), the designer's thickest "
            "front element");
    }
}

using Row = analysis::OptionRow<Options>;
using V = const std::string&;

// One table drives both the parsing and the help text. A row holds the name, the placeholder of
// its value, the help and the setter; a null name makes it a heading, and a null placeholder marks
// an option without a value. A setter checks only its own value, since options may come in any
// order; rules between options belong in parse_options.
const Row option_rows[] = {
    {nullptr, nullptr, "Band and limits (a design gives its band, tubing and boom):", nullptr},
    {"--from", "MHZ", "the operating band's low end",
     [](Options& o, V n, V v) { o.from = positive(n, v); }},
    {"--to", "MHZ", "the operating band's high end",
     [](Options& o, V n, V v) { o.to = positive(n, v); }},
    {"--boom-max", "LENGTH", "the longest boom (m, cm, mm, ft, in; m without)",
     [](Options& o, V n, V v) { o.boom_max = parse_length(n, v); }},
    {"--elements-max", "N", "the most elements (60)",
     [](Options& o, V n, V v) { o.elements_max = int(whole(n, v, 4, 60)); }},
    {"--swr-max", "S", "the worst SWR allowed (2.0)",
     [](Options& o, V n, V v) {
         o.swr_max = positive(n, v);
         // An SWR of 1 is a perfect match, so a limit there would leave a design no room at all.
         if (o.swr_max <= 1) throw UsageError("--swr-max must be above 1");
     }},
    {"--z0", "OHMS", "the line the balun feeds (50)",
     [](Options& o, V n, V v) { o.z0 = positive(n, v); }},
    {"--baluns", "R,R,...", "balun impedance ratios to choose from (1,4,9)",
     [](Options& o, V n, V v) {
         // Cleared first so that the list replaces the ratios already there instead of adding to
         // them: "4,6" leaves just these two.
         o.baluns.clear();
         for (const std::string& r : split(v)) o.baluns.push_back(positive(n, r));
     }},
    {"--fb-min", "DB", "the weakest front-to-back allowed (15)",
     [](Options& o, V n, V v) { o.fb_min = number(n, v); }},
    {"--feeder-range", "LOW,HIGH", "feeder impedances searched, ohms (80,500)",
     [](Options& o, V n, V v) {
         o.feeder_range = range(n, v, positive);
         // range has already put LOW at or below HIGH, so testing the outer side of each end is
         // enough.
         if (o.feeder_range->low < 80 || o.feeder_range->high > 500) {
             throw UsageError(
                 "--feeder-range must lie within 80 to 500 ohms, as the designer takes it");
         }
     }},
    {"--diameter-range", "LOW,HIGH", "element diameters searched (the design's,\nor 10mm,50mm)",
     [](Options& o, V n, V v) {
         o.diameter_range = range(n, v, parse_length);
         check_diameters(*o.diameter_range);
     }},
    {"--tubes", "D,D,...",
     "stocked tubes: each element the nearest its taper\n(else the taper itself)",
     [](Options& o, V n, V v) {
         // As with the baluns, a new list replaces the old one; each diameter goes through
         // parse_length by itself.
         o.tubes.clear();
         for (const std::string& d : split(v)) o.tubes.push_back(parse_length(n, d));
     }},
    {"--taper", "free", "the front may be thicker than the rear (else never)",
     [](Options& o, V n, V v) {
         if (lower(v) != "free")
             throw UsageError(std::string(n) + ": only 'free', not '" + v + "'");
         o.taper_free = true;
     }},
    {nullptr, nullptr, "Search:", nullptr},
    {"--objective", "weakest|mean", "the weakest gain (ties by the mean), or the mean",
     [](Options& o, V, V v) {
         if (v == "weakest") {
             o.objective = Objective::Weakest;
         } else if (v == "mean") {
             o.objective = Objective::Mean;
         } else {
             throw UsageError("--objective must be weakest or mean");
         }
     }},
    {"--algorithm", "pso|de|sade|cmaes",
     "the global search: particle swarm, or on islands\ndifferential evolution, its "
     "self-adaptive form, CMA-ES",
     [](Options& o, V n, V v) {
         const std::pair<const char*, Algorithm> names[] = {{"pso", Algorithm::Swarm},
                                                            {"de", Algorithm::Evolution},
                                                            {"sade", Algorithm::SelfAdaptive},
                                                            {"cmaes", Algorithm::Cmaes}};
         // The value is compared in lower case, so "PSO" works too. A match returns from the
         // setter, and only an unknown name gets past the loop to the error.
         for (const auto& [name, a] : names) {
             if (lower(v) == name) {
                 o.algorithm = a;
                 return;
             }
         }
         throw UsageError(std::string(n) + " must be pso, de, sade or cmaes, not '" + v + "'");
     }},
    {"--pareto", "FILE.csv", "the front of weakest gain against boom and elements",
     [](Options& o, V n, V v) { o.pareto = file_name(n, v); }},
    {"--evaluations", "N",
     "designs evaluated at most (800; at least one\npopulation: 6, or 8 with --pareto)",
     [](Options& o, V n, V v) { o.evaluations = int(whole(n, v, 1, 1000000)); }},
    {"--seed", "N", "the same seed gives the same result (1)",
     [](Options& o, V n, V v) {
         // The upper bound is unsigned's own maximum, so the conversion loses nothing and
         // different seeds stay different.
         o.seed = unsigned(whole(n, v, 0, std::numeric_limits<unsigned>::max()));
     }},
    {"--jobs", "N", "nec2c processes at once (the cores it may use;\nper rank under mpirun)",
     [](Options& o, V n, V v) { o.jobs = int(whole(n, v, 1, 1000)); }},
    {nullptr, nullptr, "Files (each written whole or not at all):", nullptr},
    {"--out", "FILE.LPD", "the best design (<band>-best.lpd)",
     [](Options& o, V n, V v) { o.out = file_name(n, v); }},
    {"--nec", "FILE", "its NEC deck (- for standard output)",
     [](Options& o, V n, V v) { o.nec = file_name(n, v); }},
    {"--plot", "FILE", "korva-nec's sheet of the best, or the front:\n.png, .svg or .pdf",
     [](Options& o, V n, V v) {
         o.plot = file_name(n, v);
         // The format is taken from the name just stored, so a later --plot changes both together.
         o.plot_format = plot_format(o.plot);
     }},
    {"--history", "FILE.csv", "every evaluation",
     [](Options& o, V n, V v) { o.history = file_name(n, v); }},
    {"--record", "FILE.json", "the antenna record of the best (beside --out)",
     [](Options& o, V n, V v) { o.record = file_name(n, v); }},
    {"--quiet", nullptr, "no progress and no table", [](Options& o, V, V) { o.quiet = true; }},
    {"--help", nullptr, "this text", [](Options& o, V, V) { o.help = true; }},
    {"--version", nullptr, "the version", [](Options& o, V, V) { o.version = true; }},
};

const std::vector<Row>& build_rows() {
    // Built on the first call and kept, so the reference stays valid and repeated calls return the
    // same vector.
    static const std::vector<Row> rows = analysis::build_rows<Options>();
    return rows;
}

// The full list for parsing and for the help: the table above with the shared build rows placed
// just before --quiet, among the file options. Were --quiet renamed, the search would reach the
// end and the build rows would come last.
const std::vector<Row>& all_rows() {
    static const std::vector<Row> rows = [] {
        std::vector<Row> all(std::begin(option_rows), std::end(option_rows));
        const auto files = std::find_if(all.begin(), all.end(), [](const Row& r) {
            // Headings have a null name, which must be tested first because a std::string cannot
            // be made from a null pointer.
            return r.name && std::string(r.name) == "--quiet";
        });
        // The two calls give iterators into one vector only because build_rows returns the same
        // static object each time.
        all.insert(files, build_rows().begin(), build_rows().end());
        return all;
    }();
    return rows;
}

}  // namespace

// The option lines come from the rows the parser reads, so a new row shows up here by itself; the
// usage and exit status lines are kept by hand.
std::string usage_text() {
    return "Usage: korva-opt --from MHZ --to MHZ [options]\n"
           "       korva-opt [options] DESIGN.LPD|RECORD.json\n"
           "Searches the designer's log-periodic arrays for the best one in nec2c: the\n"
           "highest weakest gain over the band within the limits, checked on a dense sweep.\n"
           "\n" +
           analysis::option_lines(std::span<const Row>(all_rows()), 27) +
           "\n"
           "Exit status: 0 done, 1 a limit no design met (the nearest written), 2 an error.\n";
}

Options parse_options(const std::vector<std::string>& args) {
    Options o;
    // The callback takes arguments that are not options: the first becomes the design, a second is
    // an error.
    analysis::parse_with(std::span<const Row>(all_rows()), args, o,
                         [](Options& into, const std::string& arg) {
                             if (!into.design.empty()) {
                                 throw UsageError("one DESIGN only (also given: '" + arg + "')");
                             }
                             into.design = arg;
                         });
    // Leaves before the checks below, so that --help or --version works without a band or a
    // design.
    if (o.help || o.version) return o;
    // A design brings its own band; without one both ends are needed, so --from alone is refused.
    if (o.design.empty() && (!o.from || !o.to)) {
        throw UsageError("give the band (--from and --to) or a DESIGN.LPD");
    }
    // With a design, one end may be given alone, so the two are compared only when both are there.
    // Equal ends are refused as well.
    if (o.from && o.to && *o.from >= *o.to) throw UsageError("--from must lie below --to");
    const bool pareto = !o.pareto.empty();
    // Checked here rather than in the setter, because the least number depends on --pareto, which
    // may come later on the command line. By the figures in the help, 7 is enough without it and
    // too few with it.
    if (o.evaluations < least_evaluations(pareto)) {
        throw UsageError("--evaluations must be at least " +
                         std::to_string(least_evaluations(pareto)) + ", one population" +
                         (pareto ? " of the front's search" : ""));
    }
    // Only a different algorithm clashes; naming pso together with --pareto is accepted.
    if (pareto && o.algorithm != Algorithm::Swarm) {
        throw UsageError("--algorithm and --pareto do not go together: the front is NSGA-II's");
    }
    // Needs the final value of each file option, so it runs once the whole command line has been
    // read.
    check_distinct(o);
    return o;
}

}  // namespace optimise
