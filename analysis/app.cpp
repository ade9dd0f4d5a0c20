/*
 * Runs one korva-nec command from its arguments to its exit status. The input file becomes a
 * Source, by way of the designer's calculation for a design or straight from its cards for a deck,
 * and the Source supplies defaults for what the options leave open, such as the band and the
 * reference impedances. analyse then creates the output files, sweeps the deck through an Engine,
 * summarises the result, commits the files and prints last. Errors travel as exceptions to
 * korva_nec, which turns them into messages and status 2; status 1 is kept for warnings under
 * fail_on_warning.
 */
#include "analysis/app.hpp"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

#include "analysis/design_source.hpp"
#include "analysis/interrupts.hpp"
#include "analysis/options.hpp"
#include "analysis/outputs.hpp"
#include "analysis/plot.hpp"
#include "analysis/summary.hpp"
#include "analysis/sweep.hpp"

#ifndef KORVA_VERSION
#define KORVA_VERSION "0"
#endif

namespace analysis {

namespace {

// An error that ends the run with status 2 and its one line.
class Failure : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class FileKind { Lpa, Lpd, Deck };

// The extension alone decides, in upper or lower case: beam.NEC and beam.nec are both decks. The
// contents are not looked at, so a misnamed file goes to the reader its name selects.
FileKind file_kind(const std::string& file) {
    const std::string ext = std::filesystem::path(file).extension().string();
    std::string e;
    // std::tolower is undefined for negative values other than EOF, and a plain char beyond ASCII
    // can be negative, hence the cast.
    for (char c : ext) e += char(std::tolower(static_cast<unsigned char>(c)));
    if (e == ".lpa") return FileKind::Lpa;
    if (e == ".lpd") return FileKind::Lpd;
    if (e == ".nec") return FileKind::Deck;
    throw UsageError("FILE must be a design (.LPD, .LPA) or a NEC deck (.NEC): '" + file + "'");
}

std::string read_input(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Failure(file + ": " + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw Failure(file + ": cannot be read");
    // A folder can open as a stream without an error, so it needs a test of its own to be reported
    // as what it is.
    if (std::filesystem::is_directory(file)) throw Failure(file + ": is a folder");
    return text.str();
}

// Points done and the time taken, on one line of standard error, only
// while standard error is a terminal.
class ProgressLine {
public:
    explicit ProgressLine(bool wanted) : on_(wanted && isatty(2)) {}
    ~ProgressLine() { clear(); }
    void show(int done, int all) {
        if (!on_) return;
        const std::chrono::duration<double> t = std::chrono::steady_clock::now() - start_;
        // The carriage return rewrites the same line, and the escape sequence erases what a longer
        // earlier line left to the right.
        std::cerr << "\rkorva-nec: " << done << " of " << all << " points, " << fixed(t.count(), 1)
                  << " s\033[K" << std::flush;
        shown_ = true;
    }
    void clear() {
        // Erases only what show has drawn, so nothing reaches a redirected standard error, and a
        // second call prints nothing.
        if (shown_) std::cerr << "\r\033[K" << std::flush;
        shown_ = false;
    }

private:
    bool on_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// What analyse needs from either kind of file. A deck fills only deck, z0 and title; its empty
// optionals tell analyse to look for the band elsewhere and pass on to the sweep and the summary
// as they are.
struct Source {
    std::unique_ptr<Deck> deck;
    bool design = false;
    std::optional<FrequencyRange> band;
    std::vector<double> z0;
    std::optional<Direction> beam;
    std::optional<Vec> wire;
    std::optional<double> estimate;
    std::string title;
};

Source design_source(const Options& o, FileKind kind, const std::string& text) {
    const std::string name = std::filesystem::path(o.file).filename().string();
    DesignAnalysis a;
    try {
        a = analyse_design_file(text, kind == FileKind::Lpa ? DesignFormat::LPA : DesignFormat::LPD,
                                o.feeder, o.sweep);
    } catch (const DesignError& e) {
        throw Failure(o.file + ": " + e.what());
    }
    Source s;
    s.deck = std::make_unique<Deck>(a.deck);
    s.design = true;
    s.band = FrequencyRange{a.F1, a.FH};
    // The first reference is the input resistance to a tenth of an ohm, the second 50 ohm seen
    // through the balun, left out when it is the same number. A RIN of 187.34 with a ratio of 4
    // gives 187.3 and 200; 49.96 with a ratio of 1 gives 50 alone.
    const double rin = std::round(a.RIN * 10) / 10;
    s.z0 = {rin};
    if (50.0 * a.balun_ratio != rin) s.z0.push_back(50.0 * a.balun_ratio);
    s.beam = Direction{90, 0};  // along the boom, towards the front element
    s.wire = Vec{0, 1, 0};      // the elements lie along y
    s.estimate = a.estimate;
    s.title = name + ": " + mhz_text(a.F1) + " to " + mhz_text(a.FH) + " MHz, TAU " +
              plain_decimal(a.TAU) + ", SIGMA " + plain_decimal(a.SIGMA) + ", " +
              std::to_string(a.N) + " elements, feeder " + plain_decimal(a.ZCHAR) + " ohm";
    if (o.sweep != 0) s.title += ", swept " + plain_decimal(o.sweep) + " degrees";
    return s;
}

Source deck_source(const Options& o, const std::string& text) {
    Source s;
    s.deck = std::make_unique<Deck>(text);
    if (!s.deck->has_source()) throw Failure(o.file + ": the deck has no EX card");
    s.z0 = {50};
    s.title = std::filesystem::path(o.file).filename().string();
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // The first comment card with text completes the title: "CM 20 m beam" in dipole.nec gives
        // "dipole.nec: 20 m beam". Lines are split at LF only, so a CR from a CRLF file is still
        // at the end and is trimmed with the blanks.
        if (line.size() > 2 && (line.rfind("CM", 0) == 0 || line.rfind("CE", 0) == 0)) {
            const std::size_t first = line.find_first_not_of(" \t", 2);
            std::string comment = first == std::string::npos ? "" : line.substr(first);
            while (!comment.empty() && (comment.back() == '\r' || comment.back() == ' '))
                comment.pop_back();
            if (!comment.empty()) {
                s.title += ": " + comment;
                break;
            }
        }
    }
    return s;
}

// hardware_concurrency may return 0 when the count cannot be told; one job is then used.
int default_jobs() {
    const unsigned n = std::thread::hardware_concurrency();
    return n ? int(n) : 1;
}

// The output files, made at the start (so that a folder that cannot take
// them fails before the sweep) and named only when every one is whole.
struct OutputFiles {
    std::unique_ptr<PendingFile> csv, s1p, plot;

    explicit OutputFiles(const Options& o) {
        try {
            if (!o.csv.empty()) csv = std::make_unique<PendingFile>(o.csv);
            if (!o.s1p.empty()) s1p = std::make_unique<PendingFile>(o.s1p);
            if (!o.plot.empty()) plot = std::make_unique<PendingFile>(o.plot);
        } catch (const OutputFileError& e) {
            throw Failure(e.what());
        }
    }

    void write(const Options& o, const Source& src, const SweepResult& sweep,
               const Summary& summary, const std::vector<double>& z0) {
        try {
            // The contents go out in full before the first commit, so a failure in writing any of
            // them leaves none under its final name.
            if (csv) csv->write(csv_text(sweep, z0));
            if (s1p) s1p->write(s1p_text(sweep, z0[0], src.title));
            if (plot) {
                const PlotSheet sheet{src.title, &sweep, &summary, z0, src.band, src.design};
                write_plot(sheet, o.plot_format, plot->temporary(), o.plot);
            }
            // One Hold spans the whole loop, so that the commits are treated as a single step as
            // far as interrupts go.
            interrupts::Hold hold;
            for (auto* f : {csv.get(), s1p.get(), plot.get()}) {
                if (f) f->commit();
            }
        } catch (const OutputFileError& e) {
            throw Failure(e.what());
        }
    }
};

int analyse(const Options& o) {
    const FileKind kind = file_kind(o.file);
    // Options that make no sense for a deck are refused before the file is even opened.
    if (kind == FileKind::Deck && o.sweep != 0) {
        throw UsageError("--sweep applies to design files only");
    }
    if (kind == FileKind::Deck && o.feeder) {
        throw UsageError("--feeder applies to design files only");
    }
    const std::string text = read_input(o.file);
    const auto nec2c = find_nec2c();
    if (!nec2c) throw Failure("nec2c not found: install Debian's nec2c package");

    const Source src = kind == FileKind::Deck ? deck_source(o, text) : design_source(o, kind, text);

    SweepSettings s;
    // The default band, from the weakest source to the strongest: ten percent either side of 299.8
    // MHz (269.82 to 329.78), the deck's FR cards, the design's own band. An FR card with a single
    // frequency has no width and is widened the same way, 14 MHz to 12.6 to 15.4.
    FrequencyRange range{299.8 * 0.9, 299.8 * 1.1};  // nec2c's own frequency without an FR card
    if (src.band) {
        range = *src.band;
    } else if (const auto fr = src.deck->frequency_range()) {
        range = fr->to > fr->from ? *fr : FrequencyRange{fr->from * 0.9, fr->from * 1.1};
    }
    // Each end can be overridden by itself, so --from alone may pass the default upper end; the
    // order is therefore tested after the merge.
    s.from = o.from.value_or(range.from);
    s.to = o.to.value_or(range.to);
    if (s.from >= s.to) {
        throw UsageError("the band runs from " + plain_decimal(s.from) + " to " +
                         plain_decimal(s.to) + " MHz: --from must lie below --to");
    }
    if (s.from <= 0) throw UsageError("--from must be above 0");
    s.points = o.points;
    // References given as options replace the source's list as a whole. The list is never empty,
    // which OutputFiles::write needs when it takes z0[0] for the s1p file.
    s.z0 = o.z0.empty() ? src.z0 : o.z0;
    s.step = o.step;
    s.jobs = o.jobs ? o.jobs : default_jobs();
    s.beam = src.beam;
    s.wire = src.wire;
    s.symmetric = src.design;

    OutputFiles files(o);
    Engine engine(*nec2c, s.jobs);
    SweepResult sweep;
    {
        // The inner block ends the progress line before anything else is printed. Its destructor
        // also runs when run_sweep throws, so the error message starts on a cleared line.
        ProgressLine progress(!o.quiet);
        try {
            sweep = run_sweep(*src.deck, s, engine,
                              [&](int done, int all) { progress.show(done, all); });
        } catch (const EngineError& e) {
            throw Failure(o.file + ": " + e.what());
        }
    }
    const Summary summary = summarise(sweep, src.estimate);
    files.write(o, src, sweep, summary, s.z0);

    if (!o.quiet) {
        std::cout << table_text(sweep, s.z0) << "\n";
        for (const std::string& line : summary_lines(summary, s.z0, src.design)) {
            std::cout << line << "\n";
        }
        std::cout << std::flush;
    } else {
        // Quiet drops the table and the summary, but warnings still appear, on standard error.
        for (const Warning& w : summary.warnings) {
            std::cerr << "korva-nec: " << warning_text(w, s.z0, src.design) << "\n";
        }
    }
    return o.fail_on_warning && !summary.warnings.empty() ? 1 : 0;
}

}  // namespace

int korva_nec(const std::vector<std::string>& args) {
    interrupts::install();
    // Starts at the failure value; only a completed analyse replaces it with 0 or 1.
    int status = 2;
    try {
        const Options o = parse_options(args);
        if (o.help) {
            std::cout << usage_text();
            return 0;
        }
        if (o.version) {
            std::cout << "korva-nec " KORVA_VERSION "\n";
            return 0;
        }
        status = analyse(o);
    } catch (const UsageError& e) {
        std::cerr << "korva-nec: " << e.what() << " (korva-nec --help lists the options)\n";
        status = 2;
    } catch (const Failure& e) {
        std::cerr << "korva-nec: " << e.what() << "\n";
        status = 2;
    } catch (const Interrupted& i) {
        interrupts::end_by_signal(i.signal);
    } catch (const std::exception& e) {
        std::cerr << "korva-nec: " << e.what() << "\n";
        status = 2;
    }
    // A signal noted without an Interrupted reaching the handlers still decides how the process
    // ends, even after another error has been reported.
    if (const int sig = interrupts::caught()) interrupts::end_by_signal(sig);
    return status;
}

}  // namespace analysis
