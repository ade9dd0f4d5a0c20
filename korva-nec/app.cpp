// One run of korva-nec: the options, the design or deck, the output files
// made ready, the sweep with its progress, the files written, the table and
// summary, then the files put in place.  Every error is caught here, once, and becomes its
// line on standard error and status 2.  A signal ends the run where it
// comes: the system layer's handler ends the children and removes every
// temporary file and folder, so nothing half-made is left or put in place.
#include "korva-nec/app.hpp"

#include <sys/stat.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>

#include "analysis/output_names.hpp"
#include "analysis/outputs.hpp"
#include "analysis/progress_line.hpp"
#include "analysis/record.hpp"
#include "analysis/source.hpp"
#include "analysis/summary.hpp"
#include "analysis/sweep.hpp"
#include "korva-nec/options.hpp"
#include "sheet/build_sheet.hpp"
#include "sheet/plot.hpp"
#include "system/output_file.hpp"
#include "system/signals.hpp"
#include "system/standard_output.hpp"

namespace analysis {

namespace {

// The output files, made ready at the start (so that a folder that cannot
// take them fails before the sweep) and put in place together, only when
// every one is whole.
struct OutputFiles {
    std::unique_ptr<sys::OutputFile> csv, currents, s1p, plot, record, build;

    explicit OutputFiles(const Options& o) {
        check_output_names(o.file, {{"--csv", o.csv},
                                    {"--currents", o.currents},
                                    {"--s1p", o.s1p},
                                    {"--plot", o.plot},
                                    {"--record", o.record},
                                    {"--build", o.build.file}});
        auto open = [](const std::string& name, std::unique_ptr<sys::OutputFile>& file) {
            if (!name.empty()) file = std::make_unique<sys::OutputFile>(name);
        };
        try {
            open(o.csv, csv);
            open(o.currents, currents);
            open(o.s1p, s1p);
            open(o.plot, plot);
            open(o.record, record);
            open(o.build.file, build);
        } catch (const sys::FileError& e) {
            throw InputError(std::string("cannot write ") + e.what());
        }
    }

    // Whether one of them is written to standard output, which then holds
    // that file alone.
    bool on_standard_output() const {
        struct stat out {};
        if (::fstat(STDOUT_FILENO, &out) != 0) return false;
        for (const auto* f :
             {csv.get(), currents.get(), s1p.get(), plot.get(), record.get(), build.get()}) {
            if (f && f->direct() && f->device() == out.st_dev && f->inode() == out.st_ino) {
                return true;
            }
        }
        return false;
    }

    // The files' contents, not yet in place: that waits until the table is
    // on standard output, so that a failed standard output puts nothing
    // in place.
    void write(const Options& o, const Source& src, const SweepResult& sweep,
               const Summary& summary, const std::vector<double>& z0,
               const std::optional<AntennaRecord>& antenna) {
        try {
            if (record) record->write(record_text(*antenna));
            if (build) build_sheet(o, *antenna);
            if (csv) csv->write(csv_text(sweep, z0));
            if (currents) currents->write(currents_csv_text(sweep));
            if (s1p) s1p->write(s1p_text(sweep, z0[0], src.title));
            if (plot) {
                const PlotSheet sheet{src.title, &sweep, &summary, z0, src.band, src.design, o.at};
                plot_to(*plot, sheet, o.plot_format, o.paper.value_or(Paper::A4));
            }
        } catch (const sys::FileError& e) {
            throw InputError(std::string("cannot write ") + e.what());
        } catch (const PlotError& e) {
            throw InputError("cannot draw " + o.plot + ": " + e.what());
        } catch (const RecordError& e) {
            throw InputError("cannot write " + o.record + ": " + e.what());
        }
    }

    void build_sheet(const Options& o, const AntennaRecord& antenna) {
        try {
            write_build_sheet(*build, antenna, o.build);
        } catch (const PlotError& e) {
            throw InputError("cannot draw " + o.build.file + ": " + e.what());
        }
    }

    void commit() {
        try {
            sys::OutputFile* const all[] = {csv.get(),  currents.get(), s1p.get(),
                                            plot.get(), record.get(),   build.get()};
            sys::commit_all(all, std::size(all));
        } catch (const sys::FileError& e) {
            throw InputError(std::string("cannot write ") + e.what());
        }
    }
};

// The engine, under the environment's time limit when one is set.
Engine engine_for(const std::filesystem::path& nec2c, int chunks) {
    try {
        return Engine(nec2c, chunks);
    } catch (const EngineError& e) {
        throw InputError(e.what());
    }
}

SweepResult sweep_with_progress(const Options& o, const Deck& deck, const SweepSettings& s,
                                Engine& engine, const std::string& what = "") {
    ProgressLine progress(!o.quiet);
    try {
        return run_sweep(deck, s, engine, [&](int done, int all) {
            progress.show("korva-nec: " + what + std::to_string(done) + " of " +
                          std::to_string(all) + " points, " + fixed(progress.seconds(), 1) + " s");
        });
    } catch (const EngineError& e) {
        throw InputError(o.file + ": " + e.what());
    }
}

// The table and summary on standard output, or, when standard output holds
// one of the files, the summary's notes and warnings on standard error.
void report(const Options& o, const OutputFiles& files, const SweepResult& sweep,
            const Summary& summary, const std::vector<double>& z0, bool design) {
    if (!o.quiet && !files.on_standard_output()) {
        std::string text = table_text(sweep, z0) + "\n";
        for (const std::string& line : summary_lines(summary, z0, design)) text += line + "\n";
        sys::write_standard_output(text);
    } else {
        for (const SummaryRow& row : summary_rows(summary, z0, design)) {
            if (row.kind != SummaryRow::Figure) std::cerr << "korva-nec: " << row.text() << "\n";
        }
    }
}

// What the options ask of the source that only a design or a record has.
void check_asks(const Options& o, const Source& src) {
    const bool array = src.record.has_value();
    if (!o.record.empty() && !array) {
        throw UsageError(
            "--record: a record describes a log-periodic array: a design (.LPD, "
            ".LPA) or a record (.json), not a deck");
    }
    if (!o.build.file.empty() && !array) {
        throw UsageError(
            "--build: a build sheet is made of a design (.LPD, .LPA) or a record "
            "(.json), not a deck");
    }
    const char* model_only[] = {!o.record.empty() ? "--record" : nullptr,
                                !o.build.file.empty() ? "--build" : nullptr,
                                o.converge ? "--converge" : nullptr};
    for (const char* option : model_only) {
        if (option && !src.model) {
            throw UsageError(std::string(option) + " applies to the builder's model of a design " +
                             "or a record, not to " +
                             (array ? "the designer's deck (--model designer)" : "a deck"));
        }
    }
}

// The thin-wire rules on the wires as nec2c cut them, and the model again
// at twice the segments.
void check_model(const Options& o, const Source& src, const SweepSettings& s,
                 const SweepResult& sweep, Engine& engine, Summary& summary) {
    summary.model = src.model_text;
    const bool extended = src.model ? src.model->kernel == Kernel::Extended : src.deck_extended;
    summary.wire_warnings =
        wire_warnings(check_structure(sweep.structure, s.to), src.model.has_value(), extended);
    if (!o.converge) return;
    const BuilderModel twice = doubled(*src.model);
    const Deck deck(model_deck(twice, "korva-nec, the builder's model at twice the segments"));
    const SweepResult again = sweep_with_progress(o, deck, s, engine, "twice the segments: ");
    summary.twice = convergence(summary, summarise(again, src.estimate, src.band));
}

// The record of what was analysed, with the figures it found.
std::optional<AntennaRecord> record_of(const Options& o, const Source& src, const SweepSettings& s,
                                       const SweepResult& sweep, const Summary& summary) {
    if (!src.record || !src.model) return std::nullopt;
    AntennaRecord r = *src.record;
    if (o.build.units) r.units = *o.build.units;
    return analysed_record(r, *src.model, s, sweep, summary, {"korva-nec", KORVA_VERSION});
}

// doing: what the run is at, for the message should memory run out.
int analyse(const Options& o, std::string& doing) {
    doing = "reading " + o.file;
    Source src = load_source(o);
    const int jobs = sweep_settings(o, src).chunks;  // the band's errors before any file
    check_asks(o, src);
    const auto nec2c = find_nec2c();
    if (!nec2c) throw InputError("nec2c not found: install Debian's nec2c package");

    doing = "making the output files ready";
    OutputFiles files(o);
    Engine engine = engine_for(*nec2c, jobs);
    place_source(src, o, engine);
    const SweepSettings s = sweep_settings(o, src);
    doing = "analysing " + o.file;
    const SweepResult sweep = sweep_with_progress(o, *src.deck, s, engine);
    Summary summary = summarise(sweep, src.estimate, src.band);
    check_model(o, src, s, sweep, engine, summary);
    doing = "writing the output files";
    files.write(o, src, sweep, summary, s.z0, record_of(o, src, s, sweep, summary));
    report(o, files, sweep, summary, s.z0, src.design);
    files.commit();
    return o.fail_on_warning && any_warning(summary) ? 1 : 0;
}

}  // namespace

int korva_nec(const std::vector<std::string>& args) {
    sys::handle_ending_signals();
    int status = 2;
    std::string doing = "reading the options";
    try {
        const Options o = parse_options(args);
        if (o.help) {
            sys::write_standard_output(usage_text());
            return 0;
        }
        if (o.version) {
            sys::write_standard_output("korva-nec " KORVA_VERSION "\n");
            return 0;
        }
        status = analyse(o, doing);
    } catch (const UsageError& e) {
        std::cerr << "korva-nec: " << e.what() << " (korva-nec --help lists the options)\n";
        status = 2;
    } catch (const InputError& e) {
        std::cerr << "korva-nec: " << e.what() << "\n";
        status = 2;
    } catch (const sys::FileError& e) {
        std::cerr << "korva-nec: " << e.what() << "\n";
        status = 2;
    } catch (const std::bad_alloc&) {
        std::cerr << "korva-nec: out of memory " << doing << "\n";
        status = 2;
    } catch (const std::exception& e) {
        std::cerr << "korva-nec: " << e.what() << "\n";
        status = 2;
    }
    return status;
}

}  // namespace analysis
