#include "korva-nec/options.hpp"

#include <cmath>

#include "analysis/option_table.hpp"

namespace analysis {

namespace {

using Row = OptionRow<Options>;
using V = const std::string&;

const Row option_rows[] = {
    {"--from", "MHZ", "lowest frequency (design: F1; deck: its FR range)",
     [](Options& o, V n, V v) { o.from = positive(n, v); }},
    {"--to", "MHZ", "highest frequency (design: FH; deck: its FR range)",
     [](Options& o, V n, V v) { o.to = positive(n, v); }},
    {"--points", "N", "frequencies asked, before refinement (33)",
     [](Options& o, V n, V v) {
         o.points = whole(n, v);
         if (o.points < 2 || o.points > 10000) throw UsageError("--points must be 2 to 10000");
     }},
    {"--z0", "OHMS",
     "reference impedance for SWR; repeat for more\n"
     "(design: its input resistance, then 50 x its balun ratio;\n"
     "deck: its ZO card, else 50)",
     [](Options& o, V n, V v) { o.z0.push_back(positive(n, v)); }},
    {"--step", "DEG", "pattern resolution over the sphere, a divisor of 90 (5)",
     [](Options& o, V n, V v) {
         o.step = positive(n, v);
         const double parts = 90 / o.step;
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
     [](Options& o, V n, V v) {
         o.jobs = whole(n, v);
         if (o.jobs < 1 || o.jobs > 1000) throw UsageError("--jobs must be 1 to 1000");
     }},
    {"--at", "MHZ",
     "the frequency of the currents on the sheet's structure\n"
     "(the lowest F/B of a beam, else the middle)",
     [](Options& o, V n, V v) { o.at = positive(n, v); }},
    {"--csv", "FILE", "the table as CSV", [](Options& o, V, V v) { o.csv = v; }},
    {"--currents", "FILE", "the current on every segment at every frequency, CSV",
     [](Options& o, V, V v) { o.currents = v; }},
    {"--s1p", "FILE", "the reflection against the first Z0, Touchstone 1.1",
     [](Options& o, V, V v) { o.s1p = v; }},
    {"--plot", "FILE", "one sheet of plots: .png, .svg or .pdf",
     [](Options& o, V, V v) {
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

}  // namespace

std::string usage_text() {
    std::string text =
        "Usage: korva-nec [options] FILE\n"
        "Analyses a design (.LPD, .LPA) or a NEC-2 deck (.NEC) in nec2c across a band.\n"
        "\n";
    text += option_lines(std::span<const Row>(option_rows), 20);
    text += "\nExit status: 0 done, 1 warnings with --fail-on-warning, 2 an error.\n";
    return text;
}

Options parse_options(const std::vector<std::string>& args) {
    Options o;
    parse_with(std::span<const Row>(option_rows), args, o,
               [](Options& into, const std::string& arg) {
                   if (!into.file.empty())
                       throw UsageError("one FILE only (also given: '" + arg + "')");
                   into.file = arg;
               });
    if (o.help || o.version) return o;
    if (o.file.empty()) throw UsageError("no FILE given");
    if (o.from && o.to && *o.from >= *o.to) throw UsageError("--from must lie below --to");
    if (o.paper && (o.plot.empty() || o.plot_format != PlotFormat::Pdf)) {
        throw UsageError("--paper applies to a PDF sheet (--plot FILE.pdf)");
    }
    const std::string* outputs[] = {&o.csv, &o.currents, &o.s1p, &o.plot};
    for (const std::string* out : outputs) {
        if (out->empty()) continue;
        for (const std::string* other : outputs) {
            if (other != out && *other == *out) {
                throw UsageError("the same output file twice: '" + *out + "'");
            }
        }
    }
    o.want_currents = !o.currents.empty() || !o.plot.empty();  // the sheet draws them
    return o;
}

}  // namespace analysis
