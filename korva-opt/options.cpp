// The options of korva-opt: the band or the design, the limits, the search
// and the files, each checked as it is read.
#include "korva-opt/options.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "designer/units.hpp"

namespace optimise {

using analysis::UsageError;

namespace {

using analysis::lower;
using analysis::number;
using analysis::plot_format;
using analysis::positive;

long long whole(const std::string& option, const std::string& text, long long least,
                long long most) {
    const long long v = analysis::whole_number(option, text);
    if (v < least || v > most) {
        throw UsageError(option + " must be " + std::to_string(least) + " to " +
                         std::to_string(most));
    }
    return v;
}

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

template <typename Parse>
Range range(const std::string& option, const std::string& text, Parse parse) {
    const std::vector<std::string> parts = split(text);
    if (parts.size() != 2) throw UsageError(option + ": not LOW,HIGH: '" + text + "'");
    const Range r{parse(option, parts[0]), parse(option, parts[1])};
    if (!(r.low <= r.high)) throw UsageError(option + ": LOW must not lie above HIGH");
    return r;
}

void check_distinct(const Options& o) {
    const std::string* files[] = {&o.out, &o.nec, &o.plot, &o.history, &o.pareto};
    for (const std::string* a : files) {
        for (const std::string* b : files) {
            if (a != b && !a->empty() && *a == *b) {
                throw UsageError("the same output file twice: '" + *a + "'");
            }
        }
    }
}

}  // namespace

double parse_length(const std::string& option, const std::string& text) {
    // Inches and feet as the designer converts them, so that a design's
    // tubing typed in inches is the tubing it holds.
    static const std::pair<const char*, double> units[] = {
        {"mm", 0.001},
        {"cm", 0.01},
        {"m", 1},
        {"ft", designer::inches_per_foot / designer::inches_per_metre},
        {"in", 1 / designer::inches_per_metre}};
    const std::string t = lower(text);
    for (const auto& [unit, metres] : units) {
        const std::string u = unit;
        if (t.size() > u.size() && t.compare(t.size() - u.size(), u.size(), u) == 0) {
            const std::string figure = t.substr(0, t.size() - u.size());
            return positive(option, figure) * metres;
        }
    }
    if (!t.empty() && std::isalpha(static_cast<unsigned char>(t.back()))) {
        throw UsageError(option + ": not a length (m, cm, mm, ft, in): '" + text + "'");
    }
    return positive(option, text);
}

std::string usage_text() {
    return "Usage: korva-opt --from MHZ --to MHZ [options]\n"
           "       korva-opt [options] DESIGN.LPD\n"
           "Searches the designer's log-periodic arrays for the best one in nec2c: the\n"
           "highest weakest gain over the band within the limits, checked on a dense sweep.\n"
           "\n"
           "Band and limits (a design gives its band, tubing and boom):\n"
           "  --from MHZ, --to MHZ     the operating band\n"
           "  --boom-max LENGTH        the longest boom (m, cm, mm, ft, in; m without)\n"
           "  --elements-max N         the most elements (60)\n"
           "  --swr-max S              the worst SWR allowed (2.0)\n"
           "  --z0 OHMS                the line the balun feeds (50)\n"
           "  --baluns R,R,...         balun impedance ratios to choose from (1,4,9)\n"
           "  --fb-min DB              the weakest front-to-back allowed (15)\n"
           "  --feeder-range LOW,HIGH  feeder impedances searched, ohms (80,500)\n"
           "  --diameter-range LOW,HIGH  element diameters searched (the design's,\n"
           "                           or 10mm,50mm)\n"
           "Search:\n"
           "  --objective weakest|mean the weakest gain (ties by the mean), or the mean\n"
           "  --pareto FILE.csv        the front of weakest gain against boom and elements\n"
           "  --evaluations N          designs evaluated at most (800)\n"
           "  --seed N                 the same seed gives the same result (1)\n"
           "  --jobs N                 nec2c processes at once (one per core; per rank\n"
           "                           under mpirun)\n"
           "Files (each written whole or not at all):\n"
           "  --out FILE.LPD           the best design (<band>-best.lpd)\n"
           "  --nec FILE               its NEC deck\n"
           "  --plot FILE              korva-nec's sheet of the best, or the front:\n"
           "                           .png, .svg or .pdf\n"
           "  --history FILE.csv       every evaluation\n"
           "  --quiet                  no progress and no table\n"
           "  --help                   this text\n"
           "  --version                the version\n"
           "\n"
           "Exit status: 0 done, 1 a limit no design met, 2 an error.\n";
}

Options parse_options(const std::vector<std::string>& args) {
    Options o;
    bool files_only = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool has_value = false;
        if (!files_only && arg.rfind("--", 0) == 0 && arg.size() > 2) {
            const std::size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                has_value = true;
            }
        }
        auto take = [&]() -> std::string {
            if (has_value) return value;
            if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
            return args[++i];
        };
        auto flag = [&] {
            if (has_value) throw UsageError(arg + " takes no value");
        };
        auto file = [&]() {
            std::string f = take();
            if (f.empty()) throw UsageError(arg + " needs a file name");
            return f;
        };

        if (files_only || arg == "-" || arg.empty() || arg[0] != '-') {
            if (!o.design.empty()) throw UsageError("one DESIGN only (also given: '" + arg + "')");
            o.design = arg;
        } else if (arg == "--") {
            files_only = true;
        } else if (arg == "--from") {
            o.from = positive(arg, take());
        } else if (arg == "--to") {
            o.to = positive(arg, take());
        } else if (arg == "--boom-max") {
            o.boom_max = parse_length(arg, take());
        } else if (arg == "--elements-max") {
            o.elements_max = int(whole(arg, take(), 4, 60));
        } else if (arg == "--swr-max") {
            o.swr_max = positive(arg, take());
            if (o.swr_max <= 1) throw UsageError("--swr-max must be above 1");
        } else if (arg == "--z0") {
            o.z0 = positive(arg, take());
        } else if (arg == "--baluns") {
            o.baluns.clear();
            for (const std::string& r : split(take())) o.baluns.push_back(positive(arg, r));
        } else if (arg == "--fb-min") {
            o.fb_min = number(arg, take());
        } else if (arg == "--feeder-range") {
            o.feeder_range = range(arg, take(), positive);
        } else if (arg == "--diameter-range") {
            o.diameter_range = range(arg, take(), parse_length);
        } else if (arg == "--objective") {
            const std::string v = take();
            if (v == "weakest") {
                o.objective = Objective::Weakest;
            } else if (v == "mean") {
                o.objective = Objective::Mean;
            } else {
                throw UsageError("--objective must be weakest or mean");
            }
        } else if (arg == "--pareto") {
            o.pareto = file();
        } else if (arg == "--evaluations") {
            o.evaluations = int(whole(arg, take(), 1, 1000000));
        } else if (arg == "--seed") {
            o.seed = unsigned(whole(arg, take(), 0, std::numeric_limits<unsigned>::max()));
        } else if (arg == "--jobs") {
            o.jobs = int(whole(arg, take(), 1, 1000));
        } else if (arg == "--out") {
            o.out = file();
        } else if (arg == "--nec") {
            o.nec = file();
        } else if (arg == "--plot") {
            o.plot = file();
            o.plot_format = plot_format(o.plot);
        } else if (arg == "--history") {
            o.history = file();
        } else if (arg == "--quiet") {
            flag();
            o.quiet = true;
        } else if (arg == "--help") {
            flag();
            o.help = true;
        } else if (arg == "--version") {
            flag();
            o.version = true;
        } else {
            throw UsageError("unknown option '" + arg + "'");
        }
    }
    if (o.help || o.version) return o;
    if (o.design.empty() && (!o.from || !o.to)) {
        throw UsageError("give the band (--from and --to) or a DESIGN.LPD");
    }
    if (o.from && o.to && *o.from >= *o.to) throw UsageError("--from must lie below --to");
    if (o.feeder_range && (o.feeder_range->low < 80 || o.feeder_range->high > 500)) {
        throw UsageError("--feeder-range must lie within 80 to 500 ohms, as the designer takes it");
    }
    check_distinct(o);
    return o;
}

}  // namespace optimise
