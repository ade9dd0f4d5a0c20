/*
 * Turns the argument list into a filled Options, or throws UsageError with one line for the user,
 * and holds the help text. One loop reads the arguments from left to right. Values that are
 * numbers go through small readers that settle syntax and finiteness, and the branch of an option
 * then adds its own range. Checks that weigh options against each other wait until the loop has
 * ended, so --from and --to may come in either order.
 */
#include "analysis/options.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace analysis {

namespace {

std::string lower(std::string s) {
    // std::tolower is undefined for a negative value other than EOF, and a non-ASCII byte in a
    // signed char is negative, hence the cast.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The whole text as a value of T, or a usage error naming what it is not.
template <typename T>
T parsed(const std::string& option, const std::string& text, const char* kind) {
    T v = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto r = std::from_chars(first, last, v);
    // from_chars stops at the first character that does not fit, so "14MHz" yields 14 and is
    // refused for what is left over. It also reads "inf" and "nan" as doubles, which isfinite
    // turns away.
    if (text.empty() || r.ec != std::errc() || r.ptr != last || !std::isfinite(double(v))) {
        throw UsageError(option + ": not " + kind + ": '" + text + "'");
    }
    return v;
}

double number(const std::string& option, const std::string& text) {
    return parsed<double>(option, text, "a number");
}

// "2.5" and "1e3" are refused, since reading an int stops at the point or the e; a number too
// large for int fails through r.ec.
int whole(const std::string& option, const std::string& text) {
    return parsed<int>(option, text, "a whole number");
}

double positive(const std::string& option, const std::string& text) {
    const double v = number(option, text);
    // NaN would slip past this comparison, but parsed has already refused it.
    if (v <= 0) throw UsageError(option + " must be above 0");
    return v;
}

}  // namespace

std::string usage_text() {
    return "Usage: korva-nec [options] FILE\n"
           "Analyses a design (.LPD, .LPA) or a NEC-2 deck (.NEC) in nec2c across a band.\n"
           "\n"
           "  --from MHZ        lowest frequency (design: F1; deck: its FR range)\n"
           "  --to MHZ          highest frequency (design: FH; deck: its FR range)\n"
           "  --points N        frequencies asked, before refinement (33)\n"
           "  --z0 OHMS         reference impedance for SWR; repeat for more\n"
           "                    (design: its input resistance, then 50 x its balun ratio;\n"
           "                    deck: 50)\n"
           "  --step DEG        pattern resolution over the sphere, a divisor of 90 (5)\n"
           "  --sweep DEG       design elements swept forward by DEG (0)\n"
           "  --feeder OHMS     design feeder impedance (.LPA: 200; .LPD: its own)\n"
           "  --jobs N          nec2c processes at once (one per core)\n"
           "  --csv FILE        the table as CSV\n"
           "  --s1p FILE        the reflection against the first Z0, Touchstone 1.1\n"
           "  --plot FILE       one sheet of plots: .png, .svg or .pdf\n"
           "  --fail-on-warning exit with status 1 when a warning was given\n"
           "  --quiet           no table, summary or progress; warnings on standard error\n"
           "  --help            this text\n"
           "  --version         the version\n"
           "\n"
           "Exit status: 0 done, 1 warnings with --fail-on-warning, 2 an error.\n";
}

Options parse_options(const std::vector<std::string>& args) {
    Options o;
    bool files_only = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool has_value = false;
        // "--from=14" splits at its first '=', so a value may itself contain one. After a bare
        // "--" nothing is split, and a file called "--a=b" keeps its whole name.
        if (!files_only && arg.rfind("--", 0) == 0 && arg.size() > 2) {
            const std::size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                value = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
                has_value = true;
            }
        }
        // Moves i past the value it takes, so the loop does not read it again as an argument. The
        // next argument is taken whatever it looks like, which lets "--sweep -10" work; "--csv="
        // gives an empty value instead of the next argument.
        auto take = [&]() -> std::string {
            if (has_value) return value;
            if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
            return args[++i];
        };
        auto flag = [&] {
            if (has_value) throw UsageError(arg + " takes no value");
        };

        if (files_only || arg == "-" || arg.empty() || arg[0] != '-') {
            if (!o.file.empty()) throw UsageError("one FILE only (also given: '" + arg + "')");
            o.file = arg;
        } else if (arg == "--") {
            files_only = true;
        } else if (arg == "--from") {
            o.from = positive(arg, take());
        } else if (arg == "--to") {
            o.to = positive(arg, take());
        } else if (arg == "--points") {
            o.points = whole(arg, take());
            if (o.points < 2 || o.points > 10000) throw UsageError("--points must be 2 to 10000");
        } else if (arg == "--z0") {
            o.z0.push_back(positive(arg, take()));
        } else if (arg == "--step") {
            o.step = positive(arg, take());
            // 2.5 gives 36 parts and passes, 4 gives 22.5 and fails. The tolerance absorbs
            // rounding in the division. The limit of 90 is tested too, because a huge step gives a
            // quotient so near 0 that it would count as whole.
            const double parts = 90 / o.step;
            if (o.step > 90 || std::abs(parts - std::round(parts)) > 1e-9) {
                throw UsageError("--step must divide 90 into whole parts (1, 2, 3, 5, ...)");
            }
        } else if (arg == "--sweep") {
            o.sweep = number(arg, take());
            if (std::abs(o.sweep) >= 90) throw UsageError("--sweep must lie between -90 and 90");
        } else if (arg == "--feeder") {
            o.feeder = positive(arg, take());
        } else if (arg == "--jobs") {
            o.jobs = whole(arg, take());
            if (o.jobs < 1 || o.jobs > 1000) throw UsageError("--jobs must be 1 to 1000");
        } else if (arg == "--csv") {
            o.csv = take();
        } else if (arg == "--s1p") {
            o.s1p = take();
        } else if (arg == "--plot") {
            o.plot = take();
            const std::size_t dot = o.plot.rfind('.');
            const std::string ext = dot == std::string::npos ? "" : lower(o.plot.substr(dot));
            if (ext == ".png") {
                o.plot_format = PlotFormat::Png;
            } else if (ext == ".svg") {
                o.plot_format = PlotFormat::Svg;
            } else if (ext == ".pdf") {
                o.plot_format = PlotFormat::Pdf;
            } else {
                throw UsageError("--plot: the file name must end in .png, .svg or .pdf");
            }
        } else if (arg == "--fail-on-warning") {
            flag();
            o.fail_on_warning = true;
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
    // Leaves before the checks below, so --help works without a FILE; a bad option beside it has
    // still thrown in the loop.
    if (o.help || o.version) return o;
    if (o.file.empty()) throw UsageError("no FILE given");
    if (o.from && o.to && *o.from >= *o.to) throw UsageError("--from must lie below --to");
    for (const std::string* out : {&o.csv, &o.s1p, &o.plot}) {
        // Outputs not asked for are all empty and would otherwise count as the same name.
        if (out->empty()) continue;
        for (const std::string* other : {&o.csv, &o.s1p, &o.plot}) {
            // Addresses are compared first so that a name is not matched with itself.
            if (other != out && *other == *out) {
                throw UsageError("the same output file twice: '" + *out + "'");
            }
        }
    }
    return o;
}

}  // namespace analysis
